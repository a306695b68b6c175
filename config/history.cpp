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

// Slot k + 1 to slot k from `from` on, and the last slot emptied.
void CloseGap(History* h, int from) {
    for (int k = from; k + 1 < h->slotCount; ++k) h->slots[k] = h->slots[k + 1];
    h->slots[h->slotCount - 1] = nullptr;
}

}  // namespace

int HistoryCreate(History* h, int n) {
    HistoryFree(h);
    // The table's byte count must fit the allocator's 16-bit size.
    if (n <= 0 || size_t(n) * sizeof(char*) > 0xFFFF) return 0;
    h->slots = static_cast<char**>(AllocOrReport(uint16_t(size_t(n) * sizeof(char*))));
    if (h->slots == nullptr) return 0;
    h->slotCount = n;
    for (int i = 0; i < n; ++i) h->slots[i] = nullptr;
    return 1;
}

int HistoryFileName(const FileNames& names, char* buffer, size_t size) {
    return NameFromEnvironment(names, buffer, size, "ZQHIST", "ZQHIST.DAT");
}

int HistoryLoad(History* h, const char* name) {
    if (h->slots == nullptr) return 0;
    Platform& m = Machine();
    const int handle = m.OpenFile(name, FileMode::kRead);
    if (handle < 0) {
        // A missing history file is normal: it leaves no error number for a later message.
        m.SetErrorNumber(0);
        return 0;
    }
    m.SetFileBuffer(handle, kReadBuffer);
    char line[kLinePiece + 1];
    for (int i = 0; i < h->slotCount; ++i) {
        if (!ReadLinePiece(handle, line)) {
            // A read error ends the list where it stopped, like the end of the file, and
            // leaves no error number behind either.
            if (m.FileError(handle)) m.SetErrorNumber(0);
            m.CloseFile(handle);
            return 0;
        }
        h->slots[i] = StrDupOrReport(line);
        if (h->slots[i] == nullptr) {
            m.CloseFile(handle);
            return 0;
        }
    }
    m.CloseFile(handle);
    return 1;
}

const char* HistoryGet(const History& h, int p) {
    if (h.slots == nullptr || p < 0 || p >= h.slotCount) return nullptr;
    for (int i = 0; i < p; ++i) {
        if (h.slots[i] == nullptr) return nullptr;
    }
    return h.slots[p];
}

int HistoryRemove(History* h, const char* text) {
    if (h->slots == nullptr) return 0;
    for (int k = 0; k < h->slotCount && h->slots[k] != nullptr; ++k) {
        if (std::strcmp(h->slots[k], text) == 0) {
            FreeOrReport(h->slots[k]);
            CloseGap(h, k);
            CheckHeap(kRemoveCheckPoint);
            return 1;
        }
    }
    return 0;
}

int HistoryAdd(History* h, const char* text) {
    if (h->slots == nullptr || text == nullptr) return 0;
    HistoryRemove(h, text);
    int j = 0;
    while (j < h->slotCount - 1 && h->slots[j] != nullptr) ++j;
    if (h->slots[j] != nullptr) FreeOrReport(h->slots[j]);  // full: the oldest entry goes
    for (int k = j; k > 0; --k) h->slots[k] = h->slots[k - 1];
    h->slots[0] = StrDupOrReport(text);
    if (h->slots[0] == nullptr) {
        CloseGap(h, 0);
        return 0;
    }
    return 1;
}

void HistoryFree(History* h) {
    if (h->slots == nullptr) return;
    for (int i = 0; i < h->slotCount && h->slots[i] != nullptr; ++i) FreeOrReport(h->slots[i]);
    FreeOrReport(h->slots);
    *h = History{};
}

}  // namespace zq
