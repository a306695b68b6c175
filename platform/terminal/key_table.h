// The tables behind the key decoder: which BIOS scan code each named key has with each modifier,
// which terminal sequences name which key (the built-in forms as templates with a modifier
// table, and which terminfo key capabilities name which key), and the scan codes of typed
// characters on a US layout.
#pragma once

#include <cstdint>
#include <span>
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
    kTab,  // as a named key only with modifiers: Shift+Tab (a typed tab is the byte 09h)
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

// A key sequence as the decoder framed it: how it began, its parameters (a missing one 0; SS3
// has at most the digit of its old modifier form, the Linux console none) and its final byte.
enum class Introducer : uint8_t {
    kCsi,      // ESC [
    kSs3,      // ESC O
    kConsole,  // ESC [ [, the Linux console's F1-F5
};
struct KeySequence {
    Introducer introducer;
    std::span<const int> params;
    uint8_t final;
};

// The key the built-in forms read the sequence as, for a terminal of that family; false when
// it names none. The forms are templates in the terminal's own bytes, where '*' stands for
// xterm's modifier parameter (1 and the sum of Shift 1, Alt 2, Ctrl 4, Meta 8, read through the
// modifier table) and '#' for a character's code: CSI 1;*A is Up, CSI A and CSI 1;5A (Ctrl+Up)
// alike, CSI 15;*~ is F5, SS3 *P F1, CSI 27;*;#~ and CSI #;*u a typed character. In a form
// ended by a letter a parameter left out, or 0, counts as 1 (CSI A is CSI 1A); a tilde form's
// number must be there. Parameters after those a form names are not looked at, nor any in a
// form that names none (CSI Z). On the rxvt family a tilde form may end in $ (Shift), ^ (Ctrl)
// or @ (Ctrl+Shift) instead of ~, which then hold the modifiers instead of the parameter, and
// its own forms come first: Shift+F1-F10 from 23 on, CSI a-d Shift and SS3 a-d Ctrl with the
// arrows.
bool SequenceKey(const KeySequence& sequence, KeyFamily family, KeyEvent* event);

}  // namespace zq::term
