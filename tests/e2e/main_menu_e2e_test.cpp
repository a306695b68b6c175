// zqcust itself in a pseudo-terminal under libvterm, on a copy of the example configuration:
// the banner, the main menu's place, the bar, the hot keys, and quitting without writing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

class MainMenuEndToEnd : public ExampleCopyTest<> {
protected:
    MainMenuEndToEnd() : ExampleCopyTest("zqcust-e2e") {}

    // The interior row (9-14) whose cells show the bar: the example's interior is white on
    // blue (17h) and its bar mask 66h makes blue on white.
    static int BarRow(PtyProgram& p) {
        int found = -1;
        for (int r = 9; r <= 14; ++r)
            if (p.screen.Cell(r, 29).background == 7) found = r;
        return found;
    }
    static bool BarOn(PtyProgram& p, int row) {
        return p.WaitFor([&] { return BarRow(p) == row; });
    }
    void ExpectQuitCleanly(PtyProgram& p, const std::string& stty) {
        int status = p.WaitForExit();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_FALSE(p.screen.altScreen);
        EXPECT_TRUE(p.screen.cursorVisible);
        EXPECT_EQ(p.Stty(), stty);
        EXPECT_EQ(ReadFile(config), original) << "quitting never saves";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1)
            << "no other file was written";
    }
};

TEST_F(MainMenuEndToEnd, BannerAndMenuWhereTheyBelong) {
    PtyProgram p(25, 80);
    std::string stty = p.Stty();
    StartToMenu(p, config);
    const std::string unit = "zqcust ";
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            if (r >= 8 && r <= 15 && c >= 28 && c <= 51) continue;
            ASSERT_EQ(p.screen.Cell(r, c).text, std::string(1, unit[(r * 80 + c) % 7]))
                << "row " << r << " column " << c;
        }
    EXPECT_EQ(p.screen.RowText(24).substr(75), "zqcus");
    EXPECT_EQ(p.screen.Cell(8, 28).text, "┌");
    EXPECT_EQ(p.screen.Cell(15, 51).text, "┘");
    EXPECT_EQ(p.screen.Cell(8, 30).text, "Z");
    EXPECT_EQ(p.screen.Cell(8, 29).text, "─");
    EXPECT_EQ(p.screen.Cell(9, 32).text, "フ");
    EXPECT_EQ(p.screen.Cell(14, 30).text, "Q");
    EXPECT_EQ(p.screen.Cell(8, 28).foreground, 15) << "frame in a_bp $1f";
    EXPECT_EQ(p.screen.Cell(8, 28).background, 4);
    EXPECT_EQ(BarRow(p), 9);
    p.Type("\x1b");
    ExpectQuitCleanly(p, stty);
}

TEST_F(MainMenuEndToEnd, BarMovesAndWraps) {
    PtyProgram p(25, 80);
    std::string stty = p.Stty();
    StartToMenu(p, config);
    p.Type("\x1b[A");
    EXPECT_TRUE(BarOn(p, 14)) << "Up on the first item wraps to the last";
    p.Type("\x1b[B");
    EXPECT_TRUE(BarOn(p, 9)) << "Down on the last wraps to the first";
    p.Type("\x1b[B\x1b[B");
    EXPECT_TRUE(BarOn(p, 11));
    p.Type("\x1bOA");  // the cursor-key-mode form of Up
    EXPECT_TRUE(BarOn(p, 10));
    p.Type("q");
    ExpectQuitCleanly(p, stty);
}

// Every item's letter, in either case, runs the item: the menu closes, the item's screen opens
// (ESC leaves it; the save command's dialog writes nothing then), and the menu opens again with
// the bar on the first item. Any other letter or digit leaves the bar where it is.
TEST_F(MainMenuEndToEnd, HotKeysInBothCases) {
    PtyProgram p(25, 80);
    std::string stty = p.Stty();
    StartToMenu(p, config);
    struct { char key; std::string opens; } cases[] = {
        {'f', "Function Key"}, {'F', "Function Key"}, {'m', "Menu"}, {'M', "Menu"},
        {'o', "Option"}, {'O', "Option"}, {'c', "Color"}, {'C', "Color"},
        {'s', "セーブファイル名?"}, {'S', "セーブファイル名?"},
    };
    for (const auto& c : cases) {
        p.Type("\x1b[B");
        ASSERT_TRUE(BarOn(p, 10)) << c.key;
        p.Type(std::string(1, c.key));
        if (!c.opens.empty()) {
            ASSERT_TRUE(p.WaitForScreenText(c.opens)) << c.key << "\n" << p.screen.Text();
            p.Type("\x1b");
            ASSERT_TRUE(p.WaitForTextGone(c.opens)) << c.key << "\n" << p.screen.Text();
        }
        EXPECT_TRUE(BarOn(p, 9)) << c.key;
    }
    p.Type("\x1b[B");
    ASSERT_TRUE(BarOn(p, 10));
    // The Down after them moves the bar on from where they left it: from row 10 only if they
    // did nothing.
    p.Type("xz19A!\x1b[B");
    EXPECT_TRUE(BarOn(p, 11)) << "letters that are no hot key do nothing";
    p.Type("Q");
    ExpectQuitCleanly(p, stty);
}

// A configuration that cannot be loaded: the two lines and the one on standard error are all
// that reaches the terminal (the terminal's own line discipline turns each line feed into
// CR LF), and its settings stay.
TEST_F(MainMenuEndToEnd, ConfigurationErrorLeavesTheTerminalAlone) {
    PtyProgram p(25, 80);
    std::string stty = p.Stty();
    std::string missing = (dir / "missing.cfg").string();
    p.Start(kProgram, kXtermUtf8, {missing});
    int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(p.output, "config err\r\nCan't open " + missing + "\r\n" + missing +
                            ": 開けません: No such file or directory\r\n");
    EXPECT_EQ(p.Stty(), stty);
}

// --help and --version print plain lines and end: no escape sequence reaches the terminal and
// its settings stay as they were.
TEST_F(MainMenuEndToEnd, HelpAndVersionLeaveTheTerminalAlone) {
    struct { std::string argument, start; } cases[] = {
        {"--help", "使い方: zqcust [/LE] [FILE]\r\n"},  // the Japanese locale's
        {"--version", "zqcust "},
    };
    for (const auto& c : cases) {
        PtyProgram p(25, 80);
        std::string stty = p.Stty();
        p.Start(kProgram, kXtermUtf8, {config.string(), c.argument});
        int status = p.WaitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << c.argument;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.argument;
        EXPECT_EQ(p.output.rfind(c.start, 0), 0u) << p.output;
        EXPECT_EQ(p.output.find('\x1b'), std::string::npos) << c.argument;
        EXPECT_FALSE(p.screen.altScreen);
        EXPECT_EQ(p.Stty(), stty);
    }
    EXPECT_EQ(ReadFile(config), original);
}

}  // namespace
}  // namespace zq::testing
