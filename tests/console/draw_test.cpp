// The drawing primitives on the scripted machine: fields with double-byte characters and line
// codes, the refresh each write reports, highlights, saved rectangles, frames and the cursor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/display.h"
#include "console/draw.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

class DrawTest : public ScriptedTest {
protected:
    // Sets up an 80 x 25 screen of the given kind.
    void Screen(DisplayKind kind) {
        // A fresh machine and console state let one test call this several times with different
        // kinds, with no buffer, country or refresh record carried over.
        machine = ScriptedMachine();
        Console() = ConsoleState{};
        if (kind == DISPLAY_PLAIN) machine.SetLeadBytes(ScriptedMachine::LeadBytes::kNone);
        if (kind == DISPLAY_DOSV) machine.EnableVirtualBuffer(0x9000);
        if (kind == DISPLAY_JAPAN_BIOS) machine.SetCountryCode(81);
        SetUpScreen();
        // A failed ASSERT returns from this helper only; the calling test runs on with the wrong
        // display.
        ASSERT_EQ(Display().displayKind, kind);
    }
    std::string Cells(int column, int row, int n) { return machine.TextAt(column, row, n); }
    // Two bytes a cell and 80 cells a row: column 10 of row 3 is cell 250, 500 bytes into the
    // buffer. It holds only for the 80-column screen set up above.
    uint32_t CellAddress(int column, int row) {
        return LinearAddress(Display().videoBuffer) + 2 * (row * 80 + column);
    }
};

TEST_F(DrawTest, FieldWritesExactlyNCellsAndRefreshesThemOnce) {
    Screen(DISPLAY_DOSV);
    struct { const char* text; int16_t n; const char* cells; } cases[] = {
        {"abc", 5, "abc  "},
        {"abcdef", 3, "abc"},
        {"a\x82\xa0", 2, "a "},                 // the double-byte character needs cells 1 and 2
        {"a\x82\xa0", 3, "a\x82\xa0"},
        {"ab\x82", 5, "ab   "},                 // a lone lead byte at the end becomes a blank
        {"", 4, "    "},
    };
    for (const auto& c : cases) {
        // The pattern puts something other than a blank under the field, so that padding which was
        // never written shows up.
        machine.FillPattern();
        machine.ClearRecords();
        // Read before the write, to be compared with the same cell afterwards.
        uint8_t after = machine.CharAt(10 + c.n, 3);
        PutField(10, 3, 0x1234, c.n, c.text);
        EXPECT_EQ(Cells(10, 3, c.n), c.cells) << c.text;
        EXPECT_EQ(machine.AttrAt(10, 3), 0x34) << "only the low byte is an attribute";
        EXPECT_EQ(machine.CharAt(10 + c.n, 3), after) << "nothing past the field";
        ASSERT_EQ(machine.UpdateCalls().size(), 1u);
        EXPECT_EQ(machine.UpdateCalls()[0].linear, CellAddress(10, 3));
        EXPECT_EQ(machine.UpdateCalls()[0].count, c.n);
    }
}

