// The changes a save would write: the loaded values and the edited ones compared key by key.
#include "config/changes.h"

#include "config/config_keys.h"
#include "config/loaded_file.h"

namespace zq {

// Both calls that take a LoadedFile fetch its LoadedValues and pass on to the calls between two
// records; counting runs the same listing into an array of its own, so counts and list agree.
int ListChanges(const LoadedFile& file, const ConfigArea& config, KeyChange* changes) {
    return ListChangesBetween(LoadedValues(file), config, changes);
}

int ListChangesBetween(const ConfigArea& loaded, const ConfigArea& after, KeyChange* changes) {
    int n = 0;
    for (int key = 0; key < kFileKeyCount; ++key) {
        if (SameKeyValue(key, after, loaded)) continue;
        const FileKey& row = kFileKeyTable[size_t(key)];
        const bool before = KeyIsWritten(row, loaded), now = KeyIsWritten(row, after);
        if (!before && !now) continue;
        // At least one side is written here, so a line missing now was there before: before true,
        // now false gives kRemoved.
        const ChangeKind kind = !now ? ChangeKind::kRemoved
                                : !before ? ChangeKind::kNew
                                          : ChangeKind::kChanged;
        // Each key adds at most one element, so n never passes kFileKeyCount.
        changes[n++] = KeyChange{key, kind};
    }
    return n;
}

ChangeCounts CountChanges(const LoadedFile& file, const ConfigArea& config) {
    return CountChangesBetween(LoadedValues(file), config);
}

ChangeCounts CountChangesBetween(const ConfigArea& before, const ConfigArea& after) {
    KeyChange changes[kFileKeyCount];
    const int n = ListChangesBetween(before, after, changes);
    // Removed keys count in both figures: three changes, one a removal, give {3, 1}.
    ChangeCounts counts{n, 0};
    for (int i = 0; i < n; ++i)
        if (changes[i].kind == ChangeKind::kRemoved) ++counts.removed;
    return counts;
}

}  // namespace zq
