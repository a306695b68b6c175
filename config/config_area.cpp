// The configuration record, its defaults and its key tables.
#include "config/config_area.h"

#include <cstring>

namespace zq {

// Holds the live configuration record and the tables that lead from a key's text to its field. A
// colour key gives a slot in the record's colour array, while an entry key goes through EntryOf,
// whose pointers lead into this record, so storing through them changes the configuration
// directly.
ConfigArea configArea;

// The index is not checked and must be below kFunctionKeys.
EntryFields FunctionKeyEntry(int index) {
    return EntryFields{configArea.functionKeyLabel[index], configArea.functionKeyCommand[index]};
}

EntryFields MenuEntry(int index) {
    return EntryFields{configArea.menuTitle[index], configArea.menuCommand[index]};
}

// The key \[F03] has index 12 and menu false, so it yields the third Shift entry.
EntryFields EntryOf(const EntryKey& key) {
    return key.menu ? MenuEntry(key.index) : FunctionKeyEntry(key.index);
}

// Zeroing comes first because it would wipe the marker and the time. The ten bytes copied are nine
// letters and the NUL, filling marker exactly.
void SetDefaults(ConfigArea* area) {
    std::memset(area, 0, sizeof *area);
    std::memcpy(area->marker, "ZQCNGAREA", 10);
    area->ZQSHUTTIME = 60;
}

void ResetConfiguration() { SetDefaults(&configArea); }

// The pull-down box's frame comes before the error box's background here; the pairing of key
// and slot is what matters, every key being unique.
const ColorKey kColorKeyTable[] = {
    {"a_pf", a_pf}, {"a_gl", a_gl}, {"a_gm", a_gm}, {"a_ms", a_ms}, {"a_bm", a_bm},
    {"a_be", a_be}, {"a_bp", a_bp}, {"a_ke", a_ke}, {"a_kp", a_kp}, {"a_fm", a_fm},
    {"a_tr", a_tr}, {"a_dn", a_dn}, {"a_dp", a_dp}, {"a_dc", a_dc}, {"a_fn", a_fn},
    {"a_fv", a_fv}, {"a_fs", a_fs}, {"a_fh", a_fh}, {"a_fo", a_fo}, {"a_fd", a_fd},
    {"a_ca", a_ca}, {"a_cs", a_cs}, {nullptr, 0},
};

// Indexed by slot, so the order must match ColorSlot: a_ke is 6 and a_bp 7, though the search
// table lists a_bp first.
const char* const kColorKeyBySlot[kColorSlots] = {
    "a_pf", "a_gl", "a_gm", "a_ms", "a_bm", "a_be", "a_ke", "a_bp", "a_kp", "a_fm", "a_tr",
    "a_dn", "a_dp", "a_dc", "a_fn", "a_fv", "a_fs", "a_fh", "a_fo", "a_fd", "a_ca", "a_cs",
};

// Row positions matter as well as the names, since SetKeyValue picks a row by number.
const EntryKey kEntryKeyTable[kEntryKeys] = {
    {"m_menu[0]", true, 0}, {"m_menu[1]", true, 1}, {"m_menu[2]", true, 2},
    {"m_menu[3]", true, 3}, {"m_menu[4]", true, 4}, {"m_menu[5]", true, 5},
    {"m_menu[6]", true, 6}, {"m_menu[7]", true, 7}, {"m_menu[8]", true, 8},
    {"m_menu[9]", true, 9},
    {"[F01]", false, 0}, {"[F02]", false, 1}, {"[F03]", false, 2}, {"[F04]", false, 3},
    {"[F05]", false, 4}, {"[F06]", false, 5}, {"[F07]", false, 6}, {"[F08]", false, 7},
    {"[F09]", false, 8}, {"[F10]", false, 9},
    {"\\[F01]", false, 10}, {"\\[F02]", false, 11}, {"\\[F03]", false, 12},
    {"\\[F04]", false, 13}, {"\\[F05]", false, 14}, {"\\[F06]", false, 15},
    {"\\[F07]", false, 16}, {"\\[F08]", false, 17}, {"\\[F09]", false, 18},
    {"\\[F10]", false, 19},
};

}  // namespace zq
