// zqcust through resizes in a pseudo-terminal under libvterm, on a copy of the example
// configuration: the main menu centred and the banner to the last cell of a larger terminal, the
// size notice on one too small and the first screen again, cell for cell, when it grows back;
// the colour page shrunk and grown back; the command box on 60 columns, narrowed within the
// screen with no piece of its frame on a row where it does not belong; and the way out from
// under the notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

// Every cell's glyph and colours (the right half of a wide glyph as nothing: the emulator keeps
// whatever colours it last had there), for comparing whole screens.
std::vector<std::string> Cells(const PtyProgram& p, int rows, int columns) {
    std::vector<std::string> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const ScreenCell cell = p.screen.Cell(r, c);
            cells.push_back(cell.text.empty() ? "" : cell.text + "/" +
                                                         std::to_string(cell.foreground) + "/" +
                                                         std::to_string(cell.background));
        }
    return cells;
}

// A piece of a frame, as the DOS/V display draws single and double frames alike.
bool IsFrame(const std::string& glyph) {
    return glyph == "│" || glyph == "─" || glyph == "┌" || glyph == "┐" || glyph == "└" ||
           glyph == "┘";
}

class ResizeEndToEnd : public ExampleCopyTest<> {
protected:
    ResizeEndToEnd() : ExampleCopyTest("zqcust-resize-e2e") {}

    // Resizes, forgets what the terminal showed, and waits for a whole new screen that `done`
    // accepts: only a redraw for the new size can bring one back.
    bool ResizeTo(PtyProgram& p, int rows, int columns, const std::function<bool()>& done) {
        p.Resize(rows, columns);
        p.screen.Feed("\x1b[2J");
        return p.WaitFor(done);
    }
    // The same screen as `cells`, once it has settled there.
    static bool ScreenIs(PtyProgram& p, const std::vector<std::string>& cells, int rows,
                         int columns) {
        return p.WaitFor([&] { return Cells(p, rows, columns) == cells; });
    }
};

TEST_F(ResizeEndToEnd, MainMenuCentredOnALargerTerminalAndTheNoticeOnATinyOne) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "the menu drawn whole";
    const std::vector<std::string> first = Cells(p, 25, 80);

    ASSERT_TRUE(ResizeTo(p, 40, 120, [&] { return p.screen.Cell(16, 50).text == "Z"; }))
        << p.screen.Text();
    std::string title;
    for (int c = 48; c < 60; ++c) title += p.screen.Cell(16, c).text;
    EXPECT_EQ(title, "┌─ZQ riva───");
    EXPECT_EQ(p.screen.Cell(16, 48).text, "┌") << "centred: (120 - 24) / 2";
    EXPECT_EQ(p.screen.Cell(23, 71).text, "┘");
    // The banner "zqcust " runs on in reading order to the bottom-right cell: 4799 % 21 = 11.
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.Cell(39, 119).text == "s"; })) << p.screen.Text();
    EXPECT_EQ(p.screen.Cell(39, 118).text, "u");

    // The notice wraps on 20 columns, between Japanese characters.
    ASSERT_TRUE(ResizeTo(p, 6, 20, [&] { return p.screen.RowText(0).find("40x12") == 0; }))
        << p.screen.Text();
    EXPECT_EQ(p.screen.RowText(0), "40x12 が必要 (ESCで ");
    EXPECT_EQ(p.screen.RowText(1), "戻る)               ");
    for (int r = 2; r < 6; ++r) EXPECT_EQ(p.screen.RowText(r), std::string(20, ' ')) << r;
    p.Type("q");  // dropped while the notice shows: the program keeps running
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "done with the q";
    EXPECT_EQ(p.screen.RowText(0), "40x12 が必要 (ESCで ");

    p.Resize(25, 80);
    p.screen.Feed("\x1b[2J");
    EXPECT_TRUE(ScreenIs(p, first, 25, 80)) << p.screen.Text();
    QuitFromMenu(p);
}

