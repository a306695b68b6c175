// The key decoder: the sequences each kind of terminal sends, and the BIOS keys they must give;
// the ESC timeout on a fake clock; typed text in each codeset as Shift-JIS bytes, and the bytes
// that are no character of it.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/platform/terminal/output_settings.h"

namespace zq::term {

std::ostream& operator<<(std::ostream& os, const KeyEvent& e) {
    char s[40];
    std::snprintf(s, sizeof s, "{scan %02X char %02X flags %02X}", e.scan, e.character, e.flags);
    return os << s;
}

namespace {

std::string Printable(const std::string& bytes) {
    std::string s;
    for (char ch : bytes) {
        uint8_t c = uint8_t(ch);
        if (c == 0x1B) s += "ESC";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            s += hex;
        } else s += ch;
    }
    return s;
}

// Everything `bytes` give: fed at `now` in one read, or one byte per read 1 ms apart with the
// keys of each taken at once, then what is left once the decoder's ESC wait has passed. `now`
// ends at the time of the last read.
std::vector<KeyEvent> FeedAndDrain(KeyDecoder& d, const std::string& bytes, bool byteByByte,
                                   uint64_t& now) {
    std::vector<KeyEvent> events;
    KeyEvent e;
    if (byteByByte) {
        for (char ch : bytes) {
            d.Feed(reinterpret_cast<const uint8_t*>(&ch), 1, ++now);
            while (d.Next(now, &e)) events.push_back(e);
        }
    } else {
        d.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now);
    }
    while (d.Next(now + d.EscapeTimeoutMs(), &e)) events.push_back(e);
    return events;
}

// Everything the bytes give once they have all arrived and the timeout has passed.
std::vector<KeyEvent> DecodeAll(const std::string& bytes, KeyFamily family = KeyFamily::kCommon) {
    KeyDecoder d;
    d.SetFamily(family);
    uint64_t now = 1000;
    return FeedAndDrain(d, bytes, false, now);
}

struct Case {
    const char* terminal;
    const char* key;
    std::string bytes;
    std::vector<KeyEvent> events;
};

constexpr uint8_t S = kBiosLeftShift, C = kBiosCtrl, A = kBiosAlt;

