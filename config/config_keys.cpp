// The scripted view of the file key table: each key's value in its file form, and a value set
// by the key's one check.
#include "config/config_keys.h"

#include <cstring>

#include "config/file_keys.h"

namespace zq {

namespace {

void Store(char* field, const std::string& text) {
    std::memcpy(field, text.c_str(), text.size() + 1);
}

int NumberOf(const FileKey& key) { return int(&key - kFileKeyTable.data()); }

}  // namespace

bool KeyIsWritten(const FileKey& key, const ConfigArea& area) {
    char line[kKeyLineSize];
    return FileKeyLine(NumberOf(key), area, line) > 0;
}

std::string FileValue(const FileKey& key, const ConfigArea& area) {
    // The writer's own line for the key, after the key and its tab.
    char line[kKeyLineSize];
    const int length = FileKeyLine(NumberOf(key), area, line);
    if (length == 0) return "";
    return std::string(line + std::strlen(key.name) + 1, line + length);
}

std::string ShownValue(const FileKey& key, const ConfigArea& area) {
    std::string value = FileValue(key, area);
    // A label never holds ';' (the reader would have ended it there): the first is the writer's.
    if (key.kind == KeyKind::kEntry && !value.empty()) value.erase(value.find(";\t") + 1, 1);
    return value;
}

ValueCheck SetKeyValue(const FileKey& key, const std::string& value, ConfigArea* area) {
    const ValueCheck check = CheckKeyValue(key, value);
    if (check.fault != ValueFault::kNone) return check;
    std::string label, command;
    switch (key.kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand: Store(TextIn(key, *area), value); break;
    case KeyKind::kEntry:
        SplitEntryValue(key, value, &label, &command);
        // An entry without a label is empty already, and the file keeps its line as it is.
        if (value.empty() && TextIn(key, *area)[0] == '\0') break;
        Store(TextIn(key, *area), label);
        Store(CommandIn(key, *area), command);
        break;
    case KeyKind::kTime: CheckTime(value, &TimeIn(key, *area)); break;
    case KeyKind::kSwitch: CheckSwitch(value, &SwitchIn(key, *area)); break;
    case KeyKind::kColor: CheckColor(value, &ColorIn(key, *area)); break;
    }
    return check;
}

}  // namespace zq
