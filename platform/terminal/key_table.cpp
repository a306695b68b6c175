// Key tables. Scan codes are those of the PC keyboard BIOS; the sequences are those of xterm and
// VTE (CSI and SS3 with modifier parameters), tmux and the Linux console (CSI-tilde forms, the
// console's CSI [ A-E for F1-F5) and rxvt's (Home/End numbers, Shift+F keys, modifiers in the
// final byte).
#include "platform/terminal/key_table.h"

#include <cstring>
#include <iterator>

#include "platform/platform.h"

namespace zq::term {

namespace {

// One key's BIOS scan code in each of four shift states. There is no field for a combination, so
// NamedKeyEvent picks a single column and leaves the rest of the modifiers to the flags.
struct ScanSet {
    uint8_t plain, shift, ctrl, alt;
};

// Indexed by NamedKey, so the rows must stay in the order of that enum: F1 to F12, then the cursor
// and editing keys. From Up on, the plain and shift columns are equal, so a program can tell
// Shift+Up from Up only by the flags.
constexpr ScanSet kNamedScans[int(NamedKey::kCount)] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
};

// Turns terminal modifier bits into BIOS shift flags. Meta counts as Alt, and Shift is reported as
// the left Shift key because the terminal's modifier does not say which side was held.
uint8_t FlagsOf(int modifiers) {
    uint8_t f = 0;
    if (modifiers & kModShift) f |= kBiosLeftShift;
    if (modifiers & kModCtrl) f |= kBiosCtrl;
    if (modifiers & (kModAlt | kModMeta)) f |= kBiosAlt;
    return f;
}

// US layout rows: each character's scan code is its row's first code plus its place in the row.
struct LayoutRow {
    const char* plain;
    const char* shifted;
    uint8_t firstScan;
};

constexpr LayoutRow kLayout[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", 0x39},
};

// The scan code of a printable character and whether Shift makes it.
uint8_t LayoutScan(uint8_t c, bool* shifted) {
    // The plain strings hold each key's unshifted character and the shifted strings the same key's
    // other one, at the same place. For example 'e' is at place 2 of the row that starts at 10h,
    // giving 12h, and 'E' gives 12h with *shifted set.
    for (const LayoutRow& row : kLayout) {
        // strchr also finds the terminating zero, so without the test for c a zero byte would
        // match the end of the first row and get a scan code.
        if (const char* p = std::strchr(row.plain, c); p != nullptr && c != 0) {
            *shifted = false;
            return uint8_t(row.firstScan + (p - row.plain));
        }
        if (const char* p = std::strchr(row.shifted, c); p != nullptr && c != 0) {
            *shifted = c != ' ';
            return uint8_t(row.firstScan + (p - row.shifted));
        }
    }
    *shifted = false;
    // Zero means the layout has no key for the byte, as for control codes and bytes from 80h on.
    return 0;
}

// A control byte and the whole event it becomes. The flags are those the byte itself implies;
// CharacterEvent adds the modifiers the terminal reported.
struct ControlKey {
    uint8_t byte, scan, character, flags;
};

// Control bytes that are keys of their own rather than Ctrl+letter.
constexpr ControlKey kControlKeys[] = {
    {0x08, 0x0E, 0x08, 0},  // Backspace (some terminals send Ctrl+H)
    {0x7F, 0x0E, 0x08, 0},  // Backspace
    {0x09, 0x0F, 0x09, 0},  // Tab
    {0x0D, 0x1C, 0x0D, 0},  // Enter
    {0x0A, 0x1C, 0x0D, 0},  // Enter sent as a line feed
    {0x1B, 0x01, 0x1B, 0},  // ESC
    {0x00, 0x03, 0x00, kBiosCtrl},  // Ctrl+@
    {0x1C, 0x2B, 0x1C, kBiosCtrl},
    {0x1D, 0x1B, 0x1D, kBiosCtrl},
    {0x1E, 0x07, 0x1E, kBiosCtrl},
    {0x1F, 0x0C, 0x1F, kBiosCtrl},
};

// The character is 0 in every Alt event, so the program recognises the key by its scan code alone.
// Shift is inferred from the character: Alt with 'A' gives scan 1Eh with both the Alt and Shift
// flags.
KeyEvent AltEvent(uint8_t byte) {
    bool shifted = false;
    uint8_t scan = LayoutScan(byte, &shifted);
    // The BIOS gives the number row separate codes under Alt: '1' moves from 02h to 78h and '='
    // from 0Dh to 83h. The tests below look at the byte, not the scan, because LayoutScan returns
    // 0 for these control bytes.
    if (scan >= 0x02 && scan <= 0x0D) scan = uint8_t(0x78 + scan - 0x02);  // Alt+1 ... Alt+=
    if (byte == 0x0D || byte == 0x0A) scan = 0x1C;
    if (byte == 0x7F || byte == 0x08) scan = 0x0E;
    if (byte == 0x09) scan = 0xA5;
    if (byte == 0x1B) scan = 0x01;
    return {scan, 0, uint8_t(kBiosAlt | (shifted ? kBiosLeftShift : 0))};
}

}  // namespace

