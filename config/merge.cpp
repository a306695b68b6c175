// The three-way merge: a key's value from the side that changed it.
#include "config/merge.h"

#include <cstring>

#include "config/file_keys.h"
#include "config/loaded_file.h"

namespace zq {

// The key indexes the table unchecked, so it must lie in 0 to kFileKeyCount - 1.
void CopyKeyValue(int key, const ConfigArea& from, ConfigArea* to) {
    const FileKey& k = kFileKeyTable[size_t(key)];
    switch (k.kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand: std::strcpy(TextIn(k, *to), TextIn(k, from)); break;
    case KeyKind::kEntry:
        std::strcpy(TextIn(k, *to), TextIn(k, from));
        std::strcpy(CommandIn(k, *to), CommandIn(k, from));
        break;
    case KeyKind::kTime: TimeIn(k, *to) = TimeIn(k, from); break;
    case KeyKind::kSwitch: SwitchIn(k, *to) = SwitchIn(k, from); break;
    case KeyKind::kColor: ColorIn(k, *to) = ColorIn(k, from); break;
    }
}

namespace {

// Whether the writer writes the key alike from both records: the same line, or none from either.
bool SameWritten(int key, const ConfigArea& a, const ConfigArea& b) {
    // Values that differ can still count as the same: two entries with empty labels and different
    // commands both give length 0.
    if (SameKeyValue(key, a, b)) return true;
    char lineA[kKeyLineSize], lineB[kKeyLineSize];
    const int n = FileKeyLine(key, a, lineA);
    return n == FileKeyLine(key, b, lineB) && (n == 0 || std::strcmp(lineA, lineB) == 0);
}

}  // namespace

MergeOutcome MergeConfigurations(const ConfigArea& base, const ConfigArea& mine,
                                 const ConfigArea& theirs, ConfigArea* merged) {
    // Every side read before anything is written: `merged` may be one of them.
    MergeOutcome outcome{};
    bool takeTheirs[kFileKeyCount] = {};
    for (int key = 0; key < kFileKeyCount; ++key) {
        const bool mineKept = SameWritten(key, mine, base);
        const bool theirsKept = SameWritten(key, theirs, base);
        const bool alike = SameWritten(key, mine, theirs);
        // With base 1, mine 2, theirs 3 a key counts here and as a conflict; with mine 1 it counts
        // here and is taken; with mine 3 it does neither.
        if (!theirsKept && !alike) ++outcome.reverted;
        if (mineKept) takeTheirs[key] = !theirsKept;
        else if (!theirsKept && !alike) outcome.conflictKeys[outcome.conflicts++] = key;
    }
    // When `merged` is `theirs`, the next assignment overwrites it, so the values to take come
    // from this copy.
    const ConfigArea theirsKept = theirs;
    if (merged != &mine) *merged = mine;
    for (int key = 0; key < kFileKeyCount; ++key)
        if (takeTheirs[key]) CopyKeyValue(key, theirsKept, merged);
    return outcome;
}

int PrepareMerge(const LoadedFile& file, const ConfigArea& mine, const char* name,
                 PreparedMerge* merge) {
    if (!ReadChangedFile(file, name, &merge->disk)) return 0;
    // With `loads` 0 the result is still 1, but outcome and merged are not filled in, so callers
    // check `loads` before using them.
    if (merge->disk.loads)
        merge->outcome = MergeConfigurations(merge->disk.base, mine, merge->disk.now,
                                             &merge->merged);
    return 1;
}

// Call this before ApplyMerge, which copies `merged` into `mine`.
void TheirsOnConflicts(const MergeOutcome& outcome, const ConfigArea& theirs, ConfigArea* merged) {
    for (int i = 0; i < outcome.conflicts; ++i) CopyKeyValue(outcome.conflictKeys[i], theirs, merged);
}

void ApplyMerge(LoadedFile* file, ConfigArea* mine, const char* name, PreparedMerge* merge) {
    // The file's values become the new baseline, so edits of `mine` that survive the merge still
    // show as changes to save. The bytes move to `file`, leaving the merge's store empty.
    AdoptChangedFile(file, name, &merge->disk);
    *mine = merge->merged;
}

// After ApplyMerge this frees nothing; without it, this releases the bytes read.
void DropMerge(PreparedMerge* merge) { ReleaseBytes(&merge->disk.bytes); }

}  // namespace zq