const Case kCases[] = {
    // xterm and VTE (GNOME Terminal and others): SS3 and CSI with modifier parameters.
    {"xterm", "F1", "\x1bOP", {{0x3B, 0, 0}}},
    {"xterm", "F4", "\x1bOS", {{0x3E, 0, 0}}},
    {"xterm", "F5", "\x1b[15~", {{0x3F, 0, 0}}},
    {"xterm", "F10", "\x1b[21~", {{0x44, 0, 0}}},
    {"xterm", "Shift+F1 (F13)", "\x1b[1;2P", {{0x54, 0, S}}},
    {"xterm", "Shift+F4 (F16)", "\x1b[1;2S", {{0x57, 0, S}}},
    {"xterm", "Shift+F5", "\x1b[15;2~", {{0x58, 0, S}}},
    {"xterm", "Shift+F10 (F22)", "\x1b[21;2~", {{0x5D, 0, S}}},
    {"xterm", "Ctrl+F1", "\x1b[1;5P", {{0x5E, 0, C}}},
    {"xterm", "Alt+F2", "\x1b[1;3Q", {{0x69, 0, A}}},
    {"xterm", "F11", "\x1b[23~", {{0x85, 0, 0}}},
    {"xterm", "Up", "\x1b[A", {{0x48, 0, 0}}},
    {"xterm", "Down, application mode", "\x1bOB", {{0x50, 0, 0}}},
    {"xterm", "Shift+Up", "\x1b[1;2A", {{0x48, 0, S}}},
    {"xterm", "Ctrl+Left", "\x1b[1;5D", {{0x73, 0, C}}},
    {"xterm", "Ctrl+Right", "\x1b[1;5C", {{0x74, 0, C}}},
    {"xterm", "Alt+Left", "\x1b[1;3D", {{0x9B, 0, A}}},
    {"xterm", "Home", "\x1b[H", {{0x47, 0, 0}}},
    {"xterm", "End, application mode", "\x1bOF", {{0x4F, 0, 0}}},
    {"xterm", "Ctrl+End", "\x1b[1;5F", {{0x75, 0, C}}},
    {"xterm", "End", "\x1b[F", {{0x4F, 0, 0}}},
    {"xterm", "Home, application mode", "\x1bOH", {{0x47, 0, 0}}},
    {"xterm", "Shift+Home", "\x1b[1;2H", {{0x47, 0, S}}},
    {"xterm", "Shift+End", "\x1b[1;2F", {{0x4F, 0, S}}},
    {"xterm", "Ins", "\x1b[2~", {{0x52, 0, 0}}},
    {"xterm", "Del", "\x1b[3~", {{0x53, 0, 0}}},
    {"xterm", "PgUp", "\x1b[5~", {{0x49, 0, 0}}},
    {"xterm", "PgDn", "\x1b[6~", {{0x51, 0, 0}}},
    {"xterm", "Shift+Tab", "\x1b[Z", {{0x0F, 0, S}}},
    {"xterm", "Shift+Enter (modifyOtherKeys)", "\x1b[27;2;13~", {{0x1C, 0x0D, S}}},
    {"xterm", "Shift+ESC (CSI u)", "\x1b[27;2u", {{0x01, 0x1B, S}}},
    {"xterm", "keypad Enter", "\x1bOM", {{0x1C, 0x0D, 0}}},
    // kitty: lock keys in the modifier bits, and an event type after a colon (a key let go is
    // no key).
    {"kitty", "Ctrl+Up with Caps Lock held", "\x1b[1;69A", {{0x8D, 0, C}}},
    {"kitty", "Ctrl+Up, its press event", "\x1b[1;5:1A", {{0x8D, 0, C}}},
    {"kitty", "Ctrl+Up, its repeat", "\x1b[1;5:2A", {{0x8D, 0, C}}},
    {"kitty", "Ctrl+Up let go: no key", "\x1b[1;5:3A", {}},
    // A key's sub-parameters (its shifted and base forms) shift no later parameter.
    {"kitty", "Ctrl+a with its shifted form", "\x1b[97:65;5u", {{0x1E, 0x01, C}}},
    {"kitty", "Ctrl+a with a base form only", "\x1b[97::97;5u", {{0x1E, 0x01, C}}},
    {"kitty", "Ctrl+a let go: no key", "\x1b[97;5:3u", {}},
    {"VTE", "Shift+F1, old form", "\x1bO2P", {{0x54, 0, S}}},
    {"VTE", "Home", "\x1bOH", {{0x47, 0, 0}}},
    // tmux: CSI-tilde Home and End, xterm-style modifiers.
    {"tmux", "F1", "\x1bOP", {{0x3B, 0, 0}}},
    {"tmux", "S-F1", "\x1b[1;2P", {{0x54, 0, S}}},
    {"tmux", "S-F10", "\x1b[21;2~", {{0x5D, 0, S}}},
    {"tmux", "C-Left", "\x1b[1;5D", {{0x73, 0, C}}},
    {"tmux", "Home", "\x1b[1~", {{0x47, 0, 0}}},
    {"tmux", "End", "\x1b[4~", {{0x4F, 0, 0}}},
    {"tmux", "DC", "\x1b[3~", {{0x53, 0, 0}}},
    {"tmux", "IC", "\x1b[2~", {{0x52, 0, 0}}},
    {"tmux", "PPage", "\x1b[5~", {{0x49, 0, 0}}},
    {"tmux", "NPage", "\x1b[6~", {{0x51, 0, 0}}},
    // The Linux console: F1-F5 as CSI [ A-E, Shift+F1-F8 as F13-F20.
    {"linux", "F1", "\x1b[[A", {{0x3B, 0, 0}}},
    {"linux", "F5", "\x1b[[E", {{0x3F, 0, 0}}},
    {"linux", "F6", "\x1b[17~", {{0x40, 0, 0}}},
    {"linux", "Shift+F1 (F13)", "\x1b[25~", {{0x54, 0, S}}},
    {"linux", "Shift+F3 (F15)", "\x1b[28~", {{0x56, 0, S}}},
    {"linux", "Shift+F8 (F20)", "\x1b[34~", {{0x5B, 0, S}}},
    {"linux", "Home", "\x1b[1~", {{0x47, 0, 0}}},
    {"linux", "End", "\x1b[4~", {{0x4F, 0, 0}}},
    // VT220: Find and Select, where its keyboard has Home and End.
    {"vt220", "Find as Home", "\x1b[1~", {{0x47, 0, 0}}},
    {"vt220", "Select as End", "\x1b[4~", {{0x4F, 0, 0}}},
    {"VTE", "End", "\x1bOF", {{0x4F, 0, 0}}},
    {"rxvt", "Home", "\x1b[7~", {{0x47, 0, 0}}},
    {"rxvt", "End", "\x1b[8~", {{0x4F, 0, 0}}},
    // Bytes every terminal sends alike.
    {"any", "Enter", "\r", {{0x1C, 0x0D, 0}}},
    {"any", "Enter as LF", "\n", {{0x1C, 0x0D, 0}}},
    {"any", "Backspace", "\x7f", {{0x0E, 0x08, 0}}},
    {"any", "Backspace as Ctrl+H", "\x08", {{0x0E, 0x08, 0}}},
    {"any", "Tab", "\t", {{0x0F, 0x09, 0}}},
    {"any", "letter", "a", {{0x1E, 'a', 0}}},
    {"any", "capital", "A", {{0x1E, 'A', S}}},
    {"any", "shifted digit", "!", {{0x02, '!', S}}},
    {"any", "Ctrl+Z keeps Ctrl", "\x1a", {{0x2C, 0x1A, C}}},
    {"any", "Ctrl+C is a key", "\x03", {{0x2E, 0x03, C}}},
    {"any", "Ctrl+S", "\x13", {{0x1F, 0x13, C}}},
    {"any", "Alt+X", "\x1bx", {{0x2D, 0, A}}},
    {"any", "Alt+1", "\x1b" "1", {{0x78, 0, A}}},
    {"any", "two keys in one read", "\x1b[Aq", {{0x48, 0, 0}, {0x10, 'q', 0}}},
    // Typed text in UTF-8 arrives as Shift-JIS bytes, one key each.
    {"any", "hiragana", "\xe3\x81\x82", {{0, 0x82, 0}, {0, 0xA0, 0}}},
    {"any", "kanji", "\xe6\x97\xa5", {{0, 0x93, 0}, {0, 0xFA, 0}}},
    {"any", "half-width katakana", "\xef\xbd\xb1", {{0, 0xB1, 0}}},
    {"any", "not in Shift-JIS: dropped", "\xf0\x9f\x98\x80z", {{0x2C, 'z', 0}}},
    {"any", "malformed UTF-8: dropped", "\xe3(z", {{0x0A, '(', S}, {0x2C, 'z', 0}}},
    // Sequences that are no keys are swallowed whole.
    {"xterm", "mouse report", "\x1b[<0;3;4Mz", {{0x2C, 'z', 0}}},
    {"xterm", "focus in", "\x1b[Iz", {{0x2C, 'z', 0}}},
    {"any", "cursor-position report", "\x1b[2;3Rz", {{0x2C, 'z', 0}}},
    {"any", "unknown tilde key", "\x1b[99~z", {{0x2C, 'z', 0}}},
    {"any", "a tilde form without its number", "\x1b[~z", {{0x2C, 'z', 0}}},
};

