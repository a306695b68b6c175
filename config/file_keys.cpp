// The file keys by number: each row's name, the line the writer writes from its field, and the
// comparison of its value in two records, each by the row's kind.
#include "config/file_keys.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "config/config_writer.h"

namespace zq {

namespace {

// The longest line a row's value can give: a text or label to its limit, an entry's command to
// its field, a number in its widest form.
constexpr size_t LongestLine(const FileKey& key) {
    const size_t name = std::char_traits<char>::length(key.name) + 1;
    switch (key.kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand: return name + key.limit;
    case KeyKind::kEntry: return name + key.limit + 2 + key.commandLimit;
    case KeyKind::kTime: return name + sizeof "-2147483648" - 1;
    case KeyKind::kSwitch: return name + sizeof "-32768" - 1;
    case KeyKind::kColor: return name + sizeof "65535" - 1;
    }
    return 0;
}

constexpr bool LinesFit() {
    for (const FileKey& key : kFileKeyTable)
        if (LongestLine(key) >= size_t(kKeyLineSize)) return false;
    return true;
}
static_assert(LinesFit(), "every line the writer writes fits kKeyLineSize");

const FileKey& Row(int key) { return kFileKeyTable[size_t(key)]; }

int Line(char* line, const char* key, const char* value) {
    return std::snprintf(line, kKeyLineSize, "%s\t%s", key, value);
}

}  // namespace

// A larger word in decimal, as the reader takes "$" with one or two digits only.
void ColorValue(uint16_t word, char* value, size_t size) {
    if (word > 0xFF) {
        std::snprintf(value, size, "%u", unsigned(word));
    } else {
        value[0] = '$';
        HexByte(word, value + 1);
    }
}

const char* FileKeyName(int key) { return Row(key).name; }

int FileKeyOf(const char* name) {
    const FileKey* key = FindFileKey(name);
    return key == nullptr ? -1 : int(key - kFileKeyTable.data());
}

int FileKeyLine(int number, const ConfigArea& area, char* line) {
    const FileKey& key = Row(number);
    char value[16];
    switch (key.kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand: {
        const char* text = TextIn(key, area);
        return text[0] == '\0' ? 0 : Line(line, key.name, text);
    }
    case KeyKind::kEntry:
        // An empty entry is left out, command and all.
        if (TextIn(key, area)[0] == '\0') return 0;
        return std::snprintf(line, kKeyLineSize, "%s\t%s;\t%s", key.name, TextIn(key, area),
                             CommandIn(key, area));
    case KeyKind::kTime:
        // All 32 bits, as the reader keeps them: 40000 reads back as 40000, where its low 16
        // bits (-25536) would read back as 1.
        std::snprintf(value, sizeof value, "%d", int(TimeIn(key, area)));
        break;
    case KeyKind::kSwitch:
        std::snprintf(value, sizeof value, "%d", int(SwitchIn(key, area)));
        break;
    case KeyKind::kColor: ColorValue(ColorIn(key, area), value, sizeof value); break;
    }
    return Line(line, key.name, value);
}

int SameKeyValue(int number, const ConfigArea& a, const ConfigArea& b) {
    const FileKey& key = Row(number);
    switch (key.kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand: return std::strcmp(TextIn(key, a), TextIn(key, b)) == 0;
    case KeyKind::kEntry:
        return std::strcmp(TextIn(key, a), TextIn(key, b)) == 0 &&
               std::strcmp(CommandIn(key, a), CommandIn(key, b)) == 0;
    case KeyKind::kTime: return TimeIn(key, a) == TimeIn(key, b);
    case KeyKind::kSwitch: return SwitchIn(key, a) == SwitchIn(key, b);
    case KeyKind::kColor: return ColorIn(key, a) == ColorIn(key, b);
    }
    return 0;
}

int SameConfiguration(const ConfigArea& a, const ConfigArea& b) {
    for (int key = 0; key < kFileKeyCount; ++key)
        if (!SameKeyValue(key, a, b)) return 0;
    return 1;
}

}  // namespace zq
