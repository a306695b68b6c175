// Numbered errors with English and Japanese messages, the modal boxes that show them, and the
// memory operations that report their own failures. Boxes take no memory from the heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zq {

using ErrorCode = uint16_t;  // 0-19
constexpr ErrorCode kErrorNoMemory = 1;
constexpr ErrorCode kErrorHeap = 12;
constexpr ErrorCode kErrorConfigFile = 18;  // "ZQ.CFG error."

// The message for a code in the current language.
const char* ErrorMessage(ErrorCode code);

// A modal box: "ERROR", the code's message and, when detail is not null, the detail (its first
// 78 characters) in square brackets. Returns after a key, with the screen as it was.
void ShowError(ErrorCode code, const char* detail);

// The same box with a message of the caller's (from the program's texts, a refusal) in place
// of a code's, and the detail under it when not null.
void ShowErrorText(const char* message, const char* detail = nullptr);

// A modal box with the system error number, ':' and its text, over the file name; draws nothing
// when the number is 0. Sets the number back to 0.
void ShowSystemError(const char* fileName);

// Examines the heap and shows code 12 with the check point and status when it is not sound.
void CheckHeap(int16_t checkPoint);

// Heap memory that reports a failure itself (code 1) and hands the caller null.
void* AllocOrReport(uint16_t size);
// Releases a block; a null pointer is reported (code 12, "free(NULL)") and ignored.
void FreeOrReport(void* block);
// A copy of the text; on failure the memory box shows twice and the result is null.
char* StrDupOrReport(const char* text);

}  // namespace zq