TEST(KeyDecoder, SequencesOfEachTerminalGiveTheirBiosKeys) {
    for (const Case& c : kCases) {
        EXPECT_EQ(DecodeAll(c.bytes), c.events)
            << c.terminal << " " << c.key << ": " << Printable(c.bytes);
    }
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    for (const Case& c : kCases) {
        KeyDecoder d;
        uint64_t now = 0;
        // One byte per read, 1 ms apart: well within the timeout.
        std::vector<KeyEvent> events = FeedAndDrain(d, c.bytes, true, now);
        EXPECT_EQ(events, c.events) << c.terminal << " " << c.key << ": " << Printable(c.bytes);
    }
}

struct TypedCase {
    Codeset codeset;
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> events;
};

// Latin-1 on the plain display: its characters as the IBM PC bytes of the same glyphs.
TypedCharacters Latin1(GlyphKind kind) {
    LocaleCharacters latin1;
    latin1.codeset = Codeset::kEightBit;
    latin1.upper = Latin1UpperHalf();
    return TypedCharactersFor(latin1, kind);
}

const Codeset kUtf8 = Codeset::kUtf8, kEuc = Codeset::kEucJp, kSjis = Codeset::kShiftJis,
              kLatin1 = Codeset::kEightBit, kAscii = Codeset::kAscii;
