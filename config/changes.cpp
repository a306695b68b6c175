// The changes a save would write: the loaded values and the edited ones compared key by key, and
// each value in the form the writer gives it.
#include "config/changes.h"

#include <cstring>

#include "config/loaded_file.h"

namespace zq {

namespace {

// Whether the writer writes a line for the key from this record.
bool Written(int key, const ConfigArea& area) {
    char line[kKeyLineSize];
    return FileKeyLine(key, area, line) > 0;
}

}  // namespace

int ListChanges(const LoadedFile& file, const ConfigArea& config, KeyChange* changes) {
    return ListChangesBetween(LoadedValues(file), config, changes);
}

int ListChangesBetween(const ConfigArea& loaded, const ConfigArea& after, KeyChange* changes) {
    int n = 0;
    for (int key = 0; key < kFileKeyCount; ++key) {
        if (SameKeyValue(key, after, loaded)) continue;
        const bool before = Written(key, loaded), now = Written(key, after);
        if (!before && !now) continue;
        const ChangeKind kind = !now ? ChangeKind::kRemoved
                                : !before ? ChangeKind::kNew
                                          : ChangeKind::kChanged;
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
    ChangeCounts counts{n, 0};
    for (int i = 0; i < n; ++i)
        if (changes[i].kind == ChangeKind::kRemoved) ++counts.removed;
    return counts;
}

int ShownKeyValue(int key, const ConfigArea& area, char* value) {
    char line[kKeyLineSize];
    value[0] = '\0';
    const int length = FileKeyLine(key, area, line);
    if (length == 0) return 0;
    // The line is the key, a tab and the value.
    const char* from = line + std::strlen(FileKeyName(key)) + 1;
    char* to = value;
    const bool entry = kFileKeyTable[size_t(key)].kind == KeyKind::kEntry;
    // A label never holds ';' (the reader would have ended it there): the first is the writer's.
    const char* semicolon = entry ? std::strchr(from, ';') : nullptr;
    for (const char* p = from; *p != '\0'; ++p)
        if (!(semicolon != nullptr && p == semicolon + 1 && *p == '\t')) *to++ = *p;
    *to = '\0';
    return int(to - value);
}

}  // namespace zq
