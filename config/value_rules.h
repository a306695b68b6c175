// What the configuration file can hold for each value a field edits: its longest text, and the
// texts it refuses because they would not read back. Pure functions, shared by the pages'
// fields and anything else that takes a value in (the writer keeps its own last check).
#pragma once

#include <cstdint>

#include "config/config_area.h"

namespace zq {

enum class ValueKind : uint8_t {
    kProgramPath,  // ZQFMAN, ZQEDITOR, ZQSHUTTER
    kEscCommand,   // \[ESC], the Shift+ESC command
    kTime,         // ZQSHUTTIME, as the decimal the field shows
    kLabel,        // a function key's label or a menu entry's title
    kCommand,      // a function key's or a menu entry's command
};

// The most bytes the reader takes for the value: 127 for a program path, 20 for the Shift+ESC
// command, a label or a title, 79 for a command (the reader refuses an 80-byte one), and 20 for
// the time's digits.
constexpr uint16_t ValueLimit(ValueKind kind) {
    switch (kind) {
    case ValueKind::kProgramPath: return kProgramTextSize - 1;
    case ValueKind::kEscCommand: return kEscCommandSize - 1;
    case ValueKind::kTime: return 20;
    case ValueKind::kLabel: return kLabelSize - 1;
    case ValueKind::kCommand: return kCommandSize - 2;
    }
    return 0;
}

// Null when the file holds `text` as a value of this kind and gives it back; else the message,
// in the message language, saying what is wrong: longer than ValueLimit; a program path or a
// Shift+ESC command of blanks only (its line would have no value; an empty one is no line and
// is fine); a label or title holding ';' (the reader would end it there).
const char* ValueProblem(ValueKind kind, const char* text);

struct FileKey;
// ValueProblem for the text of a key of the file key table (file_key_table.h), held to its
// row's limit: a program text, the Shift+ESC command, an entry's label or title. Null for the
// keys whose values are numbers.
const char* ValueProblem(const FileKey& key, const char* text);

// ValueProblem for one kind, in the shape of a field's check at Enter.
const char* CheckProgramPath(const char* text);
const char* CheckEscCommand(const char* text);
const char* CheckLabel(const char* text);

}  // namespace zq