// The key must be a real one, below kCount, since it indexes the table unchecked. Ctrl+Shift+Left
// (modifiers 5) takes the ctrl scan 73h, while the flags carry both Ctrl and Shift.
KeyEvent NamedKeyEvent(NamedKey key, int modifiers) {
    const ScanSet& s = kNamedScans[int(key)];
    uint8_t scan = (modifiers & (kModAlt | kModMeta)) ? s.alt
                   : (modifiers & kModCtrl)          ? s.ctrl
                   : (modifiers & kModShift)         ? s.shift
                                                     : s.plain;
    return {scan, 0, FlagsOf(modifiers)};
}

KeyEvent CharacterEvent(uint8_t byte, int modifiers) {
    // Alt is settled before Ctrl folds the letter, so Ctrl+Alt+'c' is still looked up as 'c' and
    // gives scan 2Eh, with Ctrl added to the flags below.
    if (modifiers & (kModAlt | kModMeta)) {
        KeyEvent e = AltEvent(byte);
        e.flags |= FlagsOf(modifiers & ~(kModAlt | kModMeta));
        return e;
    }
    if ((modifiers & kModCtrl) && byte >= 0x40 && byte < 0x7F && byte != 0x7F)
        byte = uint8_t(byte & 0x1F);  // CSI u reports Ctrl+letter as the letter
    // This search must come before the Ctrl+letter step. Bytes 08h, 09h, 0Ah and 0Dh would
    // otherwise be read as Ctrl+H, I, J and M, and 1Eh would become 'a' + 1Dh, which is '~' with
    // scan 29h instead of the 6 key's 07h.
    for (const ControlKey& k : kControlKeys)
        if (k.byte == byte) return {k.scan, k.character, uint8_t(k.flags | FlagsOf(modifiers))};
    if (byte < 0x20) {
        // Ctrl+A ... Ctrl+Z: the terminal only sends the code, so Ctrl must have been held.
        bool shifted = false;
        // Byte 03h maps back to 'c', so the event has scan 2Eh and character 03h.
        return {LayoutScan(uint8_t('a' + byte - 1), &shifted), byte,
                uint8_t(kBiosCtrl | FlagsOf(modifiers))};
    }
    bool shifted = false;
    uint8_t scan = LayoutScan(byte, &shifted);
    uint8_t flags = FlagsOf(modifiers);
    // The terminal sends 'A' without saying that Shift was held, so the flag comes from the
    // character: scan 1Eh, character 41h, left Shift.
    if (shifted) flags |= kBiosLeftShift;
    return {scan, byte, flags};
}

// Writes *key only when it returns true. R also ends a cursor-position report, which cannot be
// told from F3 here because only the final byte is passed in.
bool CsiFinalKey(uint8_t final, NamedKey* key) {
    switch (final) {
    case 'A': *key = NamedKey::kUp; return true;
    case 'B': *key = NamedKey::kDown; return true;
    case 'C': *key = NamedKey::kRight; return true;
    case 'D': *key = NamedKey::kLeft; return true;
    case 'H': *key = NamedKey::kHome; return true;
    case 'F': *key = NamedKey::kEnd; return true;
    case 'P': *key = NamedKey::kF1; return true;
    case 'Q': *key = NamedKey::kF2; return true;
    case 'R': *key = NamedKey::kF3; return true;
    case 'S': *key = NamedKey::kF4; return true;
    default: return false;
    }
}