// A write over half of a double-byte character blanks its other half, as a terminal does for a
// wide character; the pairs are read from the row's start, so that a second byte in the lead
// bytes' range (ャ's 83h) is no lead. A plain display has no pairs to cut.
TEST_F(DrawTest, WritingOverHalfACharacterBlanksItsOtherHalf) {
    // "ab", then ャ ア イ ウ in columns 2-9.
    const std::string row = "ab\x83\x83\x83\x41\x83\x43\x83\x45";
    // Columns 2-3, 4-5, 6-7 and 8-9 each hold one character. The two-cell field at column 5 covers
    // the second half of one and the first half of the next, so columns 4 and 7 both turn blank.
    // The frame's top edge, columns 5 to 8, does the same to columns 4 and 9.
    struct {
        const char* what;
        DisplayKind kind;
        // Held as a function because it must run after the case's screen and row are in place.
        std::function<void()> write;
        std::string after;
    } cases[] = {
        {"a cell over a second byte", DISPLAY_DOSV, [] { PutCell(3, 0, 'x', 7); },
         "ab x\x83\x41\x83\x43\x83\x45"},
        {"a cell over a first byte", DISPLAY_DOSV, [] { PutCell(4, 0, 'x', 7); },
         "ab\x83\x83x \x83\x43\x83\x45"},
        {"a field over two halves", DISPLAY_DOSV, [] { PutField(5, 0, 7, 2, "xy"); },
         "ab\x83\x83 xy \x83\x45"},
        {"a field over whole characters", DISPLAY_DOSV, [] { PutField(4, 0, 7, 4, "xyzw"); },
         "ab\x83\x83xyzw\x83\x45"},
        {"a frame's corner", DISPLAY_DOSV, [] { DrawFrame(5, 0, 8, 2, FRAME_SINGLE, 7); },
         "ab\x83\x83 \x01\x06\x06\x02 "},
        {"a plain display", DISPLAY_PLAIN, [] { PutCell(3, 0, 'x', 7); },
         "ab\x83x\x83\x41\x83\x43\x83\x45"},
    };
    for (const auto& c : cases) {
        Screen(c.kind);
        machine.FillPattern();
        // The row is written in 1Eh and the cases write in 7, which tells apart a blank that kept
        // its cell's colour from one that took the writer's.
        PutField(0, 0, 0x1E, 10, row.c_str());
        c.write();
        EXPECT_EQ(Cells(0, 0, 10), c.after) << c.what;
        const size_t blank = c.after.find(' ');
        // Two cases leave no blank: the field over whole characters and the plain display. Where
        // there are two blanks, only the first has its colour checked.
        if (blank != std::string::npos) {
            EXPECT_EQ(machine.AttrAt(int(blank), 0), 0x1E) << c.what << ": the blank's colour";
        }
        // The row ends at column 9, so these cells still show the fill pattern.
        EXPECT_EQ(Cells(10, 0, 3), "+,-") << c.what << ": nothing else";
    }
}

TEST_F(DrawTest, FieldWithBadPositionOrCountDoesNothing) {
    Screen(DISPLAY_DOSV);
    machine.FillPattern();
    std::string before = machine.Dump();
    PutField(-1, 3, 7, 5, "abc");
    PutField(3, -1, 7, 5, "abc");
    PutField(3, 3, 7, 0, "abc");
    PutField(3, 3, 7, -4, "abc");
    EXPECT_EQ(machine.Dump(), before);
    // The records need no clearing first, because setting up the screen refreshes nothing.
    EXPECT_TRUE(machine.UpdateCalls().empty());
}

TEST_F(DrawTest, FieldRunsOnIntoTheNextRow) {
    Screen(DISPLAY_DOSV);
    // Ten cells fit in row 0 and eleven go on at column 0 of row 1. The rows follow each other in
    // the buffer, so one refresh covers both.
    PutField(70, 0, 7, 21, "zqcust zqcust zqcust ");
    EXPECT_EQ(Cells(70, 0, 10), "zqcust zqc");
    EXPECT_EQ(Cells(0, 1, 11), "ust zqcust ");
    ASSERT_EQ(machine.UpdateCalls().size(), 1u);
    EXPECT_EQ(machine.UpdateCalls()[0].count, 21);
}

// A line code is two bytes and fills two cells. The branch and the end put a horizontal in their
// second cell, to join the line that follows, and the vertical puts a blank there. On a plain
// display 86h BEh thus becomes C3h C4h, and 86h A4h becomes B3h and a space.
TEST_F(DrawTest, LineCodesUseTheDisplaysOwnCharacters) {
    struct { DisplayKind kind; const char* branch; const char* end; const char* vertical; } cases[] = {
        {DISPLAY_PLAIN, " \xc3\xc4\xc4\xc4", " \xc0\xc4\xc4\xc4", "\xb3 "},
        {DISPLAY_DOSV, " \x19\x06\x06\x06", " \x03\x06\x06\x06", "\x05 "},
        {DISPLAY_JAPAN_BIOS, " \x0e\x08\x08\x08", " \x0d\x08\x08\x08", "\x09 "},
    };
    for (const auto& c : cases) {
        Screen(c.kind);
        PutField(0, 0, 7, 5, " \x86\xbe\x86\xa2");
        PutField(0, 1, 7, 5, " \x86\xb6\x86\xa2");
        PutField(0, 2, 7, 2, "\x86\xa4");
        EXPECT_EQ(Cells(0, 0, 5), c.branch) << c.kind;
        EXPECT_EQ(Cells(0, 1, 5), c.end) << c.kind;
        EXPECT_EQ(Cells(0, 2, 2), c.vertical) << c.kind;
    }
    // On a plain display other pairs beginning with 86h are two single bytes; elsewhere 86h
    // begins a double-byte character like any lead byte.
    Screen(DISPLAY_PLAIN);
    PutField(0, 0, 7, 3, "\x86\x41z");
    EXPECT_EQ(Cells(0, 0, 3), "\x86\x41z");
    PutField(0, 1, 7, 2, "\x86\xa2");  // a line code that does not fit whole is a blank
    PutField(0, 1, 7, 1, "\x86\xa2");
    // The first write left C4h in both cells. The second had room for one cell only, so it blanked
    // column 0 and left column 1 as it was.
    EXPECT_EQ(Cells(0, 1, 2), " \xc4");
}

