// The input history: texts the user typed, newest first, without repeats, at most as many as the
// list was created with. Filled from the history file at start-up; never written back.
#pragma once

#include <cstddef>

namespace zq {

constexpr int kHistoryEntries = 50;

// Allocates the table of n slots; 0 (the history then stays absent) when memory ran out.
int HistoryCreate(int n);
// ZQHIST's value when the variable exists, else ProgramDirectory and "ZQHIST.DAT"; 1 when the
// whole name fitted the buffer.
int HistoryFileName(char* buffer, size_t size);
// Fills the slots from the file's lines; 1 when every slot was filled. A file that cannot be
// opened is no error, and one whose reading fails keeps the entries read before the failure.
int HistoryLoad(const char* name);
// The entry at position p (0 the newest), or null.
const char* HistoryGet(int p);
// Makes the text the newest entry, an equal older one moved rather than repeated; 0 when it
// could not be stored.
int HistoryAdd(const char* text);
// Removes an equal entry; 1 when there was one.
int HistoryRemove(const char* text);
// Releases every entry and the table.
void HistoryFree();
// Drops the table without releasing it, as at the program's start: for ResetProgramState, after
// the machine whose heap held it is gone.
void ForgetHistory();

}  // namespace zq
