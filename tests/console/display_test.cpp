// Display detection, the DOS/V mode table, set-up and restore, and the refresh call's address.
#include <gtest/gtest.h>

#include "console/display.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

using LeadBytes = ScriptedMachine::LeadBytes;

// Each test starts from the fixture's scripted machine; those that loop over cases replace the
// machine and clear the console state themselves.
class DisplayTest : public ScriptedTest {};

// The cases pin the order of the questions. An empty or failing lead byte table settles on a plain
// display even with mode 8, a virtual buffer and country 81 present. Mode 8 or 0Eh comes next and
// gives DOS/V with the buffer left at B800h, although mode 8's case offers one at A000h. Then a
// virtual buffer away from B800h counts, and the country code decides only what is left.
TEST_F(DisplayTest, DetectionFollowsLeadBytesModeBufferAndCountry) {
    struct Case {
        const char* what;
        LeadBytes lead;
        uint8_t mode;
        int virtualSegment;  // -1: the BIOS has no virtual buffer
        int country;         // -1: the BIOS has no country call
        DisplayKind kind;
        uint16_t bufferSegment;
    } cases[] = {
        {"empty table beats everything", LeadBytes::kNone, 8, 0xA000, 81, DISPLAY_PLAIN, 0xB800},
        {"failing table call", LeadBytes::kCallFails, 3, 0xA000, 81, DISPLAY_PLAIN, 0xB800},
        {"mode 8", LeadBytes::kTable, 8, 0xA000, 1, DISPLAY_DOSV, 0xB800},
        {"mode 0Eh", LeadBytes::kTable, 0x0E, -1, 1, DISPLAY_DOSV, 0xB800},
        {"virtual buffer moved", LeadBytes::kTable, 3, 0x9000, 1, DISPLAY_DOSV, 0x9000},
        {"Japan BIOS", LeadBytes::kTable, 3, -1, 81, DISPLAY_JAPAN_BIOS, 0xB800},
        {"other country", LeadBytes::kTable, 3, -1, 1, DISPLAY_PLAIN, 0xB800},
        {"no country call", LeadBytes::kTable, 3, -1, -1, DISPLAY_PLAIN, 0xB800},
        {"virtual buffer at B800h", LeadBytes::kTable, 3, 0xB800, 81, DISPLAY_JAPAN_BIOS, 0xB800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A virtual buffer or country left from the case before would answer for this one, and so
        // could a buffer segment still held in the console state.
        machine = ScriptedMachine();
        Console() = ConsoleState{};
        if (c.lead == LeadBytes::kTable) machine.UseJapaneseLeadBytes();
        else machine.SetLeadBytes(c.lead);
        machine.SetVideoModeValue(c.mode);
        if (c.virtualSegment >= 0) machine.EnableVirtualBuffer(uint16_t(c.virtualSegment));
        if (c.country >= 0) machine.SetCountryCode(uint8_t(c.country));
        else machine.NoCountryCall();
        EXPECT_EQ(DetectDisplay(), c.kind);
        EXPECT_EQ(Display().videoBuffer.segment, c.bufferSegment);
        // By now the first run has stored its buffer segment, 9000h in the moved case, and that
        // must not sway the second.
        EXPECT_EQ(DetectDisplay(), c.kind) << "a second run gives the same answer";
        EXPECT_TRUE(machine.ModeSets().empty());
    }
}

// A mode that is already the right one, such as 70h, is still set once; modes outside the listed
// families, 12h and 07h, fall back to 03h.
TEST_F(DisplayTest, DosVModeTable) {
    struct { uint8_t found, set; } cases[] = {
        {0x71, 0x70}, {0x70, 0x70}, {0x82, 0x83}, {0x84, 0x83}, {0x86, 0x85}, {0x85, 0x85},
        {0x8C, 0x8B}, {0x8B, 0x8B}, {0x12, 0x03}, {0x07, 0x03},
    };
    for (const auto& c : cases) {
        machine = ScriptedMachine();
        Console() = ConsoleState{};
        // The moved buffer alone makes this DOS/V, whatever mode the case starts in.
        machine.EnableVirtualBuffer(0x9000);
        machine.SetVideoModeValue(c.found);
        SetUpDisplay();
        ASSERT_EQ(machine.ModeSets().size(), 1u) << int(c.found);
        EXPECT_EQ(machine.ModeSets()[0], c.set) << int(c.found);
        // With 71h found and 70h set, 71h is what must be remembered, since the restore below
        // works from it.
        EXPECT_EQ(Display().savedVideoMode, c.found);
        RestoreDisplay();
        EXPECT_EQ(machine.ModeSets().back(), c.found) << "restore sets the mode found";
    }
}

TEST_F(DisplayTest, ModeIsSwitchedOnlyOnDosVAndNotFromMode3) {
    machine.EnableVirtualBuffer(0x9000);
    SetUpDisplay();  // DOS/V in mode 3
    EXPECT_TRUE(machine.ModeSets().empty());
    // On the old machine the virtual buffer would still decide for DOS/V, and mode 12h would then
    // be switched to 03h.
    machine = ScriptedMachine();
    Console() = ConsoleState{};
    machine.SetCountryCode(81);
    machine.SetVideoModeValue(0x12);
    SetUpDisplay();  // Japan BIOS
    EXPECT_EQ(Display().displayKind, DISPLAY_JAPAN_BIOS);
    EXPECT_TRUE(machine.ModeSets().empty());
    RestoreDisplay();  // even where set-up switched nothing
    EXPECT_EQ(machine.ModeSets(), std::vector<uint8_t>{0x12});
}

TEST_F(DisplayTest, SetUpReadsSizeAfterTheSwitchAndClearsExactlyTheScreen) {
    machine.EnableVirtualBuffer(0x9000);
    machine.SetVideoModeValue(0x71);
    // Rows are given as the number of the last row, columns as a count. Reading the size before
    // the switch would give 30 by 100 instead of the 25 by 80 of mode 70h.
    machine.SetBiosScreen(29, 100);
    machine.SetModeScreen(0x70, 24, 80);
    SetUpDisplay();
    EXPECT_EQ(Display().screenRows, 25);
    EXPECT_EQ(Display().screenColumns, 80);
    machine.ClearRecords();
    // Poison the buffer, then set up again from mode 70h (no switch): every cell cleared.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) machine.SetCell(c, r, 'x', 0x1F);
    // DOS/V in mode 3 needs no mode set, so the blanks found below come from the set-up's own
    // clear.
    machine.SetVideoModeValue(3);
    SetUpDisplay();
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            ASSERT_EQ(machine.CharAt(c, r), ' ');
            ASSERT_EQ(machine.AttrAt(c, r), 0x00);
        }
    // A cell is two bytes and 25 x 80 is 2000 cells, so this is the first byte after the 4000 of
    // the screen; a clear one cell too long would change it.
    uint32_t end = LinearAddress(Display().videoBuffer) + 2 * 2000;
    EXPECT_EQ(machine.RawByte(end), ScriptedMachine::kUntouched);
    EXPECT_TRUE(machine.UpdateCalls().empty()) << "the clear refreshes nothing";
}

TEST_F(DisplayTest, RefreshAddressesTheCellInTheBuffer) {
    machine.EnableVirtualBuffer(0x9000);
    SetUpScreen();
    // 21 cells from column 70 run 11 cells into row 1, yet they go out as one call with its count
    // in cells, not bytes. Its address is 90000h + 140 = 9008Ch.
    RefreshCells(70, 0, 21);
    RefreshCells(5, 24, 1);
    ASSERT_EQ(machine.UpdateCalls().size(), 2u);
    EXPECT_EQ(machine.UpdateCalls()[0].linear, 0x90000u + 2 * 70);
    EXPECT_EQ(machine.UpdateCalls()[0].count, 21);
    EXPECT_EQ(machine.UpdateCalls()[1].linear, 0x90000u + 2 * (24 * 80 + 5));
}

}  // namespace
}  // namespace zq
