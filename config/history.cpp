// The input history: a table of slots filled from the front, newest first, each entry a heap
// copy owned by the table. Read from the history file at start-up; nothing writes it back.
#include "config/history.h"

#include <cstring>

#include "config/config_reader.h"
#include "config/file_names.h"
#include "errors/errors.h"
#include "platform/platform.h"

namespace zq {

namespace {

constexpr size_t kReadBuffer = 32767;
constexpr int16_t kRemoveCheckPoint = 8;

// Null while the history is absent; slots 0 .. k - 1 filled, the rest null.
char** slots = nullptr;
int slotCount = 0;

// Slot k + 1 to slot k from `from` on, and the last slot emptied.
void CloseGap(int from) {
    for (int k = from; k + 1 < slotCount; ++k) slots[k] = slots[k + 1];
    slots[slotCount - 1] = nullptr;
}

}  // namespace

int HistoryCreate(int n) {
    HistoryFree();
    // The table's byte count must fit the allocator's 16-bit size.
    if (n <= 0 || size_t(n) * sizeof(char*) > 0xFFFF) return 0;
    slots = static_cast<char**>(AllocOrReport(uint16_t(size_t(n) * sizeof(char*))));
    if (slots == nullptr) return 0;
    slotCount = n;
    for (int i = 0; i < n; ++i) slots[i] = nullptr;
    return 1;
}

int HistoryFileName(char* buffer, size_t size) {
    return NameFromEnvironment(buffer, size, "ZQHIST", "ZQHIST.DAT");
}

int HistoryLoad(const char* name) {
    if (slots == nullptr) return 0;
    Platform& m = Machine();
    const int handle = m.OpenFile(name, FileMode::kRead);
    if (handle < 0) {
        // A missing history file is normal: it leaves no error number for a later message.
        m.SetErrorNumber(0);
        return 0;
    }
    m.SetFileBuffer(handle, kReadBuffer);
    char line[kLinePiece + 1];
    for (int i = 0; i < slotCount; ++i) {
        if (!ReadLinePiece(handle, line)) {
            // A read error ends the list where it stopped, like the end of the file, and
            // leaves no error number behind either.
            if (m.FileError(handle)) m.SetErrorNumber(0);
            m.CloseFile(handle);
            return 0;
        }
        slots[i] = StrDupOrReport(line);
        if (slots[i] == nullptr) {
            m.CloseFile(handle);
            return 0;
        }
    }
    m.CloseFile(handle);
    return 1;
}

const char* HistoryGet(int p) {
    if (slots == nullptr || p < 0 || p >= slotCount) return nullptr;
    for (int i = 0; i < p; ++i) {
        if (slots[i] == nullptr) return nullptr;
    }
    return slots[p];
}

int HistoryRemove(const char* text) {
    if (slots == nullptr) return 0;
    for (int k = 0; k < slotCount && slots[k] != nullptr; ++k) {
        if (std::strcmp(slots[k], text) == 0) {
            FreeOrReport(slots[k]);
            CloseGap(k);
            CheckHeap(kRemoveCheckPoint);
            return 1;
        }
    }
    return 0;
}

int HistoryAdd(const char* text) {
    if (slots == nullptr || text == nullptr) return 0;
    HistoryRemove(text);
    int j = 0;
    while (j < slotCount - 1 && slots[j] != nullptr) ++j;
    if (slots[j] != nullptr) FreeOrReport(slots[j]);  // full: the oldest entry goes
    for (int k = j; k > 0; --k) slots[k] = slots[k - 1];
    slots[0] = StrDupOrReport(text);
    if (slots[0] == nullptr) {
        CloseGap(0);
        return 0;
    }
    return 1;
}

void ForgetHistory() {
    slots = nullptr;
    slotCount = 0;
}

void HistoryFree() {
    if (slots == nullptr) return;
    for (int i = 0; i < slotCount && slots[i] != nullptr; ++i) FreeOrReport(slots[i]);
    FreeOrReport(slots);
    slots = nullptr;
    slotCount = 0;
}

}  // namespace zq
