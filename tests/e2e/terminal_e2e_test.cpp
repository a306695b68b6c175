// The console driver on the terminal machine in a pseudo-terminal under libvterm: the screen it
// draws, the keys it reads, resizing, and the terminal given back after a normal end and after
// SIGTERM and SIGHUP.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

const std::string kDriver = std::string(ZQ_BINARY_DIR) + "/console_driver";
const std::vector<std::string> kUtf8 = {"TERM=xterm-256color", "LC_ALL=ja_JP.UTF-8"};
const std::vector<std::string> kPlain = {"TERM=xterm-256color", "LC_ALL=C", "LANG=C"};

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Starts the driver and waits for its first screen.
void StartDriver(PtyProgram& p, const std::vector<std::string>& environment) {
    p.Start(kDriver, environment);
    ASSERT_TRUE(p.WaitForText(9, "keys:")) << p.screen.Text();
}

TEST(TerminalEndToEnd, DosVScreenKeysAndCleanExit) {
    PtyProgram p(25, 80);
    std::string before = p.Stty();
    StartDriver(p, kUtf8);
    VtermScreen& s = p.screen;
    EXPECT_TRUE(s.altScreen);
    EXPECT_NE(p.Stty(), before);  // raw while the program runs
    EXPECT_TRUE(StartsWith(s.RowText(0), " zq console driver "));
    EXPECT_EQ(s.Cell(0, 1).foreground, 15);  // attribute 1Fh: bright white on blue
    EXPECT_EQ(s.Cell(0, 1).background, 4);
    EXPECT_TRUE(StartsWith(s.RowText(1), "screen 80x25"));
    EXPECT_TRUE(StartsWith(s.RowText(3), "  ┌──")) << s.RowText(3);
    EXPECT_EQ(s.Cell(5, 4).text, "日");
    EXPECT_EQ(s.Cell(5, 4).width, 2);
    EXPECT_EQ(s.Cell(5, 40).text, "│");  // the frame's right side after the double-byte text
    EXPECT_FALSE(s.cursorVisible);

    // F1, Ctrl-C (a plain key with the break flag off), typed kanji, ESC alone.
    p.Type("\x1bOP");
    EXPECT_TRUE(p.WaitForText(9, "000F 0041"));
    p.Type("\x03");
    EXPECT_TRUE(p.WaitForText(9, "1003"));
    p.Type("\xe6\x97\xa5");
    EXPECT_TRUE(p.WaitForText(9, "0093 00FA"));
    p.Type("\x1b");
    EXPECT_TRUE(p.WaitForText(9, "00FA 001B")) << s.RowText(9);

    p.Type("Q");
    int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(s.altScreen);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(p.Stty(), before);
}

TEST(TerminalEndToEnd, PlainLocaleDrawsIbmPcCharacters) {
    PtyProgram p(25, 80);
    StartDriver(p, kPlain);
    EXPECT_TRUE(StartsWith(p.screen.RowText(3), "  ┌──"));
    EXPECT_TRUE(StartsWith(p.screen.RowText(5), "  │ plain text in a frame "));
    p.Type("Q");
    EXPECT_TRUE(WIFEXITED(p.WaitForExit()));
}

// A terminal that draws line characters two columns wide (as some do with East Asian widths)
// answers the probe at the first draw with the cursor two columns on: frames then come in ASCII
// lines, so they stay aligned.
TEST(TerminalEndToEnd, WideLineCharactersFallBackToAsciiFrames) {
    PtyProgram p(25, 80);
    p.rewriteReplies = [](const std::string& reply) {
        return reply == "\x1b[2;2R" ? std::string("\x1b[2;3R") : reply;
    };
    StartDriver(p, kUtf8);
    // The answer comes after the first screen, and the frames are drawn again after it.
    EXPECT_TRUE(p.WaitFor([&] { return StartsWith(p.screen.RowText(3), "  +--"); }))
        << p.screen.RowText(3);
    EXPECT_EQ(p.screen.Cell(5, 2).text, "|");
    EXPECT_EQ(p.screen.Cell(5, 4).text, "日") << "text other than lines is kept";
    p.Type("Q");
    EXPECT_TRUE(WIFEXITED(p.WaitForExit()));
}

// The program's screen takes the terminal's new size and is drawn again in full; the frame,
// wider than the new screen, is cut at its last column and nothing beyond it lands anywhere.
TEST(TerminalEndToEnd, ResizeRedrawsWithinTheNewSize) {
    PtyProgram p(25, 80);
    StartDriver(p, kUtf8);
    p.Resize(10, 30);
    p.screen.Feed("\x1b[2J");  // forget what was shown: only a redraw brings it back
    ASSERT_TRUE(p.WaitForText(1, "screen 30x10")) << p.screen.Text();
    EXPECT_EQ(p.screen.RowText(3), "  ┌───────────────────────────");
    EXPECT_EQ(p.screen.RowText(4), "  │                           ");
    p.Type("\x1bOQ");
    EXPECT_TRUE(p.WaitForText(9, "000F 0042"));
    p.Type("Q");
    EXPECT_TRUE(WIFEXITED(p.WaitForExit()));
}

TEST(TerminalEndToEnd, TerminalIsGivenBackAfterSigtermAndSighup) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        PtyProgram p(25, 80);
        std::string before = p.Stty();
        StartDriver(p, kUtf8);
        ASSERT_TRUE(p.screen.altScreen);
        p.Signal(sig);
        int status = p.WaitForExit();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(p.Stty(), before);
        EXPECT_FALSE(p.screen.altScreen);
        EXPECT_TRUE(p.screen.cursorVisible);
    }
}

}  // namespace
}  // namespace zq::testing
