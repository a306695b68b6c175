// The file keys: one numbering in the writer's order, from which the key name, the field of the
// record and the written line all follow.
#include "config/file_keys.h"

#include <cstdio>
#include <cstring>

#include "config/config_writer.h"

namespace zq {

namespace {

constexpr int kFirstTime = kTimeKey;
constexpr int kFirstEntry = kFirstEntryKey;
constexpr int kFirstSwitch = kFirstSwitchKey;
constexpr int kFirstColor = kFirstColorKey;

const char* const kProgramTextKeys[3] = {"ZQFMAN", "ZQEDITOR", "ZQSHUTTER"};
const char* const kSwitchKeys[5] = {"o_wc", "o_ys", "o_sp", "o_ss", "o_qm"};

// The text field of a program text or the Shift+ESC command; null for other keys.
const char* TextField(int key, const ConfigArea& area) {
    switch (key) {
    case 0: return area.ZQFMAN;
    case 1: return area.ZQEDITOR;
    case 2: return area.ZQSHUTTER;
    case kEscKey: return area.escCommand;
    default: return nullptr;
    }
}

const int16_t& SwitchField(int index, const ConfigArea& area) {
    const int16_t* fields[5] = {&area.o_wc, &area.o_ys, &area.o_sp, &area.o_ss, &area.o_qm};
    return *fields[index];
}

// An entry's title or label and command in a record (EntryOf reads the program's own record).
struct EntryTexts {
    const char* label;
    const char* command;
};
EntryTexts EntryIn(const EntryKey& k, const ConfigArea& area) {
    if (k.menu) return {area.menuTitle[k.index], area.menuCommand[k.index]};
    return {area.functionKeyLabel[k.index], area.functionKeyCommand[k.index]};
}

int Line(char* line, const char* key, const char* value) {
    return std::snprintf(line, kKeyLineSize, "%s\t%s", key, value);
}

}  // namespace

const char* FileKeyName(int key) {
    if (key < kFirstTime) return kProgramTextKeys[key];
    if (key == kFirstTime) return "ZQSHUTTIME";
    if (key == kEscKey) return "\\[ESC]";
    if (key < kFirstSwitch) return kEntryKeyTable[key - kFirstEntry].key;
    if (key < kFirstColor) return kSwitchKeys[key - kFirstSwitch];
    return kColorKeyBySlot[key - kFirstColor];
}

int FileKeyOf(const char* name) {
    for (int key = 0; key < kFileKeyCount; ++key)
        if (std::strcmp(name, FileKeyName(key)) == 0) return key;
    return -1;
}

int FileKeyLine(int key, const ConfigArea& area, char* line) {
    char value[16];
    if (const char* text = TextField(key, area))
        return text[0] == '\0' ? 0 : Line(line, FileKeyName(key), text);
    if (key == kFirstTime) {
        // All 32 bits, as the reader keeps them: 40000 reads back as 40000, where its low 16
        // bits (-25536) would read back as 1.
        std::snprintf(value, sizeof value, "%d", int(area.ZQSHUTTIME));
        return Line(line, FileKeyName(key), value);
    }
    if (key < kFirstSwitch) {
        const EntryTexts e = EntryIn(kEntryKeyTable[key - kFirstEntry], area);
        // An empty entry is left out, command and all.
        if (e.label[0] == '\0') return 0;
        return std::snprintf(line, kKeyLineSize, "%s\t%s;\t%s", FileKeyName(key), e.label,
                             e.command);
    }
    if (key < kFirstColor) {
        std::snprintf(value, sizeof value, "%d", int(SwitchField(key - kFirstSwitch, area)));
        return Line(line, FileKeyName(key), value);
    }
    const uint16_t word = area.colors[key - kFirstColor];
    // The reader takes "$" with one or two digits only; a larger word reads back whole in
    // decimal.
    if (word > 0xFF) {
        std::snprintf(value, sizeof value, "%u", unsigned(word));
    } else {
        value[0] = '$';
        HexByte(word, value + 1);
    }
    return Line(line, FileKeyName(key), value);
}

int SameKeyValue(int key, const ConfigArea& a, const ConfigArea& b) {
    if (const char* text = TextField(key, a)) return std::strcmp(text, TextField(key, b)) == 0;
    if (key == kFirstTime) return a.ZQSHUTTIME == b.ZQSHUTTIME;
    if (key < kFirstSwitch) {
        const EntryKey& k = kEntryKeyTable[key - kFirstEntry];
        const EntryTexts x = EntryIn(k, a), y = EntryIn(k, b);
        return std::strcmp(x.label, y.label) == 0 && std::strcmp(x.command, y.command) == 0;
    }
    if (key < kFirstColor)
        return SwitchField(key - kFirstSwitch, a) == SwitchField(key - kFirstSwitch, b);
    return a.colors[key - kFirstColor] == b.colors[key - kFirstColor];
}

int SameConfiguration(const ConfigArea& a, const ConfigArea& b) {
    for (int key = 0; key < kFileKeyCount; ++key)
        if (!SameKeyValue(key, a, b)) return 0;
    return 1;
}

}  // namespace zq