TEST_F(ResizeEndToEnd, ColourPageShrunkToSixtyByTwentyAndGrownBack) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Type("c");
    ASSERT_TRUE(p.WaitForText(0, "Color")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "the page drawn whole";
    const std::vector<std::string> first = Cells(p, 25, 80);

    // Centred and shortened to the 19 rows above the last, a mark where more lie below.
    ASSERT_TRUE(ResizeTo(p, 20, 60, [&] { return p.screen.Cell(18, 45).text == "┘"; }))
        << p.screen.Text();
    EXPECT_EQ(p.screen.Cell(0, 14).text, "┌");
    EXPECT_EQ(p.screen.Cell(18, 42).text, "▼") << p.screen.Text();
    ASSERT_TRUE(ResizeTo(p, 25, 60, [&] { return p.screen.Cell(0, 16).text == "C"; }))
        << "centred without the preview: " << p.screen.Text();
    EXPECT_EQ(p.screen.Cell(0, 14).text, "┌");
    EXPECT_EQ(p.screen.Cell(23, 45).text, "┘");
    p.Resize(25, 80);
    p.screen.Feed("\x1b[2J");
    EXPECT_TRUE(ScreenIs(p, first, 25, 80)) << p.screen.Text();

    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva"));
    QuitFromMenu(p);
}

TEST_F(ResizeEndToEnd, CommandBoxOnSixtyColumnsStaysWithinTheScreen) {
    PtyProgram p(25, 60);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Type("f");
    ASSERT_TRUE(p.WaitForScreenText("Function Key"));
    p.Type("\r");  // F01: the label prompt
    ASSERT_TRUE(p.WaitForScreenText("タイトル")) << p.screen.Text();
    p.Type("\r");  // the label as it is: the command box with the macro list
    ASSERT_TRUE(p.WaitForScreenText("組込みマクロ一覧")) << p.screen.Text();
    p.Type(std::string(70, 'x'));
    // The field scrolls with the cursor, which stands after the typed x's in its 56 cells.
    ASSERT_TRUE(p.WaitForScreenText(std::string(55, 'x') + "c>")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "the x's all taken";

    int top = -1;
    for (int r = 0; r < 25 && top < 0; ++r)
        if (p.screen.Cell(r, 0).text == "┌") top = r;
    ASSERT_GE(top, 0) << p.screen.Text();
    const int bottom = top + 13;
    EXPECT_EQ(p.screen.Cell(top, 59).text, "┐") << p.screen.Text();
    EXPECT_EQ(p.screen.Cell(bottom, 0).text, "└");
    EXPECT_EQ(p.screen.Cell(bottom, 59).text, "┘");
    for (int r = 0; r < 25; ++r) {
        // The function-key list keeps its own frame in columns 15-44.
        for (int c = 0; c < 60; ++c) {
            const std::string glyph = p.screen.Cell(r, c).text;
            const bool inBox = r >= top && r <= bottom;
            const bool boxFrame = inBox && (c == 0 || c == 59 || r == top || r == bottom);
            const bool listColumns = !inBox && c >= 15 && c <= 44;
            if (boxFrame) {
                EXPECT_TRUE(IsFrame(glyph)) << "row " << r << " column " << c;
            } else if (!listColumns) {
                EXPECT_FALSE(IsFrame(glyph)) << "row " << r << " column " << c << "\n"
                                                   << p.screen.Text();
            }
        }
    }
    // Cut before the frame, with a cell on either side for the marks of the hidden text.
    EXPECT_EQ(p.screen.RowText(top + 2), "│<" + std::string(55, 'x') + "c>│") << "cut at the frame";

    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("組込みマクロ一覧"));
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva"));
    QuitFromMenu(p);
}

