// What a save would write differently from the file as loaded or last saved: the keys whose
// lines change, key by key in the writer's order. Shows nothing.
#pragma once

#include <cstdint>

#include "config/config_area.h"
#include "config/file_keys.h"
#include "config/loaded_file.h"

namespace zq {

enum class ChangeKind : uint8_t {
    kChanged,  // the key's line is written with another value
    kRemoved,  // its line goes: an entry, a program text or the Shift+ESC command made empty
    kNew,      // a line comes that the writer left out before: an empty entry or text filled in
};

struct KeyChange {
    int key;  // the file key's number (file_keys.h)
    ChangeKind kind;
};

// The keys whose values differ between the file's LoadedValues and `config`, in the writer's
// order, into `changes` (room for kFileKeyCount); returns how many. A key the writer leaves out
// both times (an entry whose label is still empty, whatever its command) writes nothing
// different and is no change.
int ListChanges(const LoadedFile& file, const ConfigArea& config, KeyChange* changes);
// The same between any two records: the keys whose values differ from `before` in `after`.
int ListChangesBetween(const ConfigArea& before, const ConfigArea& after, KeyChange* changes);

// What ListChanges finds, counted: every key changed, and among them those whose line goes.
struct ChangeCounts {
    int keys;
    int removed;
};
ChangeCounts CountChanges(const LoadedFile& file, const ConfigArea& config);
ChangeCounts CountChangesBetween(const ConfigArea& before, const ConfigArea& after);

}  // namespace zq