const KeyEvent kZ = {0x2C, 'z', 0};

const TypedCase kTypedCases[] = {
    {kUtf8, "kanji", "\xe6\x97\xa5z", {{0, 0x93, 0}, {0, 0xFA, 0}, kZ}},
    {kUtf8, "lead F8h is no UTF-8", "\xf8\x80\x80z", {kZ}},
    {kUtf8, "lead F5h-FFh", "\xf5\x80\x80\x80\xff\xfez", {kZ}},
    {kUtf8, "C0h and C1h: overlong two-byte forms", "\xc0\xaf\xc1\xbfz", {kZ}},
    {kUtf8, "overlong three-byte form", "\xe0\x80\xafz", {kZ}},
    {kUtf8, "overlong four-byte form", "\xf0\x8f\xbf\xbfz", {kZ}},
    {kUtf8, "surrogate", "\xed\xa0\x80z", {kZ}},
    {kUtf8, "past U+10FFFF", "\xf4\x90\x80\x80z", {kZ}},
    {kUtf8, "cut by a new character", "\xe6\x97\xe6\x97\xa5", {{0, 0x93, 0}, {0, 0xFA, 0}}},
    {kUtf8, "cut at the end", "z\xe6\x97", {kZ}},
    {kEuc, "kanji", "\xc6\xfc\xcb\xdcz",
     {{0, 0x93, 0}, {0, 0xFA, 0}, {0, 0x96, 0}, {0, 0x7B, 0}, kZ}},
    {kEuc, "hiragana", "\xa4\xa2", {{0, 0x82, 0}, {0, 0xA0, 0}}},
    {kEuc, "last row of JIS X 0208", "\xf4\xa1", {{0, 0xEA, 0}, {0, 0x9F, 0}}},
    {kEuc, "half-width katakana", "\x8e\xb1z", {{0, 0xB1, 0}, kZ}},
    {kEuc, "JIS X 0212 has no Shift-JIS form", "\x8f\xb0\xa1z", {kZ}},
    {kEuc, "rows outside JIS X 0208", "\xad\xa1\xf9\xa1z", {kZ}},
    {kEuc, "unassigned cell", "\xa2\xafz", {kZ}},
    {kEuc, "8Eh without katakana", "\x8e\xe0z", {kZ}},
    {kEuc, "no lead byte", "\x80\xa0\xffz", {kZ}},
    {kEuc, "cut by ASCII", "\xc6z", {kZ}},
    {kEuc, "cut at the end", "z\xc6", {kZ}},
    {kSjis, "kanji passed through", "\x93\xfaz", {{0, 0x93, 0}, {0, 0xFA, 0}, kZ}},
    {kSjis, "row 13 special", "\x87\x40", {{0, 0x87, 0}, {0, 0x40, 0}}},
    {kSjis, "half-width katakana", "\xb1", {{0, 0xB1, 0}}},
    {kSjis, "pair naming no character", "\x85\x40z", {kZ}},
    {kSjis, "lead with a bad trail", "\x93\x7fz", {{0x0E, 0x08, 0}, kZ}},
    {kSjis, "no lead byte", "\x80\xa0\xfd\xffz", {kZ}},
    {kSjis, "cut at the end", "z\x93", {kZ}},
    {kLatin1, "e acute as IBM PC 82h", "\xe9z", {{0, 0x82, 0}, kZ}},
    {kLatin1, "pound sign as IBM PC 9Ch", "\xa3", {{0, 0x9C, 0}}},
    {kLatin1, "no IBM PC glyph for the registered sign", "\xaez", {kZ}},
    {kLatin1, "C1 controls", "\x85\x9bz", {kZ}},
    {kAscii, "nothing from 80h on", "\xe9\x80\xe6\x97\xa5z", {kZ}},
};

