// The input history: texts the user typed, newest first, without repeats, at most as many as the
// list was created with. Filled from the history file at start-up; never written back.
#pragma once

#include <cstddef>

#include "config/file_names.h"

namespace zq {

constexpr int kHistoryEntries = 50;

// A history: null slots while it is absent; slots 0 .. k - 1 filled, the rest null. The entries
// and the table are the heap's (HistoryFree gives them back).
struct History {
    char** slots = nullptr;
    int slotCount = 0;
};

// Allocates the table of n slots; 0 (the history then stays absent) when memory ran out.
int HistoryCreate(History* history, int n);
// ZQHIST's value when the variable exists, else the program's directory and "ZQHIST.DAT"; 1 when
// the whole name fitted the buffer.
int HistoryFileName(const FileNames& names, char* buffer, size_t size);
// Fills the slots from the file's lines; 1 when every slot was filled. A file that cannot be
// opened is no error, and one whose reading fails keeps the entries read before the failure.
int HistoryLoad(History* history, const char* name);
// The entry at position p (0 the newest), or null.
const char* HistoryGet(const History& history, int p);
// Makes the text the newest entry, an equal older one moved rather than repeated; 0 when it
// could not be stored.
int HistoryAdd(History* history, const char* text);
// Removes an equal entry; 1 when there was one.
int HistoryRemove(History* history, const char* text);
// Releases every entry and the table; the history is absent.
void HistoryFree(History* history);

}  // namespace zq
