// zqcust in a pseudo-terminal under libvterm, as a reader of English and a new user meet it:
// /LE and a locale without Japanese turn every text of the program's own English, a
// configuration without colours still draws windows that can be read, -h prints the usage and
// a file that cannot be read says where and why on standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

// ANSI palette numbers of the BIOS colours used here (red and blue swap places).
constexpr int kBlack = 0, kBlue = 4, kWhite = 7, kBrightWhite = 15;

class EnglishEndToEnd : public ExampleCopyTest<> {
protected:
    EnglishEndToEnd() : ExampleCopyTest("zqcust-english-e2e") {}

    // The cells of the screen that are neither ASCII nor a line character, and every '?': a
    // Japanese text, or one the terminal's codeset could not show, leaves one of them.
    static std::string Foreign(const PtyProgram& p, int rows, int columns) {
        std::string found;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const std::string t = p.screen.Cell(r, c).text;
                if (t.empty()) continue;  // the right half of a wide glyph
                const uint8_t b0 = uint8_t(t[0]), b1 = t.size() > 1 ? uint8_t(t[1]) : 0;
                const bool ascii = t.size() == 1 && b0 < 0x80 && b0 != '?';
                const bool line = t.size() == 3 && b0 == 0xE2 && (b1 == 0x94 || b1 == 0x95);
                if (!ascii && !line)
                    found += "[" + t + "] at " + std::to_string(r) + "," + std::to_string(c) + " ";
            }
        return found;
    }

    // `n` cells of a row from `column` on, as text.
    static std::string CellsText(const PtyProgram& p, int row, int column, int n) {
        std::string text;
        for (int c = column; c < column + n; ++c) text += p.screen.Cell(row, c).text;
        return text;
    }
};

// Each way to English: the main menu, the option page and the colour page (list and preview)
// show English only, with every item's hot key still working.
TEST_F(EnglishEndToEnd, MainMenuOptionPageAndColourListInEnglish) {
    struct {
        const char* name;
        std::vector<std::string> environment;
        bool englishSwitch;
    } cases[] = {
        {"/LE in a UTF-8 locale", {"TERM=xterm-256color", "LC_ALL=C.UTF-8"}, true},
        {"the C locale (a plain display)", {"TERM=xterm-256color", "LC_ALL=C"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram p(25, 80);
        std::vector<std::string> arguments = {config.string()};
        if (c.englishSwitch) arguments.insert(arguments.begin(), "/LE");
        ASSERT_NO_FATAL_FAILURE(StartToMenu(p, c.environment, arguments));
        const char* items[] = {" F Function keys      ", " M Menu               ",
                               " O Options            ", " C Display colours    ",
                               " S Save               ", " Q Quit               "};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(CellsText(p, 9 + i, 29, 22), items[i]) << i;
        EXPECT_EQ(Foreign(p, 25, 80), "") << p.screen.Text();

        p.Type("o");
        ASSERT_TRUE(p.WaitForScreenText("Option")) << p.screen.Text();
        for (const char* row : {"Filer          C:\\TOOLS\\FILER.EXE", "CRT watch time 300",
                                "Directory name Lower case", "Half-width spc Forbidden",
                                "On exit        Confirm"})
            EXPECT_TRUE(p.WaitForScreenText(row)) << row << "\n" << p.screen.Text();
        EXPECT_EQ(Foreign(p, 25, 80), "") << p.screen.Text();
        p.Type("d");  // the directory-name row's hot key opens its choice
        EXPECT_TRUE(p.WaitForScreenText("Dir. name")) << p.screen.Text();
        EXPECT_TRUE(p.WaitForScreenText("  Upper   ")) << p.screen.Text();
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForTextGone("Dir. name")) << p.screen.Text();
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForTextGone("Filer")) << p.screen.Text();

        p.Type("c");
        ASSERT_TRUE(p.WaitForText(0, "Color")) << p.screen.Text();
        EXPECT_TRUE(p.WaitForText(1, "Function keys")) << p.screen.Text();
        EXPECT_TRUE(p.WaitForText(22, "Source cursor attr.")) << p.screen.Text();
        EXPECT_TRUE(p.WaitForText(23, "Function keys")) << "the preview's own labels";
        EXPECT_TRUE(p.WaitForText(3, "Guide line in CHDIR mode      ")) << p.screen.Text();
        EXPECT_EQ(Foreign(p, 25, 80), "") << p.screen.Text();
        p.Type("\r");  // the picker's help line
        EXPECT_TRUE(p.WaitForScreenText("Arrows pick a colour")) << p.screen.Text();
        EXPECT_EQ(Foreign(p, 25, 80), "") << p.screen.Text();
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForTextGone("Arrows pick a colour")) << p.screen.Text();
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForTextGone("Color")) << p.screen.Text();
        ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
    }
}

