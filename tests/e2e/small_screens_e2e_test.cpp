// zqcust on the small terminals people use, 40 x 12 and 70 x 20, in a pseudo-terminal under
// libvterm, on a copy of the example configuration: the last function key given a 60-character
// command and saved, the last colour slot picked, a long path edited at its end, the
// changed-on-disk question read whole, and a list shrunk from 80 x 25 with its bar far down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

// Each test drives zqcust with typed bytes and judges it by what the emulated screen shows and
// what the configuration file holds afterwards. The fixture's helpers start the program, edit the
// file behind it, and save and quit; the tests add the keys in between. Nearly every key is
// followed by a wait for its visible effect, since program and test run side by side. All tests
// run once for each size in the list at the end, and the last one begins at 80 x 25 before
// shrinking to it.
const std::string kDown = "\x1b[B", kRight = "\x1b[C", kEnd = "\x1b[F", kF2 = "\x1bOQ";

// Columns come first here, while PtyProgram and Resize take rows first, so the two must be passed
// in swapped order.
struct Size {
    int columns, rows;
};
// GoogleTest finds this by argument lookup and prints a failing parameter as 40x12 instead of raw
// bytes.
void PrintTo(const Size& size, std::ostream* out) { *out << size.columns << "x" << size.rows; }

// Save and Read take the number of rows from GetParam, so they fit only while the terminal has the
// parameter's size.
class SmallScreensEndToEnd : public ExampleCopyTest<::testing::TestWithParam<Size>> {
protected:
    SmallScreensEndToEnd() : ExampleCopyTest("zqcust-small-e2e") {}

    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void Start(PtyProgram& p) {
        p.Start(kProgram, kXtermUtf8, {config.string()});
        ASSERT_TRUE(p.WaitForScreenText("ZQ riva")) << p.screen.Text();
        ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    }
    // S in the main menu and Enter on the offered name: the save's note on the last row.
    void Save(PtyProgram& p) {
        p.Type("s");
        ASSERT_TRUE(p.WaitForScreenText("セーブファイル名?")) << p.screen.Text();
        ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
        p.Type("\r");
        // Rows count from 0, so this is row 11 of 12 or row 19 of 20.
        ASSERT_TRUE(p.WaitForText(GetParam().rows - 1, " セーブしました: ")) << p.screen.Text();
    }
    // ESC from the page to the main menu, the save, the file holding `line`, and the way out.
    void SaveFromPageAndQuit(PtyProgram& p, const std::string& line) {
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForScreenText("ZQ riva"));
        ASSERT_NO_FATAL_FAILURE(Save(p));
        // EXPECT rather than ASSERT: with a wrong file the program is still led to its normal end.
        EXPECT_NE(ReadFile(config).find(line), std::string::npos) << ReadFile(config);
        QuitFromMenu(p);
    }
    // The screen's text without its blanks and frames: what a reader reads, across rows.
    std::string Read(const PtyProgram& p) {
        std::string text;
        for (int r = 0; r < GetParam().rows; ++r) text += p.screen.RowText(r);
        for (const char* frame : {"│", "─", "┌", "┐", "└", "┘", " "}) {
            // The search starts again from the front after each erase and ends when none is left;
            // strlen gives the length in bytes, as a frame character takes three in UTF-8.
            for (size_t at = text.find(frame); at != std::string::npos; at = text.find(frame))
                text.erase(at, std::strlen(frame));
        }
        return text;
    }
    // Expected text must lose its blanks just as Read's does, or a phrase with a space in it would
    // never be found.
    static std::string Unblanked(std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    }
    // The key must open a line after the first one, and that line must end in CR LF; the first
    // such line is replaced.
    void SetLine(const std::string& key, const std::string& line) {
        std::string text = ReadFile(config);
        // The newline in the search ties the key to the start of a line, and the 1 steps over it.
        const size_t at = text.find("\n" + key) + 1;
        text.replace(at, text.find("\r\n", at) - at, line);
        // Binary mode keeps the CR LF pairs as they are, and the temporary stream closes at the
        // end of the statement, so the file is complete on return.
        std::ofstream(config, std::ios::binary) << text;
    }
};