TEST(KeyDecoderCodesets, TypedTextAndBytesThatAreNoCharacter) {
    for (const TypedCase& c : kTypedCases) {
        for (bool bytewise : {false, true}) {
            KeyDecoder d;
            TypedCharacters typed = c.codeset == kLatin1 ? Latin1(GlyphKind::kPlain)
                                                         : TypedCharacters{c.codeset, {}};
            d.SetTypedCharacters(typed);
            uint64_t now = 1000;
            std::vector<KeyEvent> events = FeedAndDrain(d, c.bytes, bytewise, now);
            EXPECT_EQ(events, c.events) << int(c.codeset) << " " << c.what << ": "
                                        << Printable(c.bytes) << (bytewise ? " (bytewise)" : "");
            EXPECT_EQ(d.MsUntilTimeout(now + d.EscapeTimeoutMs()), -1) << c.what;
        }
    }
}

TEST(KeyDecoderCodesets, EightBitOnAJapaneseDisplayKeepsSingleShiftJisBytes) {
    TypedCharacters typed = Latin1(GlyphKind::kDosV);
    EXPECT_EQ(typed.eightBit[0xE9 - 0x80], 0) << "no e acute in Shift-JIS";
    EXPECT_EQ(typed.eightBit[0xA5 - 0x80], 0x5C) << "the yen sign is 5Ch there";
}

void Feed(KeyDecoder& d, const char* bytes, uint64_t now) {
    d.Feed(reinterpret_cast<const uint8_t*>(bytes), std::char_traits<char>::length(bytes), now);
}

// The keys where the two families differ: rxvt numbers Shift+F1-F10 from 23 on (where F11 and
// F12 are alike), every other terminal has Shift+F1-F8 from 25 on (F13-F20); and rxvt's
// modifiers in the final byte, which other terminals never send.
TEST(KeyDecoderFamilies, ShiftedFunctionKeysAndRxvtModifierForms) {
    struct FamilyCase {
        const char* key;
        std::string bytes;
        std::vector<KeyEvent> common, rxvt;
    };
    const FamilyCase cases[] = {
        {"F11 / rxvt Shift+F1", "\x1b[23~", {{0x85, 0, 0}}, {{0x54, 0, S}}},
        {"F12 / rxvt Shift+F2", "\x1b[24~", {{0x86, 0, 0}}, {{0x55, 0, S}}},
        {"F13 / rxvt Shift+F3", "\x1b[25~", {{0x54, 0, S}}, {{0x56, 0, S}}},
        {"F14 / rxvt Shift+F4", "\x1b[26~", {{0x55, 0, S}}, {{0x57, 0, S}}},
        {"F15 / rxvt Shift+F5", "\x1b[28~", {{0x56, 0, S}}, {{0x58, 0, S}}},
        {"F16 / rxvt Shift+F6", "\x1b[29~", {{0x57, 0, S}}, {{0x59, 0, S}}},
        {"F17 / rxvt Shift+F7", "\x1b[31~", {{0x58, 0, S}}, {{0x5A, 0, S}}},
        {"F18 / rxvt Shift+F8", "\x1b[32~", {{0x59, 0, S}}, {{0x5B, 0, S}}},
        {"F19 / rxvt Shift+F9", "\x1b[33~", {{0x5A, 0, S}}, {{0x5C, 0, S}}},
        {"F20 / rxvt Shift+F10", "\x1b[34~", {{0x5B, 0, S}}, {{0x5D, 0, S}}},
        {"F1-F10 alike", "\x1b[11~\x1b[21~", {{0x3B, 0, 0}, {0x44, 0, 0}},
         {{0x3B, 0, 0}, {0x44, 0, 0}}},
        {"xterm's Shift+F1 alike", "\x1b[1;2P", {{0x54, 0, S}}, {{0x54, 0, S}}},
        {"rxvt Shift+Up", "\x1b[a", {}, {{0x48, 0, S}}},
        {"rxvt Shift+Left, Shift+Right", "\x1b[d\x1b[c", {}, {{0x4B, 0, S}, {0x4D, 0, S}}},
        {"rxvt Ctrl+Left", "\x1bOd", {}, {{0x73, 0, C}}},
        {"rxvt Ctrl+Right", "\x1bOc", {}, {{0x74, 0, C}}},
        {"rxvt Ctrl+F1", "\x1b[11^", {}, {{0x5E, 0, C}}},
        {"rxvt Ctrl+End", "\x1b[8^", {}, {{0x75, 0, C}}},
        {"rxvt Ctrl+Shift+F1", "\x1b[23^", {}, {{0x5E, 0, C | S}}},
        {"rxvt Ctrl+Shift+Home", "\x1b[7@", {}, {{0x77, 0, C | S}}},
        // '$' ends rxvt's Shift forms; elsewhere it is an intermediate byte, and the form then
        // ends at the next final byte, the 'z' here.
        {"rxvt Shift+Del, then z", "\x1b[3$z", {}, {{0x53, 0, S}, {0x2C, 'z', 0}}},
        {"rxvt Shift+Home, Shift+End, then z", "\x1b[7$\x1b[8$z", {},
         {{0x47, 0, S}, {0x4F, 0, S}, {0x2C, 'z', 0}}},
    };
    for (const FamilyCase& c : cases) {
        EXPECT_EQ(DecodeAll(c.bytes, KeyFamily::kCommon), c.common) << "common " << c.key;
        EXPECT_EQ(DecodeAll(c.bytes, KeyFamily::kRxvt), c.rxvt) << "rxvt " << c.key;
    }
}