TEST_F(DrawTest, XorTwiceRestoresAttributesAndNeverTouchesCharacters) {
    Screen(DISPLAY_DOSV);
    machine.FillPattern();
    std::string before = machine.Dump();
    // Only the low byte, 70h, is applied. The pattern's attribute is row * 16 + column, so column
    // 3 of row 2 goes from 23h to 53h, while column 10, just right of the rectangle, keeps 2Ah.
    XorAttributes(3, 2, 9, 4, 0x7F70);
    EXPECT_EQ(machine.AttrAt(3, 2), uint8_t((2 * 16 + 3) ^ 0x70));
    EXPECT_EQ(machine.AttrAt(10, 2), uint8_t(2 * 16 + 10));
    // The rows of a rectangle narrower than the screen do not touch in the buffer, so each of the
    // three needs its own refresh of 7 cells.
    ASSERT_EQ(machine.UpdateCalls().size(), 3u);  // one per row
    EXPECT_EQ(machine.UpdateCalls()[1].linear, CellAddress(3, 3));
    EXPECT_EQ(machine.UpdateCalls()[1].count, 7);
    XorAttributes(3, 2, 9, 4, 0x70);
    EXPECT_EQ(machine.Dump(), before);
}

TEST_F(DrawTest, SavedRectangleComesBackWhereAsked) {
    Screen(DISPLAY_DOSV);
    machine.FillPattern();
    // The block is 22 words: width and height, then a character word and an attribute word for
    // each of the 6 cells (words 2 to 13), then 8 words on characters cut by the edges, beginning
    // with row 5's left edge. The guard starts at word 22.
    std::vector<uint16_t> block(SavedRectWords(3, 2) + 4, 0xBEEF);  // 44 bytes, then a guard
    EXPECT_EQ(SaveRect(10, 5, 12, 6, block.data()), 1);
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[1], 2);
    EXPECT_EQ(block[2], machine.CharAt(10, 5));
    EXPECT_EQ(block[3], machine.AttrAt(10, 5));
    // The last cell, second row and third column, is cell 5, so its attribute lies at 2 + 2 * 5 +
    // 1 = 13.
    EXPECT_EQ(block[13], machine.AttrAt(12, 6));
    EXPECT_EQ(block[14], 0xFFFF) << "no character crosses the left edge of row 5";
    EXPECT_EQ(block[22], 0xBEEF) << "nothing past the block's 44 bytes";
    EXPECT_TRUE(machine.UpdateCalls().empty());

    std::string before = machine.Dump();
    PutField(10, 5, 0, 3, "xyz");
    PutField(10, 6, 0, 3, "xyz");
    machine.ClearRecords();
    RestoreRect(10, 5, block.data());
    EXPECT_EQ(machine.Dump(), before);
    ASSERT_EQ(machine.UpdateCalls().size(), 2u);
    EXPECT_EQ(machine.UpdateCalls()[1].linear, CellAddress(10, 6));
    EXPECT_EQ(machine.UpdateCalls()[1].count, 3);

    uint8_t c = machine.CharAt(11, 6);
    // The block holds no position and survives a restore, so it can be put back elsewhere: the
    // cell from (11, 6), one right and one down from the corner, lands at (21, 9).
    RestoreRect(20, 8, block.data());
    EXPECT_EQ(machine.CharAt(21, 9), c);
}

