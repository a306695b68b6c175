// The tables behind the key decoder: which BIOS scan code each named key has with each modifier,
// which terminal sequences name which key (the built-in forms, and which terminfo key
// capabilities name which key), and the scan codes of typed characters on a US layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zq::term {

// A BIOS keyboard event: what INT 16h AH = 00h returns (scan code, character byte) and the
// shift flags (kBios* bits) that hold while the program takes it.
struct KeyEvent {
    uint8_t scan = 0;
    uint8_t character = 0;
    uint8_t flags = 0;
    bool operator==(const KeyEvent&) const = default;
};

// Modifiers as terminals encode them (the parameter minus one, xterm style).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

enum class NamedKey : uint8_t {
    kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
    kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
    kCount
};

// The BIOS event of a named key with terminal modifiers. Alt outranks Ctrl, Ctrl outranks Shift,
// as the BIOS picks one scan code; the flags carry every modifier held.
KeyEvent NamedKeyEvent(NamedKey key, int modifiers);

// The event of a typed byte below 80h (control characters included) with terminal modifiers:
// Ctrl turns a letter into its control code, Alt gives the BIOS's Alt scan code with no
// character. 7Fh and 08h are Backspace, CR and LF are Enter.
KeyEvent CharacterEvent(uint8_t byte, int modifiers);

// Terminals whose key sequences mean different keys: rxvt and its descendants number
// Shift+F1-F10 as F11-F20, every other terminal sends F13-F20 (the Linux console's CSI 25~ ...
// 34~) for Shift+F1-F8.
enum class KeyFamily : uint8_t { kCommon, kRxvt };
// The family by the name alone (TERM rxvt*), for a terminal without a terminfo entry or one whose
// entry does not show it; null or empty: kCommon.
KeyFamily KeyFamilyOf(const char* term);
// The family the entry's own Shift+Left (kLFT) and Shift+Del (kDC) strings show, empty where the
// entry has none: rxvt's carry the modifier in the final byte (CSI d, CSI 3 $). Where the entry
// has neither, the name's family (KeyFamilyOf).
KeyFamily KeyFamilyOfEntry(const std::string& shiftLeft, const std::string& shiftDelete,
                           const char* term);

// A terminfo key capability and the event its string is read as.
struct TerminfoKey {
    const char* name;  // khome, kf13 ...
    KeyEvent event;
};
// The key capabilities that name keys a DOS program has: the cursor and editing keys, plain and
// with Shift (kcuu1 ... kdch1, kri, kind, kLFT ... kDC), F1-F12, the shifted function keys (on
// the rxvt family kf11-kf20 are Shift+F1-F10, elsewhere kf13-kf22, as xterm numbers them),
// Shift+Tab (kcbt) and keypad Enter (kent). Home is always scan 47h and End 4Fh, with no
// character, Shift in the flags where the key is shifted.
std::vector<TerminfoKey> TerminfoKeys(KeyFamily family);

// A key string of the terminal and its event; the decoder reads these before its built-in forms.
struct KeyString {
    std::string bytes;
    KeyEvent event;
};

// The key a CSI sequence names by its final byte (CSI A, CSI 1;5D, ...) or by the number of its
// tilde form (CSI 15~); false when it names none. *extraModifiers is set for the numbers that
// stand for shifted keys (Shift+F1-F8 on the common family, Shift+F1-F10 on rxvt).
bool CsiFinalKey(uint8_t final, NamedKey* key);
bool CsiTildeKey(int number, KeyFamily family, NamedKey* key, int* extraModifiers);
// rxvt's forms with the modifiers in the final byte: the arrows' CSI a-d (Shift) and SS3 a-d
// (Ctrl), and tilde numbers ended by $ (Shift), ^ (Ctrl) or @ (Ctrl+Shift) instead of ~.
bool RxvtArrowKey(uint8_t final, NamedKey* key);
int RxvtTildeModifiers(uint8_t final);  // -1 when `final` is none of $ ^ @
// The key an SS3 sequence names (ESC O P ...).
bool Ss3Key(uint8_t final, NamedKey* key);

}  // namespace zq::term
