// The critical-error handler: device errors of file operations ask the user, in a box of its
// own storage, to retry or fail the operation.
#pragma once

#include <cstdint>

namespace zq {

// Makes CriticalErrorHandler the machine's handler; it stays installed for the run.
void InstallCriticalErrorHandler();

// Decodes the error, asks the user and answers 1 (retry) or 3 (fail).
int CriticalErrorHandler(uint16_t deviceError, uint16_t errorCode);

// Shows the "hard err" box with the line and returns 'R' or 'F' as the user answers.
char AskRetryOrFail(const char* line);

}  // namespace zq
