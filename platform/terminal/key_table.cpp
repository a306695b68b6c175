// Key tables. Scan codes are those of the PC keyboard BIOS; the sequences, one template a form
// with the modifiers read through a table, are those of xterm and VTE (CSI and SS3 with
// modifier parameters), tmux and the Linux console (CSI-tilde forms, the console's CSI [ A-E for
// F1-F5) and rxvt's (Home/End numbers, Shift+F keys, modifiers in the final byte).
#include "platform/terminal/key_table.h"

#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/platform.h"

namespace zq::term {

namespace {

// One key's BIOS scan code in each of four shift states. There is no field for a combination, so
// NamedKeyEvent picks a single column and leaves the rest of the modifiers to the flags.
struct ScanSet {
    uint8_t plain, shift, ctrl, alt;
};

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
    {0x0F, 0x0F, 0x94, 0xA5},  // Tab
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
    static const char* const kFunction[] = {
        "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11",
        "kf12", "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22",
    };
    std::vector<TerminfoKey> keys;
    for (const Named& n : kEditing) keys.push_back({n.name, NamedKeyEvent(n.key, n.modifiers)});
    // rxvt's F11 and F12 are its Shift+F1 and Shift+F2, as the built-in forms read them.
    const int firstShifted = family == KeyFamily::kRxvt ? 10 : 12;
    for (int i = 0; i < firstShifted; ++i)
        keys.push_back({kFunction[i], NamedKeyEvent(NamedKey(i), 0)});
    for (int i = 0; i < 10; ++i)
        keys.push_back({kFunction[firstShifted + i], NamedKeyEvent(NamedKey(i), kModShift)});
    keys.push_back({"kcbt", NamedKeyEvent(NamedKey::kTab, kModShift)});
    keys.push_back({"kent", CharacterEvent(0x0D, 0)});
    return keys;
}

namespace {

// xterm's modifier parameter: 1 and the sum of the bits of the modifiers held. Bits beyond
// these (Caps Lock and Num Lock, where a terminal reports them) change no key.
struct ModifierBit {
    int bit;
    int modifiers;
};
constexpr ModifierBit kXtermModifiers[] = {
    {1, kModShift}, {2, kModAlt}, {4, kModCtrl}, {8, kModMeta},
};

// rxvt ends a tilde form with the modifiers held in place of its ~.
struct ModifierFinal {
    uint8_t final;
    int modifiers;
};
constexpr ModifierFinal kRxvtFinals[] = {
    {'~', 0}, {'$', kModShift}, {'^', kModCtrl}, {'@', kModCtrl | kModShift},
};

int XtermModifiers(int parameter) {
    int held = 0;
    if (parameter >= 2)
        for (const ModifierBit& m : kXtermModifiers)
            if ((parameter - 1) & m.bit) held |= m.modifiers;
    return held;
}

bool RxvtFinal(uint8_t final, int* modifiers) {
    for (const ModifierFinal& f : kRxvtFinals) {
        if (f.final == final) {
            *modifiers = f.modifiers;
            return true;
        }
    }
    return false;
}

enum class Senders : uint8_t { kEvery, kRxvt };
enum class Gives : uint8_t { kNamedKey, kCharacter, kCodedCharacter };

// A built-in form: its template (key_table.h, SequenceKey), what it gives, the modifiers it
// stands for whatever its parameters say (F13 is Shift+F1), and which terminals send it.
struct KeyForm {
    const char* bytes;
    Gives gives;
    NamedKey key;       // kNamedKey
    uint8_t character;  // kCharacter
    int modifiers;
    Senders senders;
};

constexpr KeyForm Key(const char* bytes, NamedKey key, int modifiers = 0) {
    return {bytes, Gives::kNamedKey, key, 0, modifiers, Senders::kEvery};
}
constexpr KeyForm RxvtKey(const char* bytes, NamedKey key, int modifiers) {
    return {bytes, Gives::kNamedKey, key, 0, modifiers, Senders::kRxvt};
}
constexpr KeyForm Typed(const char* bytes, uint8_t character) {
    return {bytes, Gives::kCharacter, NamedKey::kCount, character, 0, Senders::kEvery};
}
constexpr KeyForm Coded(const char* bytes) {
    return {bytes, Gives::kCodedCharacter, NamedKey::kCount, 0, 0, Senders::kEvery};
}

using K = NamedKey;

// The first form that fits counts, so rxvt's own come first.
constexpr KeyForm kKeyForms[] = {
    // rxvt: F11 and F12 send what Shift+F1 and Shift+F2 send, so the numbers from 23 on are read
    // as the keys a DOS program has.
    RxvtKey("\x1b[23;*~", K::kF1, kModShift), RxvtKey("\x1b[24;*~", K::kF2, kModShift),
    RxvtKey("\x1b[25;*~", K::kF3, kModShift), RxvtKey("\x1b[26;*~", K::kF4, kModShift),
    RxvtKey("\x1b[28;*~", K::kF5, kModShift), RxvtKey("\x1b[29;*~", K::kF6, kModShift),
    RxvtKey("\x1b[31;*~", K::kF7, kModShift), RxvtKey("\x1b[32;*~", K::kF8, kModShift),
    RxvtKey("\x1b[33;*~", K::kF9, kModShift), RxvtKey("\x1b[34;*~", K::kF10, kModShift),
    RxvtKey("\x1b[a", K::kUp, kModShift),     RxvtKey("\x1bOa", K::kUp, kModCtrl),
    RxvtKey("\x1b[b", K::kDown, kModShift),   RxvtKey("\x1bOb", K::kDown, kModCtrl),
    RxvtKey("\x1b[c", K::kRight, kModShift),  RxvtKey("\x1bOc", K::kRight, kModCtrl),
    RxvtKey("\x1b[d", K::kLeft, kModShift),   RxvtKey("\x1bOd", K::kLeft, kModCtrl),
    // xterm and VTE: the cursor keys and F1-F4 by their final byte, after CSI (CSI A, CSI 1;5A)
    // or SS3 (application mode, and the old modifier form SS3 2P).
    Key("\x1b[1;*A", K::kUp),    Key("\x1bO*A", K::kUp),
    Key("\x1b[1;*B", K::kDown),  Key("\x1bO*B", K::kDown),
    Key("\x1b[1;*C", K::kRight), Key("\x1bO*C", K::kRight),
    Key("\x1b[1;*D", K::kLeft),  Key("\x1bO*D", K::kLeft),
    Key("\x1b[1;*H", K::kHome),  Key("\x1bO*H", K::kHome),
    Key("\x1b[1;*F", K::kEnd),   Key("\x1bO*F", K::kEnd),
    Key("\x1b[1;*P", K::kF1),    Key("\x1bO*P", K::kF1),
    Key("\x1b[1;*Q", K::kF2),    Key("\x1bO*Q", K::kF2),
    Key("\x1b[1;*R", K::kF3),    Key("\x1bO*R", K::kF3),
    Key("\x1b[1;*S", K::kF4),    Key("\x1bO*S", K::kF4),
    // The tilde forms of xterm, tmux, the Linux console and the VT220 (Find and Select where its
    // keyboard has Home and End), and rxvt's Home and End.
    Key("\x1b[1;*~", K::kHome),  Key("\x1b[2;*~", K::kInsert), Key("\x1b[3;*~", K::kDelete),
    Key("\x1b[4;*~", K::kEnd),   Key("\x1b[5;*~", K::kPageUp), Key("\x1b[6;*~", K::kPageDown),
    Key("\x1b[7;*~", K::kHome),  Key("\x1b[8;*~", K::kEnd),
    Key("\x1b[11;*~", K::kF1),   Key("\x1b[12;*~", K::kF2),   Key("\x1b[13;*~", K::kF3),
    Key("\x1b[14;*~", K::kF4),   Key("\x1b[15;*~", K::kF5),   Key("\x1b[17;*~", K::kF6),
    Key("\x1b[18;*~", K::kF7),   Key("\x1b[19;*~", K::kF8),   Key("\x1b[20;*~", K::kF9),
    Key("\x1b[21;*~", K::kF10),  Key("\x1b[23;*~", K::kF11),  Key("\x1b[24;*~", K::kF12),
    // F13-F20: what terminals without modifier parameters send for Shift+F1-F8.
    Key("\x1b[25;*~", K::kF1, kModShift), Key("\x1b[26;*~", K::kF2, kModShift),
    Key("\x1b[28;*~", K::kF3, kModShift), Key("\x1b[29;*~", K::kF4, kModShift),
    Key("\x1b[31;*~", K::kF5, kModShift), Key("\x1b[32;*~", K::kF6, kModShift),
    Key("\x1b[33;*~", K::kF7, kModShift), Key("\x1b[34;*~", K::kF8, kModShift),
    // The Linux console's F1-F5.
    Key("\x1b[[A", K::kF1), Key("\x1b[[B", K::kF2), Key("\x1b[[C", K::kF3),
    Key("\x1b[[D", K::kF4), Key("\x1b[[E", K::kF5),
    Key("\x1b[Z", K::kTab, kModShift),
    Typed("\x1bO*M", 0x0D),  // keypad Enter
    // Characters with modifiers: xterm's modifyOtherKeys, and CSI u.
    Coded("\x1b[27;*;#~"), Coded("\x1b[#;*u"),
};

// A template taken apart: its introducer, what each parameter must be, and its final byte.
constexpr int kModifierSlot = -1, kCodeSlot = -2;
constexpr int kMostParams = 3;
struct Shape {
    bool valid = false;
    Introducer introducer = Introducer::kCsi;
    int params[kMostParams] = {};  // a number, kModifierSlot or kCodeSlot
    int count = 0;
    uint8_t final = 0;
};

constexpr Shape ShapeOf(std::string_view t) {
    Shape s;
    size_t start = 2;
    if (t.starts_with("\x1b[[")) {
        s.introducer = Introducer::kConsole;
        start = 3;
    } else if (t.starts_with("\x1b[")) {
        s.introducer = Introducer::kCsi;
    } else if (t.starts_with("\x1bO")) {
        s.introducer = Introducer::kSs3;
    } else {
        return s;
    }
    if (t.size() <= start) return s;
    s.final = uint8_t(t.back());
    std::string_view middle = t.substr(start, t.size() - start - 1);
    while (!middle.empty()) {
        const size_t semicolon = middle.find(';');
        const std::string_view piece = middle.substr(0, semicolon);
        if (s.count == kMostParams || piece.empty()) return s;
        int& p = s.params[s.count++];
        if (piece == "*") {
            p = kModifierSlot;
        } else if (piece == "#") {
            p = kCodeSlot;
        } else {
            for (char c : piece) {
                if (c < '0' || c > '9') return s;
                p = p * 10 + (c - '0');
            }
        }
        if (semicolon == std::string_view::npos) break;
        middle.remove_prefix(semicolon + 1);
        if (middle.empty()) return s;  // a ';' with nothing after it
    }
    s.valid = s.final >= 0x40 && s.final <= 0x7E;
    return s;
}

constexpr std::array<Shape, std::size(kKeyForms)> Shapes() {
    std::array<Shape, std::size(kKeyForms)> shapes{};
    for (size_t i = 0; i < shapes.size(); ++i) shapes[i] = ShapeOf(kKeyForms[i].bytes);
    return shapes;
}
constexpr auto kShapes = Shapes();

// Every template one the decoder can frame, and a coded form with a code.
constexpr bool FormsAreWellMade() {
    for (size_t i = 0; i < kShapes.size(); ++i) {
        const Shape& s = kShapes[i];
        if (!s.valid || (s.introducer == Introducer::kConsole && s.count > 0)) return false;
        if (s.introducer == Introducer::kSs3 && (s.count > 1 || (s.count == 1 && s.params[0] >= 0)))
            return false;
        int codes = 0;
        for (int p = 0; p < s.count; ++p) codes += s.params[p] == kCodeSlot;
        if (codes != (kKeyForms[i].gives == Gives::kCodedCharacter ? 1 : 0)) return false;
    }
    return true;
}
static_assert(FormsAreWellMade(), "every key form a template the decoder reads");

// Whether the sequence is of the form, with the modifiers it holds and the character code of a
// coded form.
bool Fits(const Shape& shape, const KeySequence& s, KeyFamily family, int* held, int* code) {
    if (s.introducer != shape.introducer) return false;
    *held = 0;
    // rxvt's modifiers in the final byte stand instead of xterm's parameter.
    const bool heldInFinal = s.final != shape.final;
    if (heldInFinal &&
        !(family == KeyFamily::kRxvt && shape.final == '~' && RxvtFinal(s.final, held)))
        return false;
    // A form ended by a letter comes from the cursor controls, where a parameter left out is 1.
    const bool defaultOne = shape.final != '~';
    for (int i = 0; i < shape.count; ++i) {
        const bool present = size_t(i) < s.params.size();
        const int value = present ? s.params[size_t(i)] : 0;
        switch (shape.params[i]) {
        case kModifierSlot:
            if (!heldInFinal) *held |= XtermModifiers(value);
            break;
        case kCodeSlot:
            if (!present || value >= 0x80) return false;
            *code = value;
            break;
        default:
            if ((value == 0 && defaultOne ? 1 : value) != shape.params[i]) return false;
        }
    }
    return true;
}

}  // namespace

bool SequenceKey(const KeySequence& sequence, KeyFamily family, KeyEvent* event) {
    for (size_t i = 0; i < std::size(kKeyForms); ++i) {
        const KeyForm& form = kKeyForms[i];
        if (form.senders == Senders::kRxvt && family != KeyFamily::kRxvt) continue;
        int held = 0, code = 0;
        if (!Fits(kShapes[i], sequence, family, &held, &code)) continue;
        held |= form.modifiers;
        switch (form.gives) {
        case Gives::kNamedKey: *event = NamedKeyEvent(form.key, held); break;
        case Gives::kCharacter: *event = CharacterEvent(form.character, held); break;
        case Gives::kCodedCharacter: *event = CharacterEvent(uint8_t(code), held); break;
        }
        return true;
    }
    return false;
}

}  // namespace zq::term
