// The filer's configuration in memory: the record the reader fills, the pages change in place
// and the writer writes out. A fresh record (however it is made) holds the defaults.
#pragma once

#include <array>
#include <cstdint>

namespace zq {

constexpr int kProgramTextSize = 128;   // 127 characters and the NUL
constexpr int kEscCommandSize = 21;     // 20 characters
constexpr int kLabelSize = 21;          // labels and titles: 20 characters
constexpr int kCommandSize = 81;        // command lines: 80 characters
constexpr int kFunctionKeys = 20;       // F1-F10, then Shift+F1-Shift+F10
constexpr int kMenuEntries = 10;
constexpr int kColorSlots = 22;

struct ConfigArea {
    char marker[10] = "ZQCNGAREA";
    char ZQFMAN[kProgramTextSize]{};
    char ZQEDITOR[kProgramTextSize]{};
    char ZQSHUTTER[kProgramTextSize]{};
    int32_t ZQSHUTTIME = 60;
    char escCommand[kEscCommandSize]{};               // "\[ESC]": the Shift+ESC command
    char functionKeyCommand[kFunctionKeys][kCommandSize]{};
    char functionKeyLabel[kFunctionKeys][kLabelSize]{};
    char menuCommand[kMenuEntries][kCommandSize]{};
    char menuTitle[kMenuEntries][kLabelSize]{};
    int16_t o_wc = 0;  // directory-name case: 1 upper
    int16_t o_ys = 0;  // horizontal scrolling
    int16_t o_sp = 0;  // half-width space allowed
    int16_t o_ss = 0;  // smooth scrolling
    int16_t o_qm = 0;  // confirmation on exit
    uint16_t colors[kColorSlots]{};  // ColorSlot words; the low byte is a text attribute

    // Field by field: the bytes between fields are the compiler's and hold anything.
    bool operator==(const ConfigArea&) const = default;
};

// ColorSlot numbers, in slot order (the writer's order).
enum ColorSlot : int {
    a_pf, a_gl, a_gm, a_ms, a_bm, a_be, a_ke, a_bp, a_kp, a_fm, a_tr,
    a_dn, a_dp, a_dc, a_fn, a_fv, a_fs, a_fh, a_fo, a_fd, a_ca, a_cs,
};

// An entry of either list: its label or title and its command, both in the record.
struct EntryFields {
    char* label;    // kLabelSize bytes
    char* command;  // kCommandSize bytes
};
EntryFields FunctionKeyEntry(ConfigArea& area, int index);  // 0-9 F1-F10, 10-19 Shift+F1-F10
EntryFields MenuEntry(ConfigArea& area, int index);         // 0-9

// The slot order's keys, a_pf ... a_cs, as the file key table (file_key_table.h) names them.
extern const std::array<const char*, kColorSlots> kColorKeyBySlot;

// The entry keys as the file key table has them: m_menu[0-9], [F01]-[F10], \[F01]-\[F10].
struct EntryKey {
    const char* key;
    bool menu;   // a MenuEntry, else a FunctionKeyEntry
    int index;
};
constexpr int kEntryKeys = kMenuEntries + kFunctionKeys;
extern const std::array<EntryKey, kEntryKeys> kEntryKeyTable;

}  // namespace zq
