// The keys of the configuration file, one row each in the writer's order: the key's name, its
// kind, the field of the record that holds its value, the most bytes its text (and an entry's
// command) takes and what else its text may not hold. The reader, the writer, the value checks
// (value_rules.h), the scripted commands, the pages and the key numbering all read these rows,
// so a new key is a new row here, its field in the record, its texts in errors/texts.def and its
// row on the page that edits it (see the README's recipe).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "config/config_area.h"

namespace zq {

// How a key's value is written, read and checked.
enum class KeyKind {
    kProgramPath,  // a program text: ZQFMAN, ZQEDITOR, ZQSHUTTER
    kTime,         // ZQSHUTTIME
    kEscCommand,   // \[ESC]
    kEntry,        // m_menu[0-9], [F01]-[F10], \[F01]-\[F10]: "label;command"
    kSwitch,       // o_wc, o_ys, o_sp, o_ss, o_qm
    kColor,        // a_pf ... a_cs
};

// What a key's text may not hold besides more than its limit's bytes, as bits of its row's
// `refuses`. An entry's command refuses only control characters (and more than its limit).
constexpr uint8_t kRefusesControl = 1;     // a control byte but the tab: no line holds it whole
constexpr uint8_t kRefusesOnlyBlanks = 2;  // blanks only: its line would have no value
constexpr uint8_t kRefusesSemicolon = 4;   // ';': the reader ends an entry's label there

struct FileKey {
    const char* name;  // exactly as the file has it, case and all
    KeyKind kind;
    // The row's place among the rows of its kind: kProgramPath 0-2, kEntry 0-29 (the entry key
    // table's row), kSwitch 0-4, kColor the slot. Set by the table, not by the row.
    int index;
    uint16_t limit;  // the most bytes of a text, or of an entry's label; 0 for the others
    size_t field;    // where the value lies in a ConfigArea: the text, the time, the switch, the
                     // colour word, an entry's label or title
    size_t command;  // an entry's command; 0 for the others
    uint16_t commandLimit = 0;  // the most bytes of an entry's command; 0 for the others
    uint8_t refuses = 0;        // what the text (an entry's label) may not hold: kRefuses...
};

namespace key_rows {

// The reader takes a program text to its field's end, the Shift+ESC command and a label or
// title too, and a command of one byte less (it refuses one of 80).
constexpr uint16_t kProgramTextLimit = kProgramTextSize - 1;
constexpr uint16_t kEscCommandLimit = kEscCommandSize - 1;
constexpr uint16_t kLabelLimit = kLabelSize - 1;
constexpr uint16_t kCommandLimit = kCommandSize - 2;

constexpr FileKey ProgramPath(const char* name, size_t field) {
    return FileKey{name, KeyKind::kProgramPath, 0, kProgramTextLimit, field, 0, 0,
                   kRefusesControl | kRefusesOnlyBlanks};
}
constexpr FileKey EscCommand(const char* name, size_t field) {
    return FileKey{name, KeyKind::kEscCommand, 0, kEscCommandLimit, field, 0, 0,
                   kRefusesControl | kRefusesOnlyBlanks};
}
constexpr FileKey Time(const char* name, size_t field) {
    return FileKey{name, KeyKind::kTime, 0, 0, field, 0};
}
constexpr FileKey Entry(const char* name, size_t label, size_t command) {
    return FileKey{name,    KeyKind::kEntry, 0, kLabelLimit, label, command, kCommandLimit,
                   kRefusesControl | kRefusesSemicolon};
}
constexpr FileKey Menu(const char* name, int entry) {
    return Entry(name, offsetof(ConfigArea, menuTitle) + size_t(entry) * kLabelSize,
                 offsetof(ConfigArea, menuCommand) + size_t(entry) * kCommandSize);
}
constexpr FileKey FunctionKey(const char* name, int entry) {
    return Entry(name, offsetof(ConfigArea, functionKeyLabel) + size_t(entry) * kLabelSize,
                 offsetof(ConfigArea, functionKeyCommand) + size_t(entry) * kCommandSize);
}
constexpr FileKey Switch(const char* name, size_t field) {
    return FileKey{name, KeyKind::kSwitch, 0, 0, field, 0};
}
constexpr FileKey Color(const char* name, ColorSlot slot) {
    return FileKey{name, KeyKind::kColor, 0, 0,
                   offsetof(ConfigArea, colors) + size_t(slot) * sizeof(uint16_t), 0};
}

// Each row's index: its place among the rows of its kind.
template <size_t N>
constexpr std::array<FileKey, N> Numbered(std::array<FileKey, N> rows) {
    for (size_t n = 0; n < N; ++n)
        for (size_t before = 0; before < n; ++before)
            if (rows[before].kind == rows[n].kind) ++rows[n].index;
    return rows;
}

}  // namespace key_rows

// All keys, in the writer's order. The rows of one kind stand together; the colours go by
// slot, the entries as the entry key table (menu entries, then F1-F10, then Shift+F1-F10).
inline constexpr auto kFileKeyTable = key_rows::Numbered(std::array{
    key_rows::ProgramPath("ZQFMAN", offsetof(ConfigArea, ZQFMAN)),
    key_rows::ProgramPath("ZQEDITOR", offsetof(ConfigArea, ZQEDITOR)),
    key_rows::ProgramPath("ZQSHUTTER", offsetof(ConfigArea, ZQSHUTTER)),
    key_rows::Time("ZQSHUTTIME", offsetof(ConfigArea, ZQSHUTTIME)),
    key_rows::EscCommand("\\[ESC]", offsetof(ConfigArea, escCommand)),
    key_rows::Menu("m_menu[0]", 0),
    key_rows::Menu("m_menu[1]", 1),
    key_rows::Menu("m_menu[2]", 2),
    key_rows::Menu("m_menu[3]", 3),
    key_rows::Menu("m_menu[4]", 4),
    key_rows::Menu("m_menu[5]", 5),
    key_rows::Menu("m_menu[6]", 6),
    key_rows::Menu("m_menu[7]", 7),
    key_rows::Menu("m_menu[8]", 8),
    key_rows::Menu("m_menu[9]", 9),
    key_rows::FunctionKey("[F01]", 0),
    key_rows::FunctionKey("[F02]", 1),
    key_rows::FunctionKey("[F03]", 2),
    key_rows::FunctionKey("[F04]", 3),
    key_rows::FunctionKey("[F05]", 4),
    key_rows::FunctionKey("[F06]", 5),
    key_rows::FunctionKey("[F07]", 6),
    key_rows::FunctionKey("[F08]", 7),
    key_rows::FunctionKey("[F09]", 8),
    key_rows::FunctionKey("[F10]", 9),
    key_rows::FunctionKey("\\[F01]", 10),
    key_rows::FunctionKey("\\[F02]", 11),
    key_rows::FunctionKey("\\[F03]", 12),
    key_rows::FunctionKey("\\[F04]", 13),
    key_rows::FunctionKey("\\[F05]", 14),
    key_rows::FunctionKey("\\[F06]", 15),
    key_rows::FunctionKey("\\[F07]", 16),
    key_rows::FunctionKey("\\[F08]", 17),
    key_rows::FunctionKey("\\[F09]", 18),
    key_rows::FunctionKey("\\[F10]", 19),
    key_rows::Switch("o_wc", offsetof(ConfigArea, o_wc)),
    key_rows::Switch("o_ys", offsetof(ConfigArea, o_ys)),
    key_rows::Switch("o_sp", offsetof(ConfigArea, o_sp)),
    key_rows::Switch("o_ss", offsetof(ConfigArea, o_ss)),
    key_rows::Switch("o_qm", offsetof(ConfigArea, o_qm)),
    key_rows::Color("a_pf", a_pf),
    key_rows::Color("a_gl", a_gl),
    key_rows::Color("a_gm", a_gm),
    key_rows::Color("a_ms", a_ms),
    key_rows::Color("a_bm", a_bm),
    key_rows::Color("a_be", a_be),
    key_rows::Color("a_ke", a_ke),
    key_rows::Color("a_bp", a_bp),
    key_rows::Color("a_kp", a_kp),
    key_rows::Color("a_fm", a_fm),
    key_rows::Color("a_tr", a_tr),
    key_rows::Color("a_dn", a_dn),
    key_rows::Color("a_dp", a_dp),
    key_rows::Color("a_dc", a_dc),
    key_rows::Color("a_fn", a_fn),
    key_rows::Color("a_fv", a_fv),
    key_rows::Color("a_fs", a_fs),
    key_rows::Color("a_fh", a_fh),
    key_rows::Color("a_fo", a_fo),
    key_rows::Color("a_fd", a_fd),
    key_rows::Color("a_ca", a_ca),
    key_rows::Color("a_cs", a_cs),
});

// The numbering of the keys: row n of kFileKeyTable is file key n.
constexpr int kFileKeyCount = int(kFileKeyTable.size());

// The first row of a kind; kFileKeyCount for none.
constexpr int FirstKeyOf(KeyKind kind) {
    for (int n = 0; n < kFileKeyCount; ++n)
        if (kFileKeyTable[size_t(n)].kind == kind) return n;
    return kFileKeyCount;
}
// How many rows are of a kind.
constexpr int KeysOf(KeyKind kind) {
    int count = 0;
    for (const FileKey& key : kFileKeyTable) count += key.kind == kind;
    return count;
}

// Where each stretch of the numbering begins: the program texts at 0, then these.
constexpr int kTimeKey = FirstKeyOf(KeyKind::kTime);            // ZQSHUTTIME
constexpr int kEscKey = FirstKeyOf(KeyKind::kEscCommand);       // \[ESC]
constexpr int kFirstEntryKey = FirstKeyOf(KeyKind::kEntry);     // in the entry key table's order
constexpr int kFirstSwitchKey = FirstKeyOf(KeyKind::kSwitch);
constexpr int kFirstColorKey = FirstKeyOf(KeyKind::kColor);     // by slot

// The key of that name (exactly, case and all), or null when the file format has none.
const FileKey* FindFileKey(const char* name);

// The number of the key of that name, found as the table is built (a page's rows name their
// keys so); kFileKeyCount for none.
constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr int FileKeyNumber(const char* name) {
    for (int n = 0; n < kFileKeyCount; ++n)
        if (SameName(kFileKeyTable[size_t(n)].name, name)) return n;
    return kFileKeyCount;
}

// The fields of a key's value in a record. Each asks for a key of its kinds: TextIn a program
// text, the Shift+ESC command or an entry (its label); CommandIn an entry; TimeIn, SwitchIn and
// ColorIn their kind.
char* TextIn(const FileKey& key, ConfigArea& area);
const char* TextIn(const FileKey& key, const ConfigArea& area);
char* CommandIn(const FileKey& key, ConfigArea& area);
const char* CommandIn(const FileKey& key, const ConfigArea& area);
int32_t& TimeIn(const FileKey& key, ConfigArea& area);
const int32_t& TimeIn(const FileKey& key, const ConfigArea& area);
int16_t& SwitchIn(const FileKey& key, ConfigArea& area);
const int16_t& SwitchIn(const FileKey& key, const ConfigArea& area);
uint16_t& ColorIn(const FileKey& key, ConfigArea& area);
const uint16_t& ColorIn(const FileKey& key, const ConfigArea& area);

}  // namespace zq
