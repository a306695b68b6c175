// The error and device-error message tables, the report hook, and the memory operations that
// report their own failures through it.
#include "errors/errors.h"

#include <cstdio>
#include <cstring>

#include "errors/error_state.h"
#include "errors/texts.h"
#include "platform/platform.h"

namespace zq {

namespace {

constexpr int kErrorCodes = 20;

// The messages by code; the text table holds each in both languages.
const TextId kErrorMessages[kErrorCodes] = {
    kTextErrorComplete,      kTextErrorNoMemory,           kTextErrorTooDeep,
    kTextErrorMakeDirectory, kTextErrorRemoveDirectory,    kTextErrorLongPath,
    kTextErrorNotFound,      kTextErrorReadOnly,           kTextErrorCopy,
    kTextErrorWrite,         kTextErrorRead,               kTextErrorRename,
    kTextErrorHeap,          kTextErrorRemove,             kTextErrorStopped,
    kTextErrorTooManyDirectories, kTextErrorDrive,         kTextErrorNoCommandCom,
    kTextErrorConfigFile,    kTextErrorDiskFull,
};

constexpr int kLastDeviceCode = 12;  // codes above it share the last pair

// The device errors' lines by code, the last for every code above kLastDeviceCode; the text
// table holds each in both languages.
const TextId kDeviceMessages[kLastDeviceCode + 2] = {
    kTextDeviceReadOnly, kTextDeviceUnit,          kTextDeviceNotReady, kTextDeviceCommand,
    kTextDeviceCrc,      kTextDeviceRequestLength, kTextDeviceSeek,     kTextDeviceMedia,
    kTextDeviceSector,   kTextDevicePrinter,       kTextDeviceWrite,    kTextDeviceRead,
    kTextDeviceGeneral,  kTextDeviceInternal,
};

constexpr uint16_t kCharacterDevice = 0x8000;  // bit 7 of the flags byte: no drive

// The state app/ handed down.
ErrorState* errorState = nullptr;

const char* HeapStatusSuffix(HeapStatus status) {
    switch (status) {
    case HeapStatus::kOk: return "";
    case HeapStatus::kEmpty: return " _HEAPEMPTY";
    case HeapStatus::kBadBegin: return " _HEAPBADBEGIN";
    case HeapStatus::kBadNode: return " _HEAPBADNODE";
    case HeapStatus::kUnknown: break;
    }
    return " UNKNOWN";
}

}  // namespace

const char* ErrorMessage(ErrorCode code) {
    if (code >= kErrorCodes) return "";
    return ProgramText(kErrorMessages[code]);
}

char* DeviceErrorLine(uint16_t deviceError, uint16_t errorCode, char* line) {
    int code = errorCode & 0xFF;
    const bool known = code <= kLastDeviceCode;
    if (!known) code = kLastDeviceCode + 1;
    std::strcpy(line, ProgramText(kDeviceMessages[code]));
    if (known && !(deviceError & kCharacterDevice)) {
        const char drive[] = {' ', 'D', 'r', 'i', 'v', 'e', ' ',
                              char('a' + (deviceError & 0xFF)), ':', '\0'};
        std::strcat(line, drive);
    }
    return line;
}

void ShareErrorState(ErrorState* state) { errorState = state; }

ErrorState& Errors() { return *errorState; }

void SetErrorReport(ErrorReportFunction report) { errorState->report = report; }

void ReportError(ErrorCode code, const char* detail) {
    if (ErrorReportFunction report = errorState->report) report(code, detail);
}

void CheckHeap(int16_t checkPoint) {
    HeapStatus status = Machine().WalkHeap();
    if (status == HeapStatus::kOk) return;
    char detail[32];
    std::snprintf(detail, sizeof detail, "%d%s", int(checkPoint), HeapStatusSuffix(status));
    ReportError(kErrorHeap, detail);
}

void* AllocOrReport(uint16_t size) {
    void* block = Machine().Allocate(size);
    if (block == nullptr) ReportError(kErrorNoMemory, nullptr);
    return block;
}

void FreeOrReport(void* block) {
    if (block == nullptr) {
        ReportError(kErrorHeap, "free(NULL)");
        return;
    }
    Machine().Release(block);
}

char* StrDupOrReport(const char* text) {
    const size_t length = std::strlen(text);
    // A text too long for a 16-bit size cannot be copied: that is a lack of memory as well.
    char* copy = nullptr;
    if (length < 0xFFFF) {
        copy = static_cast<char*>(AllocOrReport(uint16_t(length + 1)));
    } else {
        ReportError(kErrorNoMemory, nullptr);
    }
    if (copy == nullptr) {
        ReportError(kErrorNoMemory, nullptr);  // the caller's own report: the user sees two boxes
        return nullptr;
    }
    std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace zq
