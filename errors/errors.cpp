// The error message table, the error boxes, and the memory operations that report their own
// failures. The boxes live in their caller's stack frame: they must work when the heap is gone.
#include "errors/errors.h"

#include <cstdio>
#include <cstring>

#include "console/keys.h"
#include "errors/error_box.h"
#include "errors/language.h"
#include "platform/platform.h"

namespace zq {

namespace {

constexpr int kErrorCodes = 20;

// Entry 2 * code + languageFlag: English first, then the same message in Japanese.
const char* const kErrorMessages[2 * kErrorCodes] = {
    "Complete.",
    // (Japanese) no error
    "\x88\xd9\x8f\xed\x96\xb3\x82\xb5.",
    "Not enough memory.",
    // (Japanese) not enough memory
    "\x83\x81\x83\x82\x83\x8a\x81[\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1.",
    "Directry too deep.",
    // (Japanese) the directory is too deep
    "\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a\x82\xaa\x90[\x82\xb7\x82\xac\x82\xdc"
        "\x82\xb7.",
    "Can't make dir.",
    // (Japanese) a directory cannot be made
    "\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a\x82\xaa\x8d\xec\x82\xea\x82\xdc\x82\xb9"
        "\x82\xf1.",
    "Can't remake dir.",
    // (Japanese) the directory cannot be removed
    "\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a\x82\xf0\x8d\xed\x8f\x9c\x82\xc5\x82\xab"
        "\x82\xdc\x82\xb9\x82\xf1.",
    "Too long path name.",
    // (Japanese) the path name is too long
    "\x83p\x83X\x83l\x81[\x83\x80\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7.",
    "Can't fined.",
    // (Japanese) not found
    "\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1.",
    "Read only.",
    // (Japanese) it is read only
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x90\xea\x97p\x82\xc5\x82\xb7.",
    "Can't copy.",
    // (Japanese) cannot copy
    "\x83R\x83s\x81[\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1.",
    "Can't write.",
    // (Japanese) cannot write
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1.",
    "Can't read.",
    // (Japanese) cannot read
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1.",
    "Can't rename.",
    // (Japanese) the name cannot be changed
    "\x96\xbc\x91O\x82\xaa\x95\xcf\x82\xa6\x82\xe7\x82\xea\x82\xdc\x82\xb9\x82\xf1.",
    "Heap error.",
    // (Japanese) something is wrong with the heap
    "\x83q\x81[\x83v\x97\xcc\x88\xe6\x82\xc9\x88\xd9\x8f\xed\x82\xaa\x82\xa0\x82\xe8"
        "\x82\xdc\x82\xb7.",
    "Can't remove.",
    // (Japanese) cannot remove
    "\x8d\xed\x8f\x9c\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1.",
    "[ESC]! stop.",
    // (Japanese) stopped because [ESC] was pressed
    "[ESC]\x82\xaa\x89\x9f\x82\xb3\x82\xea\x82\xbd\x82\xcc\x82\xc5\x92\x86\x8e~\x82\xb5"
        "\x82\xdc\x82\xb7.",
    "Too many directry.",
    // (Japanese) too many directories
    "\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc"
        "\x82\xb7.",
    "Illegal drive.",
    // (Japanese) the drive is invalid
    "\x83h\x83\x89\x83" "C\x83u\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7.",
    "Not fount command.com.",
    // (Japanese) command.com not found
    "command.com \x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1.",
    "ZQ.CFG error.",
    // (Japanese) ZQ.CFG is wrong
    "ZQ.CFG\x82\xaa\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7.",
    "Disk full.",
    // (Japanese) the disk is full
    "\x83" "f\x83" "B\x83X\x83N\x82\xaa\x88\xea\x94t\x82\xc5\x82\xb7.",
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
    return kErrorMessages[2 * code + (languageFlag != 0 ? 1 : 0)];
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
