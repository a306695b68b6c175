// The stand-ins of standard-output lines: which bytes pass and which show as \xHH, in UTF-8,
// ASCII, 8-bit and Japanese codesets.
#include "platform/terminal/visible_text.h"

#include "platform/visible_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace zq::term {
namespace {

TEST(VisibleText, ControlBytesBecomeStandIns) {
    const Codeset utf8 = Codeset::kUtf8, ascii = Codeset::kAscii, latin = Codeset::kEightBit;
    struct { std::string in; Codeset codeset; std::string out; } cases[] = {
        {"plain text, C:\\ZQ\\zq.cfg", utf8, "plain text, C:\\ZQ\\zq.cfg"},
        {"a\tb", utf8, "a\tb"},
        // A title change, a bell and a screen clear, as a hostile line holds them.
        {"\x1b]2;owned\x07\x1b[2J", utf8, "\\x1b]2;owned\\x07\\x1b[2J"},
        {std::string("\0\r\n\x1f\x7f", 5), latin, "\\x00\\x0d\\x0a\\x1f\\x7f"},
        // Well-formed UTF-8 passes, its C1 controls do not.
        {"\xe6\x97\xa5 \xc2\xa0 \xf0\x9f\x98\x80", utf8, "\xe6\x97\xa5 \xc2\xa0 \xf0\x9f\x98\x80"},
        {"\xc2\x9b" "31m \xc2\x80", utf8, "\\xc2\\x9b31m \\xc2\\x80"},
        // Bytes no character is made of: raw C1, Shift-JIS, overlong and cut-off forms.
        {"\x9b" "2J", utf8, "\\x9b2J"},
        {"\x83R\x83s\x81[", utf8, "\\x83R\\x83s\\x81["},
        {"\xc0\xaf \xe0\x80\x80 \xed\xa0\x80 \xe6\x97", utf8,
         "\\xc0\\xaf \\xe0\\x80\\x80 \\xed\\xa0\\x80 \\xe6\\x97"},
        {"\x9b\xe6\x97\xa5", ascii, "\\x9b\\xe6\\x97\\xa5"},
        // A locale whose own characters use those bytes keeps them; an 8-bit one keeps all but
        // its C1 controls (9Bh is CSI there).
        {"\x83R\x9b", Codeset::kShiftJis, "\x83R\x9b"},
        {"\xc6\xfc\x8e\xb1", Codeset::kEucJp, "\xc6\xfc\x8e\xb1"},
        {"caf\xe9 \xa0\xff \x9b" "2J \x85", latin, "caf\xe9 \xa0\xff \\x9b2J \\x85"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VisibleText(c.in.data(), c.in.size(), c.codeset), c.out) << c.in;
    }
}

// The codeset-free form, for text whose characters are whole: only the controls change, every
// byte from 80h on stays.
TEST(VisibleText, ControlBytesShownLeavesCharacters) {
    struct { std::string in, out; } cases[] = {
        {"\x1b]2;owned\x07 a\tb", "\\x1b]2;owned\\x07 a\tb"},
        {std::string("\0\r\n\x7f", 4), "\\x00\\x0d\\x0a\\x7f"},
        {"\xe6\x97\xa5 \x83R \x9b C:\\zq", "\xe6\x97\xa5 \x83R \x9b C:\\zq"},
    };
    for (const auto& c : cases) EXPECT_EQ(ControlBytesShown(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zq::term