// SS3 uses the same final letters as CSI, so ESC O P and CSI P both name F1.
bool Ss3Key(uint8_t final, NamedKey* key) { return CsiFinalKey(final, key); }

KeyFamily KeyFamilyOf(const char* term) {
    // Only the start of the name counts, so longer names that begin with rxvt match too.
    return term != nullptr && std::strncmp(term, "rxvt", 4) == 0 ? KeyFamily::kRxvt
                                                                  : KeyFamily::kCommon;
}

KeyFamily KeyFamilyOfEntry(const std::string& shiftLeft, const std::string& shiftDelete,
                           const char* term) {
    // A single non-empty string is enough to overrule the name: a TERM of rxvt whose entry has
    // neither rxvt form is read as kCommon.
    if (shiftLeft.empty() && shiftDelete.empty()) return KeyFamilyOf(term);
    const bool rxvt = shiftLeft == "\x1b[d" || (!shiftDelete.empty() && shiftDelete.back() == '$');
    return rxvt ? KeyFamily::kRxvt : KeyFamily::kCommon;
}

// Pairs capability names with events only; the strings the terminal really sends for them are not
// looked up here.
std::vector<TerminfoKey> TerminfoKeys(KeyFamily family) {
    struct Named {
        const char* name;
        NamedKey key;
        int modifiers;
    };
    static constexpr Named kEditing[] = {
        {"kcuu1", NamedKey::kUp, 0},       {"kcud1", NamedKey::kDown, 0},
        {"kcub1", NamedKey::kLeft, 0},     {"kcuf1", NamedKey::kRight, 0},
        {"khome", NamedKey::kHome, 0},     {"kend", NamedKey::kEnd, 0},
        {"kpp", NamedKey::kPageUp, 0},     {"knp", NamedKey::kPageDown, 0},
        {"kich1", NamedKey::kInsert, 0},   {"kdch1", NamedKey::kDelete, 0},
        {"kri", NamedKey::kUp, kModShift}, {"kind", NamedKey::kDown, kModShift},
        {"kLFT", NamedKey::kLeft, kModShift},   {"kRIT", NamedKey::kRight, kModShift},
        {"kHOM", NamedKey::kHome, kModShift},   {"kEND", NamedKey::kEnd, kModShift},
        {"kPRV", NamedKey::kPageUp, kModShift}, {"kNXT", NamedKey::kPageDown, kModShift},
        {"kIC", NamedKey::kInsert, kModShift},  {"kDC", NamedKey::kDelete, kModShift},
    };
    // Place i holds kf(i+1). The highest place used is 12 + 9 = 21, so the common family needs all
    // 22 names.
    static const char* const kFunction[] = {
        "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11",
        "kf12", "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22",
    };
    std::vector<TerminfoKey> keys;
    for (const Named& n : kEditing) keys.push_back({n.name, NamedKeyEvent(n.key, n.modifiers)});
    // rxvt's F11 and F12 are its Shift+F1 and Shift+F2, as the built-in forms read them.
    const int firstShifted = family == KeyFamily::kRxvt ? 10 : 12;
    // The cast relies on F1 to F12 being the first values of NamedKey, in order.
    for (int i = 0; i < firstShifted; ++i)
        keys.push_back({kFunction[i], NamedKeyEvent(NamedKey(i), 0)});
    // On rxvt place 10 is kf11, read as Shift+F1, and the last is kf20; on the common family the
    // run goes from kf13 to kf22.
    for (int i = 0; i < 10; ++i)
        keys.push_back({kFunction[firstShifted + i], NamedKeyEvent(NamedKey(i), kModShift)});
    keys.push_back({"kcbt", KeyEvent{0x0F, 0x00, kBiosLeftShift}});
    // Going through CharacterEvent makes keypad Enter the same event as a typed Enter: scan 1Ch,
    // character 0Dh, no flags.
    keys.push_back({"kent", CharacterEvent(0x0D, 0)});
    return keys;
}

