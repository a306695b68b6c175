// The three-way merge of two configurations changed apart from one another, key by key: the
// values a file held when it was loaded (or last saved), the values in memory since, and the
// values the file holds now. Plain data work on records; shows nothing.
#pragma once

#include "config/config_area.h"
#include "config/file_key_table.h"
#include "config/loaded_file.h"

namespace zq {

// How a merge went: the keys both sides changed, each to a value of its own, and how many of
// the keys `theirs` changed a save of `mine` alone would put back.
struct MergeOutcome {
    int conflicts;                  // how many
    int conflictKeys[kFileKeyCount];  // their file key numbers, in the writer's order
    int reverted;                   // keys `theirs` changed to a value `mine` does not have
};

// Fills `merged` key by key, values compared as the writer writes them (an entry by its label
// and command together; an entry whose label is empty, whatever its command, writes nothing
// and is alike to any other such): a key that `mine` left as `base` has takes the value of
// `theirs`, and one that `theirs` left takes the value of `mine`; where both changed it, to the
// same value it is that value (a line both removed included), and to different ones it is a
// conflict, which keeps the value of `mine`. Bytes beyond a text's end, and the record's
// marker, are those of `mine`. `merged` may be any of the three.
MergeOutcome MergeConfigurations(const ConfigArea& base, const ConfigArea& mine,
                                 const ConfigArea& theirs, ConfigArea* merged);

// The merge that gives conflicts to the other side: the conflicting keys of `outcome` take the
// values of `theirs` in `merged`.
void TheirsOnConflicts(const MergeOutcome& outcome, const ConfigArea& theirs, ConfigArea* merged);

// The value of file key `key` of `from`, into `to` (an entry: its label and its command).
void CopyKeyValue(int key, const ConfigArea& from, ConfigArea* to);

// A save's merge with the file it is to replace, when that file changed on disk since it was
// loaded or last saved: the file as it is now, and the values being edited merged with it.
struct PreparedMerge {
    DiskFile disk;
    MergeOutcome outcome{};
    ConfigArea merged{};
};
// Reads the file under `name` and merges `mine` with it (base: what it held when `file` loaded
// or last saved it); 1 when it changed on disk, else 0 with nothing to merge. Neither `file` nor
// `mine` changes.
int PrepareMerge(const LoadedFile& file, const ConfigArea& mine, const char* name,
                 PreparedMerge* merge);
// Makes the merge: the file on disk becomes `file`, the memory of the loaded file (its lines the
// next save keeps, its values what changes are measured against), and the merged values `mine`,
// so that the pages show the other writer's changes as well as this one's.
void ApplyMerge(LoadedFile* file, ConfigArea* mine, const char* name, PreparedMerge* merge);
// Gives back what PrepareMerge read.
void DropMerge(PreparedMerge* merge);

}  // namespace zq