TEST_P(SmallScreensEndToEnd, TheLastFunctionKeyGetsASixtyCharacterCommandAndIsSaved) {
    PtyProgram p(GetParam().rows, GetParam().columns);
    ASSERT_NO_FATAL_FAILURE(Start(p));
    p.Type("f" + kEnd);
    ASSERT_TRUE(p.WaitForScreenText("\\[F10]")) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForScreenText("\\[F10] タイトル")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    p.Type("Last\r");
    ASSERT_TRUE(p.WaitForScreenText("組込みマクロ一覧")) << p.screen.Text();
    // The letters run on with the length: at length 5 an f is added, at 26 an a, up to 60
    // characters. The tail from 30 on is thus distinct text that still fits in 40 columns.
    std::string command = "echo ";
    while (command.size() < 60) command += char('a' + command.size() % 26);
    p.Type(command);
    // The field's end in view, the cursor after it.
    ASSERT_TRUE(p.WaitForScreenText(command.substr(30))) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForTextGone("組込みマクロ一覧")) << p.screen.Text();
    SaveFromPageAndQuit(p, "\\[F10]\tLast;\t" + command + "\r\n");
}

TEST_P(SmallScreensEndToEnd, TheLastColourSlotIsPicked) {
    PtyProgram p(GetParam().rows, GetParam().columns);
    ASSERT_NO_FATAL_FAILURE(Start(p));
    p.Type("c" + kEnd);
    ASSERT_TRUE(p.WaitForScreenText("ソースカーソル属性")) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForScreenText("属性 $22")) << p.screen.Text();
    // Only the high digit, the background, moves: $22 becomes $32 and the foreground stays 2.
    p.Type(kRight);  // the background one step on
    ASSERT_TRUE(p.WaitForScreenText("属性 $32")) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForTextGone("属性 $32")) << p.screen.Text();
    SaveFromPageAndQuit(p, "a_cs\t$32\r\n");
}

TEST_P(SmallScreensEndToEnd, ALongPathIsEditedAtItsEnd) {
    // The pieces grow the path from 8 characters to 13, 19 and so on to 110, and the file name
    // makes it 120, wider than either screen.
    std::string path = "C:\\TOOLS";
    while (path.size() < 110) path += "\\DIR" + std::to_string(path.size());
    path += "\\FILER.EXE";
    // Written before the program starts, so that the long path is what it loads.
    SetLine("ZQFMAN", "ZQFMAN\t" + path);
    PtyProgram p(GetParam().rows, GetParam().columns);
    ASSERT_NO_FATAL_FAILURE(Start(p));
    p.Type("o\r");
    ASSERT_TRUE(p.WaitForScreenText("組込みマクロ一覧")) << p.screen.Text();
    p.Type(kEnd + "X");
    // The field shows the path's end, the mark before it saying that its head is hidden.
    ASSERT_TRUE(p.WaitForScreenText("FILER.EXEX")) << p.screen.Text();
    bool marked = false;
    // rfind at position 0 tests whether the row begins with the frame's side and the mark.
    for (int r = 0; r < GetParam().rows; ++r)
        marked = marked || p.screen.RowText(r).rfind("│<", 0) == 0;
    EXPECT_TRUE(marked) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForTextGone("組込みマクロ一覧")) << p.screen.Text();
    SaveFromPageAndQuit(p, "ZQFMAN\t" + path + "X\r\n");
}

