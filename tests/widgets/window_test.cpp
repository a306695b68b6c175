// Windows on the scripted machine: fitting on the screen, frames, saving and restoring what a
// window covers, the texts written into it, and running out of memory while opening one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/draw.h"
#include "widgets/window.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

// Each test starts on a freshly set up screen filled with a pattern, so a cell that a window fails
// to give back, or touches without need, differs from what a dump took earlier.
class WindowTest : public ScriptedTest {
protected:
    WindowTest() {
        SetUpScreen();
        machine.FillPattern();
    }
    // Interior row r of the window, as text between the frames.
    std::string Interior(const Window* w, int r) {
        // The frame takes one cell at either side, so the interior spans right - left - 1 columns:
        // a window from 10 to 21 gives the ten columns 11 to 20.
        return machine.TextAt(w->left + 1, w->top + 1 + r, w->right - w->left - 1);
    }
};

TEST_F(WindowTest, FittingMovesTheWindowOntoTheScreenAndOffTheLastRow) {
    // Fitting shifts a window without changing its size: 70 to 89 is 20 columns, so on 80 columns
    // it becomes 60 to 79. Rows 20 to 26 move up by three to end at 23, because row 24 stays free.
    struct { int16_t l, t, r, b; int16_t left, top, right, bottom; } cases[] = {
        {70, 5, 89, 9, 60, 5, 79, 9},
        {0, 20, 10, 26, 0, 17, 10, 23},
        {-3, -2, 10, 4, 0, 0, 13, 6},
        {89, 9, 70, 5, 60, 5, 79, 9},    // corners in the wrong order
        {10, 26, 0, 20, 0, 17, 10, 23},
    };
    for (const auto& c : cases) {
        machine.FillPattern();
        // Taken after the pattern is drawn and before the window opens, so that any write to the
        // reserved last row shows up.
        const std::string lastRow = machine.RowText(24);
        Window* w = OpenWindow(c.l, c.t, c.r, c.b, WINDOW_SAVE, FRAME_DOUBLE, 0x1E);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "-" << c.r << "," << c.b);
        EXPECT_EQ(w->left, c.left);
        EXPECT_EQ(w->top, c.top);
        EXPECT_EQ(w->right, c.right);
        EXPECT_EQ(w->bottom, c.bottom);
        EXPECT_EQ(machine.CharAt(c.left, c.top), BoxCharacter(BOX_DOUBLE_TOP_LEFT));
        EXPECT_EQ(machine.CharAt(c.right, c.bottom), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
        EXPECT_EQ(machine.AttrAt(c.right, c.bottom), 0x1E);
        EXPECT_EQ(machine.RowText(24), lastRow);
        CloseWindow(w);
    }
    // A window opened with OpenWindow owns heap storage, and CloseWindow must have released it for
    // all the cases by now.
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

TEST_F(WindowTest, ClosingPutsBackEveryCellWhateverWasDrawnInside) {
    const std::string before = machine.Dump();
    Window* outer = OpenWindow(5, 3, 40, 12, WINDOW_SAVE, FRAME_SINGLE, 0x17);
    ASSERT_NE(outer, nullptr);
    ClearWindow(0x20, outer);
    const char* list[] = {"one", "two", nullptr};
    WindowList(1, ALIGN_CENTRE, 0x21, list, outer);
    const std::string withOuter = machine.Dump();
    // Overlaps the outer window in columns 30 to 40 and rows 8 to 12, so its saved block holds
    // parts of the outer window. That is why the two must close in reverse order of opening.
    Window* inner = OpenWindow(30, 8, 60, 14, WINDOW_SAVE, FRAME_DOUBLE, 0x4F);
    ASSERT_NE(inner, nullptr);
    WindowText(0, 0, 0x4E, "inner", inner);
    // Changes attributes through screen coordinates, past the window functions. Closing must still
    // undo it, since it puts back saved cells rather than reversing what was drawn.
    XorAttributes(31, 9, 59, 9, 0x70);
    CloseWindow(inner);
    EXPECT_EQ(machine.Dump(), withOuter);
    CloseWindow(outer);
    EXPECT_EQ(machine.Dump(), before);
    EXPECT_EQ(machine.LiveBlocks(), 0);
    EXPECT_EQ(machine.BadReleases(), 0);
}

// A window whose edges cut double-byte characters leaves blanks in their uncovered halves, and
// gives them back whole when it closes; a second window over the same cut as well.
TEST_F(WindowTest, CharactersCutByTheEdgesComeBackWhole) {
    machine.EnableVirtualBuffer(0x9000);
    // The constructor set up the screen before the virtual buffer was enabled, so both setup and
    // pattern are repeated here.
    SetUpScreen();
    machine.FillPattern();
    std::string row;
    for (int i = 0; i < 20; ++i) row += "\x83\x41";  // ア in columns 0-1, 2-3 ... 38-39
    for (int16_t r = 2; r <= 6; ++r) PutField(0, r, 0x17, 40, row.c_str());
    const std::string before = machine.Dump();
    // Characters start on even columns, so the left edge at 5 cuts the one in 4-5 and the right
    // edge at 14 cuts the one in 14-15. Columns 4 and 15 lie outside the window yet have to
    // change.
    Window* outer = OpenWindow(5, 3, 14, 5, WINDOW_SAVE, FRAME_DOUBLE, 0x1F);
    ASSERT_NE(outer, nullptr);
    for (int16_t r = 3; r <= 5; ++r) {
        EXPECT_EQ(machine.TextAt(2, r, 3), "\x83\x41 ") << "column 4 left of the frame, " << r;
        EXPECT_EQ(machine.TextAt(15, r, 3), " \x83\x41") << "column 15 right of it, " << r;
        // The blank replaces the character half but keeps the colour of the row it stands in.
        EXPECT_EQ(machine.AttrAt(4, r), 0x17);
    }
    EXPECT_EQ(machine.TextAt(2, 2, 16), row.substr(2, 16)) << "the rows above stay whole";
    const std::string withOuter = machine.Dump();
    // On rows 4 and 5 the cut halves are already blanks left by the outer window, while row 6 is
    // cut here for the first time. Closing must bring back blanks on the former and whole
    // characters on the latter.
    Window* inner = OpenWindow(5, 4, 14, 6, WINDOW_SAVE, FRAME_SINGLE, 0x4F);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(machine.TextAt(2, 6, 3), "\x83\x41 ");
    CloseWindow(inner);
    EXPECT_EQ(machine.Dump(), withOuter);
    CloseWindow(outer);
    EXPECT_EQ(machine.Dump(), before);
}

TEST_F(WindowTest, FrameKindsDrawBorderOrInterior) {
    const std::string before = machine.Dump();
    Window record;
    // The size is given in bytes and the block holds 16-bit words, hence the halving. One block
    // serves two placements in turn because the first is restored before the second saves into it.
    std::vector<uint16_t> block(WindowBlockBytes(6, 4) / 2);

    PlaceWindow(10, 2, 15, 5, WINDOW_SAVE, FRAME_BLANK, 0x30, block.data(), &record);
    EXPECT_EQ(machine.TextAt(11, 3, 4), "    ");
    EXPECT_EQ(machine.AttrAt(14, 4), 0x30);
    EXPECT_NE(machine.AttrAt(10, 3), 0x30) << "the border keeps what was there";
    EXPECT_NE(machine.AttrAt(15, 2), 0x30);
    RestoreWindow(&record);
    EXPECT_EQ(machine.Dump(), before);

    // Read after the restore, so this is the pattern's character and not a blank from the previous
    // frame kind.
    const uint8_t inside = machine.CharAt(12, 3);
    PlaceWindow(10, 2, 15, 5, WINDOW_SAVE, FRAME_SINGLE, 0x30, block.data(), &record);
    EXPECT_EQ(machine.CharAt(10, 2), BoxCharacter(BOX_SINGLE_TOP_LEFT));
    EXPECT_EQ(machine.CharAt(15, 4), BoxCharacter(BOX_SINGLE_VERTICAL));
    EXPECT_EQ(machine.CharAt(12, 3), inside) << "the interior keeps what was there";
    RestoreWindow(&record);
    EXPECT_EQ(machine.Dump(), before);

    PlaceWindow(10, 2, 15, 5, 0, FRAME_DOUBLE, 0x30, nullptr, &record);
    RestoreWindow(&record);  // nothing was saved, so nothing comes back
    EXPECT_EQ(machine.CharAt(10, 2), BoxCharacter(BOX_DOUBLE_TOP_LEFT));
}

TEST_F(WindowTest, CallerBlockOfTheStatedSizeIsEnough) {
    const uint16_t guard = 0xA5A5;
    // Four guard words follow the stated size; a save that runs past its room would overwrite
    // them.
    std::vector<uint16_t> block(WindowBlockBytes(20, 5) / 2 + 4, guard);
    Window record;
    Window* w = PlaceWindow(70, 5, 89, 9, WINDOW_SAVE, FRAME_DOUBLE, 0x1E, block.data(), &record);
    EXPECT_EQ(w, &record);
    EXPECT_EQ(w->savedBlock, block.data());
    for (size_t i = WindowBlockBytes(20, 5) / 2; i < block.size(); ++i) EXPECT_EQ(block[i], guard);
    // With both the block and the record supplied by the caller, placing a window needs no heap.
    EXPECT_EQ(machine.Allocations(), 0);
}

TEST_F(WindowTest, TextStartsAtItsColumnAndFillsTheRowToTheFrame) {
    Window* w = OpenWindow(10, 5, 21, 8, WINDOW_SAVE, FRAME_DOUBLE, 0x1E);  // 10 wide inside
    ASSERT_NE(w, nullptr);
    struct { int16_t column; const char* text; const char* row; } cases[] = {
        {0, "abc", "abc       "},
        {4, "abc", "....abc   "},
        {-3, "abcde", "de        "},        // the head is dropped
        {2, "", "..        "},             // blanks from the column on
        {6, "abcdefgh", "......abcd"},      // cut at the frame
        {8, "a\x82\xa0", "........a "},     // a double-byte character that does not fit
    };
    for (const auto& c : cases) {
        // Dots mark the cells a write leaves alone, which tells them apart from cells it blanks.
        WindowText(0, 1, 0x1E, "..........", w);
        WindowText(c.column, 1, 0x2F, c.text, w);
        EXPECT_EQ(Interior(w, 1), c.row) << c.column << " " << c.text;
    }
    EXPECT_EQ(machine.CharAt(21, 7), BoxCharacter(BOX_DOUBLE_VERTICAL));

    WindowText(0, 1, 0x1E, "..........", w);
    machine.ClearRecords();
    // Five characters starting at column -5 end just before column 0, so no part of the text is
    // visible. Compare column -3, where "de" remains and the row is blanked after it.
    WindowText(-5, 1, 0x2F, "abcde", w);
    EXPECT_EQ(Interior(w, 1), "..........") << "nothing at all, not even blanks";
    EXPECT_TRUE(machine.UpdateCalls().empty());
    CloseWindow(w);
}

TEST_F(WindowTest, ListAlignsEachTextAndBlanksTheRestOfItsRow) {
    Window* w = OpenWindow(0, 0, 9, 5, WINDOW_SAVE, FRAME_DOUBLE, 0x1E);  // 8 wide inside
    ASSERT_NE(w, nullptr);
    const char* list[] = {"ab", "abcdefgh", "abcdefghij", "abc", nullptr};
    ClearWindow(0x1E, w);  // a row is written from its text's column on
    // Right alignment puts "ab" at column 8 - 2 = 6. For the ten-character text the column is 8 -
    // 10 = -2, which drops "ab" from its head.
    WindowList(0, ALIGN_RIGHT, 0x1E, list, w);
    EXPECT_EQ(Interior(w, 0), "      ab");
    EXPECT_EQ(Interior(w, 1), "abcdefgh");
    EXPECT_EQ(Interior(w, 2), "cdefghij");  // too long: loses its head
    ClearWindow(0x1E, w);
    // Centring halves the spare cells and rounds down: "abc" leaves 8 - 3 = 5, so it starts at
    // column 2 with three blanks after it.
    WindowList(0, ALIGN_CENTRE, 0x1E, list, w);
    EXPECT_EQ(Interior(w, 0), "   ab   ");
    EXPECT_EQ(Interior(w, 2), "abcdefgh");  // too long: keeps its head
    EXPECT_EQ(Interior(w, 3), "  abc   ");  // the odd blank goes right
    WindowList(1, 7, 0x1E, list, w);        // unknown alignments are left
    EXPECT_EQ(Interior(w, 1), "ab      ");
    CloseWindow(w);
}

TEST_F(WindowTest, ClearingAWindowWithoutInteriorWritesNothing) {
    // Columns 10 and 11 are both frame, leaving 11 - 10 - 1 = 0 columns inside; the flat window
    // likewise has no rows between 5 and 6.
    Window* narrow = OpenWindow(10, 5, 11, 10, WINDOW_SAVE, FRAME_DOUBLE, 0x1E);
    Window* flat = OpenWindow(20, 5, 30, 6, WINDOW_SAVE, FRAME_DOUBLE, 0x1E);
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(flat, nullptr);
    const std::string before = machine.Dump();
    machine.ClearRecords();
    ClearWindow(0x70, narrow);
    ClearWindow(0x70, flat);
    EXPECT_EQ(machine.Dump(), before);
    EXPECT_TRUE(machine.UpdateCalls().empty());
    CloseWindow(flat);
    CloseWindow(narrow);
}

TEST_F(WindowTest, LackOfMemoryIsReportedOnceAndLeavesNothingAllocated) {
    int boxes = 0;
    // The error box is gone again by the time OpenWindow returns, so it is looked for at the
    // moment it reads a key.
    machine.OnKeyRead([&] { boxes += machine.TextAt(37, 11, 5) == "ERROR"; });
    for (int allocations : {0, 1}) {  // no record; a record but no block
        SCOPED_TRACE(allocations);
        boxes = 0;
        machine.FailAllocationsAfter(allocations);
        // The box waits for a key before it closes. Exactly one is queued, so an empty queue
        // afterwards shows that it was consumed.
        machine.PushKey(' ');
        const std::string before = machine.Dump();
        EXPECT_EQ(OpenWindow(0, 0, 20, 5, WINDOW_SAVE, FRAME_DOUBLE, 0x1E), nullptr);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(machine.KeysLeft(), 0u);
        EXPECT_EQ(machine.Dump(), before);
        // In the second pass the record was allocated before the block failed, so OpenWindow has
        // to release it itself.
        EXPECT_EQ(machine.LiveBlocks(), 0);
        EXPECT_EQ(machine.BadReleases(), 0);
    }
}

}  // namespace
}  // namespace zq
