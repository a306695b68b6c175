// Terminfo's own strings as the machine takes them: from the installed entries of the terminals
// zqcust supports and from the test entries (a VT52-addressing xterm, a terminal that needs
// padding): ANSI forms left to the writer, other forms kept; padding as the entry and the line's
// speed ask for it; the key strings, read before the built-in forms, give the keys they name.
#include "platform/terminal/capabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal/key_decoder.h"
#include "tests/support/test_terminfo.h"

namespace zq::term {
namespace {

constexpr uint8_t S = kBiosLeftShift;

class TerminfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string dir = zq::testing::TestTerminfo();
        ASSERT_FALSE(dir.empty()) << "tic could not compile tests/support/test_terminals.ti";
        setenv("TERMINFO", dir.c_str(), 1);
    }
    static Capabilities Of(const char* term, int baud = 0) {
        Capabilities caps;
        EXPECT_TRUE(ReadCapabilitiesOf(term, baud, &caps)) << term;
        return caps;
    }
};

// What the writer and the machine send, terminal by terminal.
TEST_F(TerminfoTest, EachTerminalsOwnStringsOrTheAnsiOnes) {
    struct StringsCase {
        const char* term;
        bool ownCursorAddress;  // cup not the ANSI form
        std::string hide, show, autowrapOff, clear;
        std::string red;  // setaf 1; empty: the SGR forms, made by the writer
        KeyFamily family;
    };
    const StringsCase cases[] = {
        {"xterm-256color", false, "\x1b[?25l", "\x1b[?12l\x1b[?25h", "\x1b[?7l", "\x1b[H\x1b[2J",
         "", KeyFamily::kCommon},
        {"rxvt-unicode", false, "\x1b[?25l", "\x1b[?12l\x1b[?25h", "\x1b[?7l", "\x1b[H\x1b[2J",
         "\x1b[38;5;1m", KeyFamily::kRxvt},
        {"rxvt", false, "\x1b[?25l", "\x1b[?25h", "\x1b[?7l", "\x1b[H\x1b[2J", "",
         KeyFamily::kRxvt},
        {"linux", false, "\x1b[?25l\x1b[?1c", "\x1b[?25h\x1b[?0c", "\x1b[?7l", "\x1b[H\x1b[J", "",
         KeyFamily::kCommon},
        // No rmam in the entry: the ANSI form.
        {"screen", false, "\x1b[?25l", "\x1b[34h\x1b[?25h", "\x1b[?7l", "\x1b[H\x1b[J", "",
         KeyFamily::kCommon},
        // No civis: the ANSI forms; its delays (with XON/XOFF) are not sent.
        {"vt100", true, "\x1b[?25l", "\x1b[?25h", "\x1b[?7l", "\x1b[H\x1b[J", "",
         KeyFamily::kCommon},
        {"zq-vt52-cup", true, "\x1b[?25l", "\x1b[?12l\x1b[?25h", "\x1b[?7l", "\x1bY  \x1b[2J", "",
         KeyFamily::kCommon},
    };
    for (const StringsCase& c : cases) {
        SCOPED_TRACE(c.term);
        const Capabilities caps = Of(c.term);
        EXPECT_TRUE(caps.cursorAddressing);
        EXPECT_EQ(!caps.cursorAddress.empty(), c.ownCursorAddress) << caps.cursorAddress;
        EXPECT_EQ(caps.hideCursor, c.hide);
        EXPECT_EQ(caps.showCursor, c.show);
        EXPECT_EQ(caps.autowrapOff, c.autowrapOff);
        EXPECT_EQ(caps.clearScreen, c.clear);
        EXPECT_EQ(caps.foreground.size() > 1 ? caps.foreground[1] : "", c.red);
        EXPECT_EQ(caps.foreground.size(), caps.background.size());
        EXPECT_EQ(caps.keyFamily, c.family);
    }
}

TEST_F(TerminfoTest, CursorAddressInTheTerminalsOwnForm) {
    const Capabilities vt52 = Of("zq-vt52-cup");
    std::string out;
    AppendCursorAddress(vt52.cursorAddress, 1, 0, out);
    EXPECT_EQ(out, "\x1bY! ");
    out.clear();
    AppendCursorAddress(vt52.cursorAddress, 24, 79, out);
    EXPECT_EQ(out, std::string("\x1bY") + char(32 + 24) + char(32 + 79));
    // vt100's cup carries a delay, which a terminal with XON/XOFF is not given.
    const Capabilities vt100 = Of("vt100", 9600);
    out.clear();
    AppendCursorAddress(vt100.cursorAddress, 11, 22, out);
    EXPECT_EQ(out, "\x1b[12;23H");
}