TEST_P(SmallScreensEndToEnd, TheChangedOnDiskQuestionIsReadWhole) {
    PtyProgram p(GetParam().rows, GetParam().columns);
    ASSERT_NO_FATAL_FAILURE(Start(p));
    p.Type("f\r");
    ASSERT_TRUE(p.WaitForScreenText(" [F01] タイトル")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    p.Type("Mine\r");
    ASSERT_TRUE(p.WaitForScreenText("組込みマクロ一覧")) << p.screen.Text();
    p.Type("\r\x1b");
    ASSERT_TRUE(p.WaitForScreenText("ZQ riva"));
    // This has to come after the program has loaded the file and before the save; F01 then differs
    // both in memory and on disk.
    SetLine("[F01]", "[F01]\tTheirs;copy %f");  // both sides changed F01
    p.Type("s");
    ASSERT_TRUE(p.WaitForScreenText("セーブファイル名?")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    // Save is not used here, since this Enter brings up the question instead of the saved note.
    p.Type("\r");
    ASSERT_TRUE(p.WaitForScreenText("変更点")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    // Without frames and blanks, a sentence or path broken over several rows reads as one string.
    const std::string read = Read(p);
    for (const std::string& whole :
         {std::string("読み込み(セーブ)の後でファイルが変更されています."), "[" + config.string() + "]",
          std::string("両方で変更されたキー:[F01]"), std::string("Mマージ"),
          std::string("Tファイルの値"), std::string("O上書き"), std::string("C中止"),
          std::string("F2変更点")})
        EXPECT_NE(read.find(Unblanked(whole)), std::string::npos) << whole << "\n"
                                                                 << p.screen.Text();
    // The answers stay whole: each of them on one row.
    for (const char* answer : {"M マージ", "T ファイルの値", "O 上書き", "C 中止", "F2 変更点"})
        EXPECT_TRUE(p.WaitForScreenText(answer)) << answer << "\n" << p.screen.Text();
    p.Type("c");
    ASSERT_TRUE(p.WaitForTextGone("変更点")) << p.screen.Text();
    // The cancelled save leaves the new title unsaved, so the plain way out does not fit.
    QuitDroppingChanges(p);
}

TEST_P(SmallScreensEndToEnd, AListShrunkFromEightyByTwentyFiveKeepsItsBarFarDownInView) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(Start(p));
    p.Type("f" + kEnd);
    ASSERT_TRUE(p.WaitForScreenText("\\[F10]")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    // Taken only once the program is asleep, so it is the finished screen that the last comparison
    // needs.
    const std::string first = p.screen.Text();
    // rowOf reads this by reference; it must follow each Resize so that only rows the screen has
    // are searched.
    int rows = 25;
    auto rowOf = [&](const std::string& text) {
        for (int r = 0; r < rows; ++r)
            if (p.screen.RowText(r).find(text) != std::string::npos) return r;
        return -1;
    };
    const int rowAt80 = rowOf("\\[F10]");
    const int barBackground = p.screen.Cell(rowAt80, 30).background;

    p.Resize(GetParam().rows, GetParam().columns);
    rows = GetParam().rows;
    // This clears the emulator's picture alone, so whatever is found next was drawn after the
    // resize.
    p.screen.Feed("\x1b[2J");
    ASSERT_TRUE(p.WaitFor([&] { return rowOf("\\[F10]") >= 0; })) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    const int row = rowOf("\\[F10]");
    EXPECT_LT(row, GetParam().rows - 1) << "the screen's last row stays free";
    const int column = int(p.screen.RowText(row).find("\\[F10]"));
    EXPECT_EQ(p.screen.Cell(row, column + 8).background, barBackground) << "the bar on it";
    EXPECT_EQ(rowOf(" [F01]"), -1) << "the list scrolled: its head out of sight";
    EXPECT_NE(Read(p).find("▲"), std::string::npos) << "a mark where more lies above";

    p.Resize(25, 80);
    rows = 25;
    p.screen.Feed("\x1b[2J");
    // Growing back must restore the whole text exactly, the list's scroll position included.
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Text() == first; })) << p.screen.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForScreenText("ZQ riva"));
    QuitFromMenu(p);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallScreensEndToEnd,
                         ::testing::Values(Size{40, 12}, Size{70, 20}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence 40x12 without blanks.
                             return std::to_string(info.param.columns) + "x" +
                                    std::to_string(info.param.rows);
                         });

}  // namespace
}  // namespace zq::testing