TEST(KeyDecoderFamilies, ChosenByTerm) {
    const std::pair<const char*, KeyFamily> cases[] = {
        {"rxvt", KeyFamily::kRxvt},         {"rxvt-unicode", KeyFamily::kRxvt},
        {"rxvt-unicode-256color", KeyFamily::kRxvt}, {"rxvt-256color", KeyFamily::kRxvt},
        {"xterm-256color", KeyFamily::kCommon}, {"linux", KeyFamily::kCommon},
        {"vt220", KeyFamily::kCommon},       {"screen.rxvt", KeyFamily::kCommon},
        {"", KeyFamily::kCommon},            {nullptr, KeyFamily::kCommon},
    };
    for (const auto& [term, family] : cases)
        EXPECT_EQ(KeyFamilyOf(term), family) << (term ? term : "(unset)");
}

// The family an entry's own Shift keys show; without them, the name's.
TEST(KeyDecoderFamilies, ChosenByTheEntrysShiftKeys) {
    struct EntryCase {
        std::string shiftLeft, shiftDelete;
        const char* term;
        KeyFamily family;
    };
    const EntryCase cases[] = {
        {"\x1b[d", "\x1b[3$", "rxvt-unicode", KeyFamily::kRxvt},
        {"\x1b[d", "", "my-terminal", KeyFamily::kRxvt},
        {"", "\x1b[3$", "my-terminal", KeyFamily::kRxvt},
        {"\x1b[1;2D", "\x1b[3;2~", "rxvt-xterm-keys", KeyFamily::kCommon},
        {"", "", "rxvt-basic", KeyFamily::kRxvt},
        {"", "", "vt220", KeyFamily::kCommon},
    };
    for (const EntryCase& c : cases)
        EXPECT_EQ(KeyFamilyOfEntry(c.shiftLeft, c.shiftDelete, c.term), c.family) << c.term;
}