// Gives the arrow alone. Whether it means Shift or Ctrl depends on the introducer, CSI or SS3, so
// the caller must supply the modifier.
bool RxvtArrowKey(uint8_t final, NamedKey* key) {
    switch (final) {
    case 'a': *key = NamedKey::kUp; return true;
    case 'b': *key = NamedKey::kDown; return true;
    case 'c': *key = NamedKey::kRight; return true;
    case 'd': *key = NamedKey::kLeft; return true;
    default: return false;
    }
}

// A miss is -1 rather than 0, because 0 is a valid modifier value meaning none held. The ordinary
// ending ~ is also a miss.
int RxvtTildeModifiers(uint8_t final) {
    switch (final) {
    case '$': return kModShift;
    case '^': return kModCtrl;
    case '@': return kModCtrl | kModShift;
    default: return -1;
    }
}

namespace {

struct Tilde {
    int number;
    NamedKey key;
    int modifiers;
};

// rxvt: F11 and F12 send what Shift+F1 and Shift+F2 send, so those numbers are read as the keys
// a DOS program has.
constexpr Tilde kRxvtShiftedTilde[] = {
    {23, NamedKey::kF1, kModShift}, {24, NamedKey::kF2, kModShift},
    {25, NamedKey::kF3, kModShift}, {26, NamedKey::kF4, kModShift},
    {28, NamedKey::kF5, kModShift}, {29, NamedKey::kF6, kModShift},
    {31, NamedKey::kF7, kModShift}, {32, NamedKey::kF8, kModShift},
    {33, NamedKey::kF9, kModShift}, {34, NamedKey::kF10, kModShift},
};

// Writes the outputs only on a hit, so a failed search leaves them untouched for the next table. A
// hit always sets *extra, to 0 when the number implies no modifier.
bool FindTilde(const Tilde* table, size_t count, int number, NamedKey* key, int* extra) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].number == number) {
            *key = table[i].key;
            *extra = table[i].modifiers;
            return true;
        }
    }
    return false;
}

}  // namespace

bool CsiTildeKey(int number, KeyFamily family, NamedKey* key, int* extraModifiers) {
    static constexpr Tilde kTilde[] = {
        {1, NamedKey::kHome, 0},    {2, NamedKey::kInsert, 0},  {3, NamedKey::kDelete, 0},
        {4, NamedKey::kEnd, 0},     {5, NamedKey::kPageUp, 0},  {6, NamedKey::kPageDown, 0},
        {7, NamedKey::kHome, 0},    {8, NamedKey::kEnd, 0},     {11, NamedKey::kF1, 0},
        {12, NamedKey::kF2, 0},     {13, NamedKey::kF3, 0},     {14, NamedKey::kF4, 0},
        {15, NamedKey::kF5, 0},     {17, NamedKey::kF6, 0},     {18, NamedKey::kF7, 0},
        {19, NamedKey::kF8, 0},     {20, NamedKey::kF9, 0},     {21, NamedKey::kF10, 0},
        {23, NamedKey::kF11, 0},    {24, NamedKey::kF12, 0},
        // F13-F20: what terminals without modifier parameters send for Shift+F1-F8.
        {25, NamedKey::kF1, kModShift}, {26, NamedKey::kF2, kModShift},
        {28, NamedKey::kF3, kModShift}, {29, NamedKey::kF4, kModShift},
        {31, NamedKey::kF5, kModShift}, {32, NamedKey::kF6, kModShift},
        {33, NamedKey::kF7, kModShift}, {34, NamedKey::kF8, kModShift},
    };
    // The rxvt table has to be searched first because its numbers also appear in the common one:
    // 23 is Shift+F1 on rxvt but F11 elsewhere, and 25 is Shift+F3 rather than Shift+F1. Numbers
    // below 23, such as 15 for F5, fall through and mean the same in both families.
    if (family == KeyFamily::kRxvt &&
        FindTilde(kRxvtShiftedTilde, std::size(kRxvtShiftedTilde), number, key, extraModifiers))
        return true;
    // Numbers in the gaps of the table, such as 16, 22, 27 and 30, name no key and return false.
    return FindTilde(kTilde, std::size(kTilde), number, key, extraModifiers);
}

}  // namespace zq::term
