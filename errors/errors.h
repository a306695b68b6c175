// Numbered errors and device errors with English and Japanese messages, the hook through which
// the low layers report one at once, and the memory operations that report their own failures.
// Nothing here draws: the boxes that show these messages are widgets/error_box.* and
// widgets/critical_error.*.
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

// DeviceErrorLine's buffer: the longest message and the drive suffix, with room to spare.
constexpr size_t kDeviceErrorLineSize = 96;

// The critical-error handler's line for a device error (device-error word and error code word
// as the machine hands them over) in the current language, with " Drive x:" after it for a
// known code on a drive. Fills `line` (kDeviceErrorLineSize bytes) and returns it.
char* DeviceErrorLine(uint16_t deviceError, uint16_t errorCode, char* line);

// What a report at once does with a code and its detail (null when there is none): the
// program shows it in the error box (app/ installs ShowError) and returns after the user's key.
// It must take no heap memory: it reports the heap's own failures.
using ErrorReportFunction = void (*)(ErrorCode code, const char* detail);

// Installs the report, or with null none: reports are then dropped. The program starts with
// none.
void SetErrorReport(ErrorReportFunction report);

// Hands the code and its detail to the installed report.
void ReportError(ErrorCode code, const char* detail);

// Examines the heap and reports code 12 with the check point and status when it is not sound.
void CheckHeap(int16_t checkPoint);

// Heap memory that reports a failure itself (code 1) and hands the caller null.
void* AllocOrReport(uint16_t size);
// Releases a block; a null pointer is reported (code 12, "free(NULL)") and ignored.
void FreeOrReport(void* block);
// A copy of the text; on failure the memory error is reported twice and the result is null.
char* StrDupOrReport(const char* text);

}  // namespace zq