// The terminal's own key strings come before the built-in forms: the longest that fits; one
// that may still grow is waited for until the ESC wait passes, then the built-in forms read the
// bytes; single bytes stay what they are typed as.
TEST(KeyDecoderKeyStrings, ReadBeforeTheBuiltInForms) {
    const KeyEvent up{0x48, 0, 0}, home{0x47, 0, 0}, f1{0x3B, 0, 0}, shiftF1{0x54, 0, S};
    const std::vector<KeyString> strings = {
        {"\x1b" "A", up}, {"\x1bH", home}, {"\x1bHX", f1}, {"\x1b[1;2P", shiftF1},
        {"\x08", up},  // a single byte: ignored
    };
    struct StringCase {
        const char* what;
        std::string bytes;
        std::vector<KeyEvent> events;
    };
    const StringCase cases[] = {
        {"a VT52 arrow, not Alt+A", "\x1b" "A", {up}},
        {"the longest string", "\x1bHX", {f1}},
        {"the shorter one when the longer does not follow", "\x1bHz", {home, {0x2C, 'z', 0}}},
        {"an xterm form the table also has", "\x1b[1;2P", {shiftF1}},
        {"the built-in forms for the rest", "\x1b[B\x1bOP", {{0x50, 0, 0}, f1}},
        {"Alt+letter where no string begins so", "\x1bx", {{0x2D, 0, kBiosAlt}}},
        {"a single byte stays Backspace", "\x08", {{0x0E, 0x08, 0}}},
    };
    for (const StringCase& c : cases) {
        for (bool byteByByte : {false, true}) {
            KeyDecoder d;
            d.SetKeyStrings(strings);
            uint64_t now = 1000;
            EXPECT_EQ(FeedAndDrain(d, c.bytes, byteByByte, now), c.events)
                << c.what << (byteByByte ? " (byte by byte)" : "");
        }
    }
    // "\x1bH" may still grow into "\x1bHX": Home only once the wait has passed.
    KeyDecoder d;
    d.SetKeyStrings(strings);
    d.Feed(reinterpret_cast<const uint8_t*>("\x1bH"), 2, 1000);
    KeyEvent e;
    EXPECT_FALSE(d.Next(1000 + d.EscapeTimeoutMs() - 1, &e));
    ASSERT_TRUE(d.Next(1000 + d.EscapeTimeoutMs(), &e));
    EXPECT_EQ(e, home);
}

TEST(KeyDecoderTimeout, EscdelayGivesTheTimeoutOrTheDefault) {
    const uint64_t kDefault = KeyDecoder::kDefaultEscapeTimeoutMs;
    const std::pair<const char*, uint64_t> cases[] = {
        {nullptr, kDefault}, {"", kDefault},    {"25", 25},          {"0", 0},
        {"250", 250},        {"010", 10},       {"10000", 10000},    {"10001", kDefault},
        {"1000000", kDefault}, {"99999999999999999999999", kDefault}, {"-5", kDefault},
        {"+5", kDefault},    {" 25", kDefault}, {"25 ", kDefault},   {"25ms", kDefault},
        {"0x20", kDefault},  {"abc", kDefault}, {"2.5", kDefault},
    };
    for (const auto& [text, ms] : cases)
        EXPECT_EQ(EscapeTimeoutFrom(text), ms) << (text ? text : "(unset)");
}

// A lone ESC waits the timeout set, not the default: an arrow split after its ESC by less than
// it stays one key, and ESC alone is ESC once it has passed. With 0 an ESC is taken at once, and
// a sequence that came in one read is still one key.
TEST(KeyDecoderTimeout, TheTimeoutIsASetting) {
    for (uint64_t timeout : {20, 100, 400}) {
        SCOPED_TRACE("timeout " + std::to_string(timeout));
        KeyDecoder d;
        d.SetEscapeTimeout(timeout);
        KeyEvent e;
        Feed(d, "\x1b", 1000);
        EXPECT_FALSE(d.Next(1000 + timeout - 1, &e));
        EXPECT_EQ(d.MsUntilTimeout(1000), int64_t(timeout));
        Feed(d, "[B", 1000 + timeout - 1);
        ASSERT_TRUE(d.Next(1000 + timeout - 1, &e));
        EXPECT_EQ(e, (KeyEvent{0x50, 0, 0})) << "the split arrow is Down";
        Feed(d, "\x1b", 2000);
        EXPECT_FALSE(d.Next(2000 + timeout - 1, &e));
        ASSERT_TRUE(d.Next(2000 + timeout, &e));
        EXPECT_EQ(e, (KeyEvent{0x01, 0x1B, 0}));
    }
    KeyDecoder d;
    d.SetEscapeTimeout(0);
    KeyEvent e;
    Feed(d, "\x1b", 1000);
    ASSERT_TRUE(d.Next(1000, &e));
    EXPECT_EQ(e, (KeyEvent{0x01, 0x1B, 0}));
    Feed(d, "\x1b[B", 1000);
    ASSERT_TRUE(d.Next(1000, &e));
    EXPECT_EQ(e, (KeyEvent{0x50, 0, 0}));
}

