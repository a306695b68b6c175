// The three-way merge: a key's value from the side that changed it.
#include "config/merge.h"

#include <cstring>

#include "config/file_keys.h"
#include "config/loaded_file.h"

namespace zq {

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

MergeOutcome MergeConfigurations(const ConfigArea& base, const ConfigArea& mine,
                                 const ConfigArea& theirs, ConfigArea* merged) {
    // Every side read before anything is written: `merged` may be one of them.
    MergeOutcome outcome{};
    bool takeTheirs[kFileKeyCount] = {};
    for (int key = 0; key < kFileKeyCount; ++key) {
        if (SameKeyValue(key, mine, base)) {
            takeTheirs[key] = true;
        } else if (!SameKeyValue(key, theirs, base) && !SameKeyValue(key, mine, theirs)) {
            outcome.conflictKeys[outcome.conflicts++] = key;
        }
    }
    const ConfigArea theirsKept = theirs;
    if (merged != &mine) *merged = mine;
    for (int key = 0; key < kFileKeyCount; ++key)
        if (takeTheirs[key]) CopyKeyValue(key, theirsKept, merged);
    return outcome;
}

int PrepareMerge(const LoadedFile& file, const ConfigArea& mine, const char* name,
                 PreparedMerge* merge) {
    merge->changed = ReadChangedFile(file, name, &merge->disk);
    if (!merge->changed) return 0;
    if (merge->disk.loads)
        merge->outcome = MergeConfigurations(merge->disk.base, mine, merge->disk.now,
                                             &merge->merged);
    return 1;
}

int MergeIsClean(const PreparedMerge& merge) {
    return merge.changed && merge.disk.loads && merge.outcome.conflicts == 0;
}

void ApplyMerge(LoadedFile* file, ConfigArea* mine, const char* name, PreparedMerge* merge) {
    AdoptChangedFile(file, name, &merge->disk);
    *mine = merge->merged;
}

void DropMerge(PreparedMerge* merge) { ReleaseBytes(&merge->disk.bytes); }

}  // namespace zq