TEST_F(DrawTest, FramesDrawBorderCellsOnly) {
    Screen(DISPLAY_PLAIN);
    machine.FillPattern();
    uint8_t inside = machine.CharAt(5, 5);
    DrawFrame(4, 4, 8, 7, FRAME_DOUBLE, 0x1F);
    EXPECT_EQ(Cells(4, 4, 5), "\xc9\xcd\xcd\xcd\xbb");
    EXPECT_EQ(Cells(4, 7, 5), "\xc8\xcd\xcd\xcd\xbc");
    EXPECT_EQ(machine.CharAt(4, 5), 0xBA);
    EXPECT_EQ(machine.CharAt(5, 5), inside);
    // Five columns by four rows have 2 * 5 + 2 * 2 = 14 border cells.
    EXPECT_EQ(machine.UpdateCalls().size(), 14u) << "each frame cell refreshed on its own";

    DrawFrame(0, 10, 1, 11, FRAME_SINGLE, 7);  // two by two: the corners alone
    EXPECT_EQ(Cells(0, 10, 2), "\xda\xbf");
    EXPECT_EQ(Cells(0, 11, 2), "\xc0\xd9");
    // The bottom edge is drawn after the top one, so with both on the same row its corners are the
    // ones that remain.
    DrawFrame(0, 13, 3, 13, FRAME_SINGLE, 7);  // one row: bottom corners over top ones
    EXPECT_EQ(Cells(0, 13, 4), "\xc0\xc4\xc4\xd9");

    std::string before = machine.Dump();
    machine.ClearRecords();
    // A left column beyond the right one draws nothing, and neither do the styles 0 and 4 in the
    // next two calls, whose rectangle is a good one.
    DrawFrame(5, 5, 4, 6, FRAME_BLANK, 7);
    DrawFrame(5, 5, 9, 9, 0, 7);
    DrawFrame(5, 5, 9, 9, 4, 7);
    EXPECT_EQ(machine.Dump(), before);
    EXPECT_TRUE(machine.UpdateCalls().empty());
    // The blank style is still drawn: it writes spaces in the given attribute, unlike the refused
    // calls above.
    DrawFrame(20, 20, 22, 21, FRAME_BLANK, 0x47);
    EXPECT_EQ(Cells(20, 21, 3), "   ");
    EXPECT_EQ(machine.AttrAt(22, 21), 0x47);
}

// DOS/V draws a double frame with the same characters as a single one, while the Japan BIOS
// display has a set for each, shown here side by side.
TEST_F(DrawTest, DoubleFramesPerDisplayKind) {
    Screen(DISPLAY_DOSV);
    DrawFrame(0, 0, 2, 2, FRAME_DOUBLE, 7);
    EXPECT_EQ(Cells(0, 0, 3), "\x01\x06\x02");
    EXPECT_EQ(Cells(0, 2, 3), "\x03\x06\x04");
    Screen(DISPLAY_JAPAN_BIOS);
    DrawFrame(0, 0, 2, 2, FRAME_DOUBLE, 7);
    DrawFrame(3, 0, 5, 2, FRAME_SINGLE, 7);
    EXPECT_EQ(Cells(0, 0, 6), "\x15\x13\x16\x0a\x08\x0b");
    EXPECT_EQ(Cells(0, 1, 6), "\x14 \x14\x09 \x09");
    EXPECT_EQ(Cells(0, 2, 6), "\x18\x13\x17\x0d\x08\x0c");
}

TEST_F(DrawTest, LeadByteTestFollowsTheTable) {
    Screen(DISPLAY_DOSV);
    // These are both ends of the two lead byte ranges, 81h-9Fh and E0h-FCh; the next line takes
    // the bytes just outside them, and zero.
    for (int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_EQ(IsLeadByte(uint8_t(b)), 1) << b;
    for (int b : {0x00, 0x80, 0xA0, 0xDF, 0xFD}) EXPECT_EQ(IsLeadByte(uint8_t(b)), 0) << b;
    Screen(DISPLAY_PLAIN);
    // The plain display is set up with an empty lead byte table, so even 81h is a single byte
    // there.
    EXPECT_EQ(IsLeadByte(0x81), 0);
}

TEST_F(DrawTest, CursorShapeAndPlace) {
    Screen(DISPLAY_DOSV);
    SetCursorVisible(0);
    SetCursorVisible(1);
    // The low byte of 100h is zero, so this shows that the whole value is tested: a test of one
    // byte would hide the cursor.
    SetCursorVisible(0x100);
    // The column comes first and the row second, both counted from 0.
    SetCursorPosition(51, 13);
    EXPECT_EQ(machine.CursorShapes(), (std::vector<uint16_t>{0x2000, 0x0407, 0x0407}));
    ASSERT_EQ(machine.CursorPlaces().size(), 1u);
    EXPECT_EQ(machine.CursorPlaces()[0].page, 0);
    EXPECT_EQ(machine.CursorPlaces()[0].row, 13);
    EXPECT_EQ(machine.CursorPlaces()[0].column, 51);
}

}  // namespace
}  // namespace zq