TEST(KeyDecoderTimeout, LoneEscapeIsEscapeOnceTheTimeoutPasses) {
    KeyDecoder d;
    KeyEvent e;
    EXPECT_EQ(d.MsUntilTimeout(1000), -1);
    Feed(d, "\x1b", 1000);
    EXPECT_FALSE(d.Next(1000, &e));
    EXPECT_FALSE(d.Next(1000 + KeyDecoder::kDefaultEscapeTimeoutMs - 1, &e));
    EXPECT_EQ(d.MsUntilTimeout(1010), int64_t(KeyDecoder::kDefaultEscapeTimeoutMs) - 10);
    ASSERT_TRUE(d.Next(1000 + KeyDecoder::kDefaultEscapeTimeoutMs, &e));
    EXPECT_EQ(e, (KeyEvent{0x01, 0x1B, 0}));
    EXPECT_FALSE(d.Next(5000, &e));
}

TEST(KeyDecoderTimeout, EachByteRestartsTheWait) {
    KeyDecoder d;
    KeyEvent e;
    Feed(d, "\x1b", 0);
    Feed(d, "[", 30);
    EXPECT_FALSE(d.Next(60, &e));  // 60 ms after the ESC, but only 30 after the '['
    Feed(d, "B", 60);
    ASSERT_TRUE(d.Next(60, &e));
    EXPECT_EQ(e, (KeyEvent{0x50, 0, 0}));
}

TEST(KeyDecoderTimeout, UnfinishedSequenceFallsApartIntoTypedKeys) {
    KeyDecoder d;
    Feed(d, "\x1b[1;", 0);
    std::vector<KeyEvent> events;
    KeyEvent e;
    while (d.Next(KeyDecoder::kDefaultEscapeTimeoutMs, &e)) events.push_back(e);
    std::vector<KeyEvent> want = {{0x01, 0x1B, 0}, {0x1A, '[', 0}, {0x02, '1', 0}, {0x27, ';', 0}};
    EXPECT_EQ(events, want);
}

TEST(KeyDecoderTimeout, EscapeTwiceIsTwoEscapes) {
    KeyDecoder d;
    KeyEvent e;
    Feed(d, "\x1b\x1b", 0);
    ASSERT_TRUE(d.Next(0, &e));
    EXPECT_EQ(e.character, 0x1B);
    EXPECT_FALSE(d.Next(0, &e));
    ASSERT_TRUE(d.Next(KeyDecoder::kDefaultEscapeTimeoutMs, &e));
    EXPECT_EQ(e.character, 0x1B);
}

// The line probe's answer comes in among the keys: it is handed over apart, the keys around it
// stay keys, in their order, whether the bytes come in one read or one at a time.
struct ReportCase {
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> events;
    int column;  // the row-2 report handed over, or -1 for none
};

const ReportCase kReportCases[] = {
    {"the answer alone, narrow", "\x1b[2;2R", {}, 2},
    {"the answer alone, wide", "\x1b[2;3R", {}, 3},
    {"keys before and after", "a\x1b[B\x1b[2;3R\rz",
     {{0x1E, 'a', 0}, {0x50, 0, 0}, {0x1C, 0x0D, 0}, {0x2C, 'z', 0}}, 3},
    {"a report for another row: no answer", "\x1b[7;2Rz", {{0x2C, 'z', 0}}, -1},
    {"row 1 reads as Shift+F3, no answer", "\x1b[1;2R", {{0x56, 0, S}}, -1},
    {"two answers: the later one", "\x1b[2;2Rq\x1b[2;3R", {{0x10, 'q', 0}}, 3},
};

TEST(KeyDecoderCursorReport, AnswerIsHandedOverAndKeysKeepTheirOrder) {
    for (bool byteByByte : {false, true}) {
        for (const ReportCase& c : kReportCases) {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", one byte per read" : ""));
            KeyDecoder d;
            uint64_t now = 0;
            std::vector<KeyEvent> events = FeedAndDrain(d, c.bytes, byteByByte, now);
            EXPECT_EQ(events, c.events) << Printable(c.bytes);
            int column = -1;
            if (!d.TakeRow2Report(&column)) column = -1;
            EXPECT_EQ(column, c.column) << Printable(c.bytes);
            EXPECT_FALSE(d.TakeRow2Report(&column)) << "handed over once";
        }
    }
}

}  // namespace
}  // namespace zq::term
