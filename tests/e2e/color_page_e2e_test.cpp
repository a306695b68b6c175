// The colour page of zqcust in a pseudo-terminal under libvterm, on a copy of the example
// configuration: each step of the picker shows its candidate in the preview's cells in the
// terminal's own colours at once, ESC puts them back, Enter keeps the colour, and leaving the
// page gives back the screen that was under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

// ANSI palette numbers of the BIOS colours used here (red and blue swap places).
constexpr int kBlack = 0, kRed = 1, kMagenta = 5, kCyan = 6;

// The right half of a wide glyph shows in the left half's colours; the emulator keeps whatever
// colours it last had, so only the left half's count.
bool RightHalf(const ScreenCell& cell) { return cell.text.empty(); }

// Every cell's glyph and colours, for comparing whole screens.
std::vector<std::string> Cells(const PtyProgram& p, int rows, int columns) {
    std::vector<std::string> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            ScreenCell cell = p.screen.Cell(r, c);
            cells.push_back(RightHalf(cell) ? "" : cell.text + "/" +
                                                       std::to_string(cell.foreground) + "/" +
                                                       std::to_string(cell.background));
        }
    return cells;
}

class ColorPageEndToEnd : public ExampleCopyTest<> {
protected:
    ColorPageEndToEnd() : ExampleCopyTest("zqcust-color-e2e") {}

    // True once all 40 cells of the preview's function-key row (row 23, columns 38-77) show
    // the colours.
    static bool FunctionKeyRowIs(PtyProgram& p, int foreground, int background) {
        return p.WaitFor([&] {
            for (int c = 38; c <= 77; ++c) {
                ScreenCell cell = p.screen.Cell(23, c);
                if (RightHalf(cell)) continue;
                if (cell.foreground != foreground || cell.background != background) return false;
            }
            return true;
        });
    }
};

TEST_F(ColorPageEndToEnd, EachPickerStepShowsInThePreviewEscPutsItBackAndLeavingGivesTheScreenBack) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "the menu drawn whole";
    const std::vector<std::string> menu = Cells(p, 25, 80);

    p.Type("c");
    ASSERT_TRUE(p.WaitForText(0, "Color")) << p.screen.Text();
    ASSERT_TRUE(p.WaitForText(23, "ファンクションキー")) << p.screen.Text();
    EXPECT_TRUE(p.WaitForText(1, "CHDIRモード時のガイドライン")) << p.screen.Text();
    // a_pf $30: black on cyan.
    EXPECT_TRUE(FunctionKeyRowIs(p, kBlack, kCyan)) << p.screen.Text();

    p.Type("\r");  // the first colour, the function keys
    ASSERT_TRUE(p.WaitForText(3, "012345678 abcdfghi")) << p.screen.Text();
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cell(3, 6).background == kCyan; }));
    // Each step shows its candidate in the sample and in the preview at once: Right steps the
    // background from cyan (3) to red (4), Right again to magenta (5), Left back to red.
    const struct {
        const char* key;
        int background;
    } steps[] = {{"\x1b[C", kRed}, {"\x1b[C", kMagenta}, {"\x1b[D", kRed}};
    for (const auto& step : steps) {
        p.Type(step.key);
        EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cell(3, 6).background == step.background; }))
            << "the sample shows the candidate";
        EXPECT_TRUE(FunctionKeyRowIs(p, kBlack, step.background)) << "and so does the preview";
    }
    p.Type("\x1b");  // ESC: the colour and the preview as they were
    EXPECT_TRUE(FunctionKeyRowIs(p, kBlack, kCyan)) << p.screen.Text();
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.RowText(3).find("012345678") == std::string::npos; }));

    p.Type("\r\x1b[C\r");  // the picker again: one step, kept by Enter
    EXPECT_TRUE(FunctionKeyRowIs(p, kBlack, kRed)) << p.screen.Text();
    EXPECT_EQ(p.screen.Cell(23, 40).text, "フ");

    p.Type("\x1b");  // leaves the page
    ASSERT_TRUE(p.WaitFor([&] { return Cells(p, 25, 80) == menu; })) << p.screen.Text();

    ASSERT_NO_FATAL_FAILURE(QuitDroppingChanges(p));
    EXPECT_EQ(ReadFile(config), original) << "a picked colour is not saved by quitting";
}