// Padding is sent, as NULs, where the entry asks for it: a mandatory delay always, another only
// from the entry's padding speed on; as many as the delay takes at the line's speed (ten bits a
// character): 20 ms at 9600 baud are 19.
TEST_F(TerminfoTest, PaddingAsTheEntryAndTheSpeedAskForIt) {
    auto pads = [](const std::string& s, const std::string& sequence) {
        if (s.compare(0, sequence.size(), sequence) != 0) return -1;
        for (size_t i = sequence.size(); i < s.size(); ++i)
            if (s[i] != '\0') return -1;
        return int(s.size() - sequence.size());
    };
    struct PaddingCase {
        int baud;
        int clearPads, movePads;  // clear: $<20> from 9600 baud on; cup: $<5/>
    };
    for (const PaddingCase& c : {PaddingCase{0, 0, 0}, PaddingCase{2400, 0, 1},
                                 PaddingCase{9600, 19, 4}, PaddingCase{38400, 76, 19}}) {
        SCOPED_TRACE(std::to_string(c.baud) + " baud");
        const Capabilities caps = Of("zq-padded", c.baud);
        EXPECT_EQ(pads(caps.clearScreen, "\x1b[H\x1b[2J"), c.clearPads);
        std::string move;
        AppendCursorAddress(caps.cursorAddress, 0, 0, move);
        EXPECT_EQ(pads(move, "\x1b[1;1H"), c.movePads);
    }
}

// Every key string of every supported terminal's entry decodes to the key it names once the
// decoder has the entry's strings; Home and End (scan codes 47h and 4Fh, no character) in every
// form any of them sends. The VT52 keys, which the built-in forms would take for Alt+letter,
// are arrows and function keys on the terminal whose entry says so.
TEST_F(TerminfoTest, KeyStringsGiveTheKeysTheyName) {
    const char* const terms[] = {"xterm-256color", "xterm", "rxvt-unicode", "rxvt", "linux",
                                 "vt220", "vt100", "screen", "tmux-256color", "zq-vt52-cup"};
    for (const char* term : terms) {
        SCOPED_TRACE(term);
        const Capabilities caps = Of(term);
        EXPECT_FALSE(caps.keys.empty());
        for (const KeyString& k : caps.keys) {
            KeyDecoder d;
            d.SetFamily(caps.keyFamily);
            d.SetKeyStrings(caps.keys);
            d.Feed(reinterpret_cast<const uint8_t*>(k.bytes.data()), k.bytes.size(), 0);
            KeyEvent e;
            ASSERT_TRUE(d.Next(0, &e)) << ::testing::PrintToString(k.bytes);
            EXPECT_EQ(e, k.event) << ::testing::PrintToString(k.bytes);
            EXPECT_FALSE(d.Next(d.EscapeTimeoutMs(), &e)) << "one key";
        }
    }
    struct HomeEnd {
        const char* term;
        std::string bytes;
        KeyEvent event;
    };
    const HomeEnd homeEnd[] = {
        {"xterm-256color", "\x1bOH", {0x47, 0, 0}},  {"xterm-256color", "\x1bOF", {0x4F, 0, 0}},
        {"xterm-256color", "\x1b[H", {0x47, 0, 0}},  {"xterm-256color", "\x1b[F", {0x4F, 0, 0}},
        {"xterm-256color", "\x1b[1;2H", {0x47, 0, S}},
        {"xterm-256color", "\x1b[1;2F", {0x4F, 0, S}},
        {"rxvt-unicode", "\x1b[7~", {0x47, 0, 0}},   {"rxvt-unicode", "\x1b[8~", {0x4F, 0, 0}},
        {"rxvt-unicode", "\x1b[7$", {0x47, 0, S}},   {"rxvt-unicode", "\x1b[8$", {0x4F, 0, S}},
        {"linux", "\x1b[1~", {0x47, 0, 0}},          {"linux", "\x1b[4~", {0x4F, 0, 0}},
        {"screen", "\x1b[1~", {0x47, 0, 0}},         {"screen", "\x1b[4~", {0x4F, 0, 0}},
        {"tmux-256color", "\x1b[1~", {0x47, 0, 0}},  {"tmux-256color", "\x1b[4~", {0x4F, 0, 0}},
        {"zq-vt52-cup", "\x1bH", {0x47, 0, 0}},      {"zq-vt52-cup", "\x1bOF", {0x4F, 0, 0}},
        {"zq-vt52-cup", "\x1b" "A", {0x48, 0, 0}},   {"zq-vt52-cup", "\x1bP", {0x3B, 0, 0}},
    };
    for (const HomeEnd& h : homeEnd) {
        const Capabilities caps = Of(h.term);
        KeyDecoder d;
        d.SetFamily(caps.keyFamily);
        d.SetKeyStrings(caps.keys);
        d.Feed(reinterpret_cast<const uint8_t*>(h.bytes.data()), h.bytes.size(), 0);
        KeyEvent e;
        ASSERT_TRUE(d.Next(0, &e)) << h.term << " " << ::testing::PrintToString(h.bytes);
        EXPECT_EQ(e, h.event) << h.term << " " << ::testing::PrintToString(h.bytes);
    }
}

}  // namespace
}  // namespace zq::term