// Shrunk to 30 x 8 under the colour page, the screen shows the notice, which names ESC. Other
// keys stay dropped, but ESC closes the page under it and a second ESC quits, the file as it
// was.
TEST_F(ResizeEndToEnd, OnThirtyByEightTheNoticeNamesEscWhichTakesTheWayOut) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Type("c");
    ASSERT_TRUE(p.WaitForText(0, "Color")) << p.screen.Text();
    ASSERT_TRUE(ResizeTo(p, 8, 30, [&] { return p.screen.RowText(0).find("40x12") == 0; }))
        << p.screen.Text();
    EXPECT_EQ(p.screen.RowText(0), "40x12 が必要 (ESCで戻る)      ");
    for (int r = 1; r < 8; ++r) EXPECT_EQ(p.screen.RowText(r), std::string(30, ' ')) << r;
    p.Type("x\x1b[B\r\x1bOP");  // a letter, Down, Enter and F1: dropped
    p.Type("\x1b");               // the colour page closed; the menu does not fit either
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "the keys all taken";
    EXPECT_EQ(p.screen.RowText(0), "40x12 が必要 (ESCで戻る)      ") << p.screen.Text();
    p.Type("\x1b");
    const int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(config), original);
}

// The quit question on a terminal shrunk to 20 x 3 shows only the notice, yet its Q still quits
// without saving; a Japanese character typed there (ゲ, whose second byte is a Q) does nothing.
TEST_F(ResizeEndToEnd, TheQuitQuestionStillAnswersUnderTheNotice) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Type("o");
    ASSERT_TRUE(p.WaitForScreenText("Option"));
    p.Type(Repeated("\x1b[B", RowsBetween(p.screen.Text(), "ファイラー", "横スクロール")) + "\r");
    ASSERT_TRUE(p.WaitForScreenText("横ｽｸﾛｰﾙ"));
    p.Type("\x1b[B\r");  // OFF: a change
    ASSERT_TRUE(p.WaitForTextGone("横ｽｸﾛｰﾙ"));
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva"));
    p.Type("q");
    ASSERT_TRUE(p.WaitForScreenText("未セーブの変更")) << p.screen.Text();
    ASSERT_TRUE(ResizeTo(p, 3, 20, [&] { return p.screen.RowText(0).find("が必要") == 6; }))
        << p.screen.Text();
    p.Type("ゲ\r");
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "the keys all taken";
    EXPECT_NE(p.screen.RowText(0).find("が必要"), std::string::npos) << "still running";
    p.Type("q");
    const int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(config), original) << "quit without saving";
}

// In the picker, F1 and a resize to 120 x 40 and back give the screen back cell for cell, the
// sample line in the candidate's colour under the help too; closing the help, the picker.
TEST_F(ResizeEndToEnd, ThePickerUnderItsHelpComesBackCellForCell) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Type("c");
    ASSERT_TRUE(p.WaitForText(0, "Color"));
    p.Type("\r\x1b[C");  // the picker, its background stepped to red
    ASSERT_TRUE(p.WaitForText(4, "属性 $40")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    const std::vector<std::string> picker = Cells(p, 25, 80);
    p.Type("\x1bOP");
    ASSERT_TRUE(p.WaitForScreenText("キー操作")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    const std::vector<std::string> help = Cells(p, 25, 80);

    ASSERT_TRUE(ResizeTo(p, 40, 120, [&] {
        return p.screen.Text().find("キー操作") != std::string::npos;
    })) << p.screen.Text();
    EXPECT_TRUE(p.WaitForScreenText("012345678 abcdfghi")) << p.screen.Text();
    p.Resize(25, 80);
    p.screen.Feed("\x1b[2J");
    ASSERT_TRUE(ScreenIs(p, help, 25, 80)) << p.screen.Text();
    EXPECT_NE(p.screen.RowText(3).find("012345678 abcdfghi"), std::string::npos);
    p.Type("x");  // closes the help, and does nothing else
    ASSERT_TRUE(ScreenIs(p, picker, 25, 80)) << p.screen.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("012345678"));
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva"));
    QuitFromMenu(p);
}

}  // namespace
}  // namespace zq::testing