// The picker on the first colour lies over the list's rows 1-8: its right frame, column 27,
// covers the first half of イ in slot 2's name (row 3), whose other half shows blank, never as
// its second byte, a C. At every step it shows the candidate as the file writes it and its
// colours' names. ESC gives the list back whole, cell for cell.
TEST_F(ColorPageEndToEnd, ThePickerShowsItsCodeAtEveryStepAndCutsNoCharacterInTwo) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Type("c");
    ASSERT_TRUE(p.WaitForText(3, "CHDIRモード時のガイドライン")) << p.screen.Text();
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver));
    const std::vector<std::string> page = Cells(p, 25, 80);

    p.Type("\r");
    ASSERT_TRUE(p.WaitForText(4, "属性 $30")) << p.screen.Text();
    EXPECT_EQ(p.screen.Cell(3, 27).text, "│");
    EXPECT_EQ(p.screen.Cell(3, 28).text, " ") << p.screen.RowText(3);
    EXPECT_EQ(p.screen.Cell(3, 29).text, "ン");
    EXPECT_EQ(p.screen.RowText(3).find("│C"), std::string::npos) << p.screen.RowText(3);
    EXPECT_NE(p.screen.RowText(5).find("文字 黒"), std::string::npos) << p.screen.Text();
    EXPECT_NE(p.screen.RowText(6).find("背景 水色"), std::string::npos);

    const struct { const char* key; std::string code, fore, back; } steps[] = {
        {"\x1b[C", "$40", "黒", "赤"},         {"\x1b[B", "$41", "青", "赤"},
        {"\x1b[A", "$40", "黒", "赤"},         {"\x1b[A", "$4f", "白", "赤"},
        {"\x1b[A", "$4e", "黄", "赤"},         {"\x1b[D", "$3e", "黄", "水色"},
        {"\x1b[D", "$2e", "黄", "緑"},         {"\x1b[D", "$1e", "黄", "青"},
        {"\x1b[D", "$0e", "黄", "黒"},         {"\x1b[D", "$fe", "黄", "白"},
        {"\x1b[A", "$fd", "明るい紫", "白"},   {"\x1b[D", "$ed", "明るい紫", "黄"},
        {"\x1b[A", "$ec", "明るい赤", "黄"},   {"\x1b[A", "$eb", "明るい水色", "黄"},
        {"\x1b[A", "$ea", "明るい緑", "黄"},   {"\x1b[A", "$e9", "明るい青", "黄"},
        {"\x1b[A", "$e8", "暗い灰色", "黄"},   {"\x1b[A", "$e7", "灰色", "黄"},
        {"\x1b[A", "$e6", "茶", "黄"},         {"\x1b[A", "$e5", "紫", "黄"},
        {"\x1b[A", "$e4", "赤", "黄"},         {"\x1b[A", "$e3", "水色", "黄"},
        {"\x1b[A", "$e2", "緑", "黄"},
    };
    for (const auto& step : steps) {
        p.Type(step.key);
        ASSERT_TRUE(p.WaitForText(4, "属性 " + step.code + " ")) << step.code << "\n"
                                                                 << p.screen.Text();
        EXPECT_NE(p.screen.RowText(5).find("文字 " + step.fore + " "), std::string::npos)
            << step.code << "\n" << p.screen.Text();
        EXPECT_NE(p.screen.RowText(6).find("背景 " + step.back + " "), std::string::npos)
            << step.code << "\n" << p.screen.Text();
        EXPECT_EQ(p.screen.Cell(3, 28).text, " ") << step.code;
    }

    p.Type("\x1b");
    ASSERT_TRUE(p.WaitFor([&] { return Cells(p, 25, 80) == page; })) << p.screen.Text();
    EXPECT_NE(p.screen.RowText(3).find("CHDIRモード時のガイドライン"), std::string::npos);
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva"));
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
    EXPECT_EQ(ReadFile(config), original);
}

}  // namespace
}  // namespace zq::testing
