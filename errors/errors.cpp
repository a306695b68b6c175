// The error message table, the error boxes, and the memory operations that report their own
// failures. The boxes live in their caller's stack frame: they must work when the heap is gone.
#include "errors/errors.h"

#include <cstdio>
#include <cstring>

#include "console/keys.h"
#include "errors/error_box.h"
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

constexpr int kDetailLimit = 78;

// The box of ShowError and ShowSystemError: "ERROR", the message and, when there is one, the
// detail in brackets; waits for a key code and puts the screen back.
void ShowMessageBox(const char* message, const char* detail) {
    char bracketed[kDetailLimit + 3];
    int width = int(std::strlen(message));
    if (detail != nullptr) {
        bracketed[0] = '[';
        int n = CopyWhole(bracketed + 1, detail, kDetailLimit);
        bracketed[n + 1] = ']';
        bracketed[n + 2] = '\0';
        if (n > width) width = n;
    }
    ErrorBox box;
    OpenErrorBox(&box, width + 2, detail != nullptr ? 3 : 2);
    ErrorBoxCentred(&box, 0, "ERROR");
    ErrorBoxCentred(&box, 1, message);
    if (detail != nullptr) ErrorBoxCentred(&box, 2, bracketed);
    uint16_t key = 0;
    // A function key is one key: its letter goes with it, or the next list would take the
    // letter for a hot key.
    while (key == 0) key = ReadWholeKey();
    RestoreWindow(&box.window);
}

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

void ShowError(ErrorCode code, const char* detail) { ShowMessageBox(ErrorMessage(code), detail); }

void ShowErrorText(const char* message, const char* detail) { ShowMessageBox(message, detail); }

void ShowSystemError(const char* fileName) {
    Platform& m = Machine();
    const int number = m.ErrorNumber();
    if (number == 0) return;
    // Number, colon and text with no blank between them; a text longer than any box can show
    // is cut here, so the line needs no memory but this frame's.
    char line[256];
    int n = std::snprintf(line, sizeof line, "%d:", number);
    CopyWhole(line + n, m.ErrorText(number), int(sizeof line) - n - 1);
    m.SetErrorNumber(0);
    ShowMessageBox(line, fileName);
}

void CheckHeap(int16_t checkPoint) {
    HeapStatus status = Machine().WalkHeap();
    if (status == HeapStatus::kOk) return;
    char detail[32];
    std::snprintf(detail, sizeof detail, "%d%s", int(checkPoint), HeapStatusSuffix(status));
    ShowError(kErrorHeap, detail);
}

void* AllocOrReport(uint16_t size) {
    void* block = Machine().Allocate(size);
    if (block == nullptr) ShowError(kErrorNoMemory, nullptr);
    return block;
}

void FreeOrReport(void* block) {
    if (block == nullptr) {
        ShowError(kErrorHeap, "free(NULL)");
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
        ShowError(kErrorNoMemory, nullptr);
    }
    if (copy == nullptr) {
        ShowError(kErrorNoMemory, nullptr);  // the caller's own report: the user sees two boxes
        return nullptr;
    }
    std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace zq
