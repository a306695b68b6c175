// The critical-error handler: device errors of file operations ask the user, in a box of its
// own storage, to retry or fail the operation.
#pragma once

#include <cstdint>

namespace zq {

// Makes CriticalErrorHandler the machine's handler; it stays installed for the run.
void InstallCriticalErrorHandler();

// Decodes the error (device-error word and error code word as the machine hands them over), asks
// the user and answers 1 (retry) or 3 (fail). Takes no heap memory.
int CriticalErrorHandler(uint16_t deviceError, uint16_t errorCode);

// Shows the "hard err" box with the line and returns 'R' or 'F' as the user answers; every other
// key is ignored, also while the size notice shows. Once the keyboard's input has ended the
// answer is 'F'. Leaves the screen as it was and the cursor hidden.
char AskRetryOrFail(const char* line);

}  // namespace zq