// A configuration without colours: the lists, dialogs and fields are drawn in the example's
// colours, while the preview shows the configured black on black and Save writes the colours
// as they are.
TEST_F(EnglishEndToEnd, EmptyConfigurationDrawsWindowsThatCanBeRead) {
    std::ofstream(config, std::ios::binary | std::ios::trunc).flush();
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    // The menu: frame bright white on blue, items white on blue, the bar blue on white.
    EXPECT_EQ(p.screen.Cell(8, 28).foreground, kBrightWhite);
    EXPECT_EQ(p.screen.Cell(8, 28).background, kBlue);
    EXPECT_EQ(p.screen.Cell(10, 30).foreground, kWhite);
    EXPECT_EQ(p.screen.Cell(10, 30).background, kBlue);
    EXPECT_EQ(p.screen.Cell(9, 30).foreground, kBlue) << "the bar";
    EXPECT_EQ(p.screen.Cell(9, 30).background, kWhite);

    p.Type("o\r");  // the filer's entry: its field black on white
    ASSERT_TRUE(p.WaitForScreenText("組込みマクロ一覧")) << p.screen.Text();
    const std::string text = p.screen.Text();
    int fieldRow = -1;
    for (int r = 0; r < 25 && fieldRow < 0; ++r)
        if (p.screen.RowText(r).find("ファイラー") != std::string::npos &&
            p.screen.Cell(r, 0).text == "│")
            fieldRow = r + 1;
    ASSERT_GT(fieldRow, 0) << text;
    EXPECT_EQ(p.screen.Cell(fieldRow, 2).background, kWhite) << text;
    EXPECT_EQ(p.screen.Cell(fieldRow, 2).foreground, kBlack);
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("組込みマクロ一覧")) << p.screen.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("ファイラー")) << p.screen.Text();

    p.Type("c");
    ASSERT_TRUE(p.WaitForText(0, "Color")) << p.screen.Text();
    EXPECT_TRUE(p.WaitForText(1, "ファンクションキー")) << p.screen.Text();
    EXPECT_EQ(p.screen.Cell(1, 4).background, kWhite) << "the list's bar on the first colour";
    EXPECT_EQ(p.screen.Cell(2, 4).foreground, kWhite) << "the list's items";
    EXPECT_EQ(p.screen.Cell(2, 4).background, kBlue);
    for (int column : {38, 40, 60, 77}) {  // the preview's function-key row: 00h as configured
        EXPECT_EQ(p.screen.Cell(23, column).foreground, kBlack) << column;
        EXPECT_EQ(p.screen.Cell(23, column).background, kBlack) << column;
    }
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Color")) << p.screen.Text();

    p.Type("s");
    ASSERT_TRUE(p.WaitForScreenText("セーブファイル名?")) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForTextGone("セーブファイル名?")) << p.screen.Text();
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
    const std::string saved = ReadFile(config);
    for (const char* line : {"a_bp\t$00\r\n", "a_kp\t$00\r\n", "a_ca\t$00\r\n", "a_dn\t$00\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
}

// Start-up's own lines: -h prints the usage as --help does; a file that cannot be read gives
// its two lines and where and why, all on standard error, and nothing on standard output.
TEST_F(EnglishEndToEnd, StartUpLinesSayWhatAndWhere) {
    const std::string bad = (dir / "bad.cfg").string();
    std::ofstream(bad, std::ios::binary) << "# colours\r\na_pf $07\r\na_PF $07\r\n";
    const std::string errors = (dir / "stderr.txt").string();
    struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string output, error;
    } cases[] = {
        {"-h", {"-h"}, 0, "", ""},
        {"a line with an unknown key", {bad}, 1, "",
         "config err\na_PF $07\n" + bad + ":3: unknown key \"a_PF\"\n"},
        {"a file that is not there", {(dir / "none.cfg").string()}, 1, "",
         "config err\nCan't open " + (dir / "none.cfg").string() + "\n" +
             (dir / "none.cfg").string() + ": cannot be opened: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram p(25, 80);
        const std::string stty = p.Stty();
        p.inChild = [&] {
            int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            close(fd);
        };
        p.Start(kProgram, {"TERM=xterm-256color", "LC_ALL=C.UTF-8"}, c.arguments);
        int status = p.WaitForExit();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        if (c.status == 0) {
            EXPECT_EQ(p.output.rfind("Usage: zqcust [/LE] [FILE]\r\n", 0), 0u) << p.output;
            EXPECT_NE(p.output.find("-h, --help"), std::string::npos);
        } else {
            EXPECT_EQ(p.output, c.output);
        }
        EXPECT_EQ(ReadFile(errors), c.error);
        EXPECT_EQ(p.output.find('\x1b'), std::string::npos) << "the terminal is left alone";
        EXPECT_EQ(p.Stty(), stty);
    }
}

}  // namespace
}  // namespace zq::testing
