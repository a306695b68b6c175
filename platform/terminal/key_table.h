// The tables behind the key decoder: which BIOS scan code each named key has with each modifier,
// which terminal sequences name which key, and the scan codes of typed characters on a US layout.
#pragma once

#include <cstdint>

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

// Terminals whose key sequences mean different keys. Chosen by TERM: rxvt and its descendants
// (TERM rxvt*) number Shift+F1-F10 as F11-F20, every other terminal sends F13-F20 (the Linux
// console's CSI 25~ ... 34~) for Shift+F1-F8.
enum class KeyFamily : uint8_t { kCommon, kRxvt };
KeyFamily KeyFamilyOf(const char* term);  // null or empty: kCommon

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
