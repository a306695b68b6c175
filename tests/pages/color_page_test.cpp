// The colour page on the scripted machine: stepping a colour, the picker's box, keys and stored
// word, the page's list beside the preview and what it puts back, small screens, and the main
// menu's C item.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/language.h"
#include "errors/texts.h"
#include "pages/color_page.h"
#include "tests/support/bios_keys.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

// FillPattern's character at a cell.
uint8_t PatternChar(int column, int row) { return uint8_t('!' + (row * 7 + column) % 90); }

const std::string kSample = " 012345678 abcdfghi ";
const std::string kHelp = "\x83J\x81[\x83\\\x83\x8b\x83L\x81[\x82\xc5\x90" "F\x91I\x91\xf0";

TEST(StepColor, CursorKeysWalkEachHalfAndWrap) {
    struct { uint16_t color; uint8_t key; uint16_t result; } cases[] = {
        {0x07, KEY_RIGHT, 0x17}, {0x17, KEY_UP, 0x16}, {0x16, KEY_LEFT, 0x06},
        {0x06, KEY_LEFT, 0xF6}, {0xF6, KEY_DOWN, 0xF7},
        // Each half wraps between 0 and 15 and leaves the other half alone.
        {0x30, KEY_UP, 0x3F}, {0x3F, KEY_DOWN, 0x30}, {0xF5, KEY_RIGHT, 0x05},
        {0x05, KEY_LEFT, 0xF5}, {0x00, KEY_UP, 0x0F}, {0xFF, KEY_RIGHT, 0x0F},
        // Other codes change nothing but the dropped high byte.
        {0x012C, 0x00, 0x2C}, {0xFF2C, KEY_ENTER, 0x2C}, {0x012C, KEY_FUNCTION, 0x2C},
        {0x2C, 'a', 0x2C}, {0x2C, '5', 0x2C}, {0x2C, 0x01, 0x2C}, {0x2C, 0x06, 0x2C},
        {0x8001, KEY_DOWN, 0x02},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepColor(c.color, c.key), c.result)
            << std::hex << "colour " << c.color << " key " << int(c.key);
    }
    uint16_t d = 0x07;
    for (int i = 0; i < 10; ++i) d = StepColor(d, KEY_DOWN);
    EXPECT_EQ(d, 0x01) << "ten steps of the foreground wrap past 15";
}

TEST(ColorNameTable, SlotOrderWithTheLongestNameAtSlotTwo) {
    for (int i = 0; i < kColorSlots; ++i) {
        EXPECT_EQ(kColorNameTable[i].slot, i) << i;
        for (int japanese : {1, 0}) {
            const std::string name = ProgramTextIn(kColorNameTable[i].name, japanese);
            EXPECT_EQ(name.size() == 30, i == 2) << i << " " << name;
            EXPECT_LE(name.size(), i == 2 ? 30u : 20u) << i << " " << name;
        }
    }
    EXPECT_EQ(std::string(ProgramTextIn(kColorNameTable[2].name, 1)).substr(0, 5), "CHDIR");
    EXPECT_EQ(kColorNameTable[kColorSlots].slot, -1);
    EXPECT_EQ(kColorNameTable[kColorSlots].name, kTextCount);
}

class ColorPageTest : public ScriptedTest {
protected:
    ColorPageTest() { Screen(25, 80); }
    void Screen(int rows, int columns) {
        machine.SetBiosScreen(uint8_t(rows - 1), uint8_t(columns));
        SetUpScreen();
        machine.FillPattern();
        pattern = machine.Dump();
        Config().colors[a_bp] = 0x1F;
        Config().colors[a_kp] = 0x17;
        Config().colors[a_ca] = 0x66;
        Config().colors[a_tr] = 0x08;
    }
    void Push(const std::vector<BiosKey>& keys) { PushKeys(machine, keys); }
    bool DoubleBox(int left, int top, int right, int bottom) const {
        return machine.CharAt(left, top) == BoxCharacter(BOX_DOUBLE_TOP_LEFT) &&
               machine.CharAt(right, top) == BoxCharacter(BOX_DOUBLE_TOP_RIGHT) &&
               machine.CharAt(left, bottom) == BoxCharacter(BOX_DOUBLE_BOTTOM_LEFT) &&
               machine.CharAt(right, bottom) == BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT);
    }
    std::string pattern;
};

// Slot 2's 30-byte name makes the box 34 columns wide, every other name 24 (the sample's 20
// and the frame), in English as in Japanese; the name, the sample in the word's colour, the
// word as the file writes it, its two colours' names and the help line inside.
TEST_F(ColorPageTest, PickerBoxFitsItsName) {
    for (int16_t language : {1, 0}) {
        SetLanguage(language);
        for (int i = 0; i < kColorSlots; ++i) {
            SCOPED_TRACE(std::to_string(i) + (language ? " Japanese" : " English"));
            const int width = i == 2 ? 34 : 24;
            uint16_t word = 0x4E;
            machine.PushProbe([&] {
                EXPECT_TRUE(DoubleBox(3, 5, 3 + width - 1, 12));
                EXPECT_NE(machine.CharAt(3 + width, 5), BoxCharacter(BOX_DOUBLE_TOP_RIGHT));
                const std::string name = ProgramText(kColorNameTable[i].name);
                EXPECT_EQ(machine.TextAt(5, 6, int(name.size())), name);
                EXPECT_EQ(machine.TextAt(5, 7, 20), kSample);
                EXPECT_EQ(machine.AttrAt(5, 7), 0x4E);
                EXPECT_EQ(machine.AttrAt(24, 7), 0x4E);
                EXPECT_EQ(machine.AttrAt(4, 7), 0x17) << "the interior around the sample";
                EXPECT_EQ(machine.AttrAt(25, 7), 0x17);
                EXPECT_EQ(machine.TextAt(5, 8, 13), language ? "\x91\xae\x90\xab $4e     "
                                                             : "Attribute $4e");
                EXPECT_EQ(machine.TextAt(5, 9, 11), language ? "\x95\xb6\x8e\x9a \x89\xa9    "
                                                             : "Fore Yellow");
                EXPECT_EQ(machine.TextAt(5, 10, 8), language ? "\x94w\x8ci \x90\xd4 "
                                                            : "Back Red");
                EXPECT_EQ(machine.TextAt(5, 11, 20), ProgramText(kTextPickerHelp));
                EXPECT_EQ(machine.AttrAt(3, 5), 0x1F);
            });
            Push({kEsc});
            EXPECT_EQ(ColorPicker(3, 5, &word, ProgramText(kColorNameTable[i].name)), 1);
            EXPECT_EQ(machine.Dump(), pattern) << "the box puts back what it covered";
        }
    }
    SetLanguage(1);
    uint16_t word = 0;
    machine.PushProbe([&] { EXPECT_TRUE(DoubleBox(28, 8, 51, 15)) << "centred"; });
    Push({kEsc});
    EXPECT_EQ(ColorPicker(-1, 5, &word, ProgramText(kColorNameTable[0].name)), 1);
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

// The word changes only at Enter; the sample shows each candidate as the key is read.
TEST_F(ColorPageTest, PickerKeysAndTheWordStored) {
    const BiosKey ctrlE = Typed(0x05, kBiosCtrl), ctrlX = Typed(0x18, kBiosCtrl);
    const BiosKey ctrlS = Typed(0x13, kBiosCtrl), ctrlD = Typed(0x04, kBiosCtrl);
    const BiosKey f3{0, 0x3D, 0}, shiftEnter{0x0D, 0x1C, kBiosLeftShift};
    struct Case {
        const char* name;
        uint16_t word;
        std::vector<BiosKey> keys;
        uint16_t stored;
        std::vector<uint8_t> samples;  // the sample's attribute at each key read
    };
    std::vector<BiosKey> walk = {kRight, kUp, kLeft, kLeft};
    for (int i = 0; i < 10; ++i) walk.push_back(kDown);
    walk.push_back(kEnter);
    const Case cases[] = {
        {"walk", 0x07, walk, 0xF0,
         {0x07, 0x17, 0x16, 0x06, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
          0xF0}},
        {"ESC after steps", 0x012C, {kRight, kDown, kEsc}, 0x012C, {0x2C, 0x3C, 0x3D}},
        {"Enter already waiting", 0x012C, {kEnter}, 0x012C, {0x2C}},
        {"Ctrl with the arrows' own codes", 0x07, {ctrlD, ctrlD, ctrlE, ctrlS, ctrlX, kEnter},
         0x17, {0x07, 0x17, 0x27, 0x26, 0x16, 0x17}},
        {"function keys, letters, digits", 0x012C,
         {f3, Typed('a'), Typed('5'), Typed('Z'), shiftEnter, kEnter}, 0x2C,
         {0x2C, 0x2C, 0x2C, 0x2C, 0x2C, 0x2C}},  // F3's letter comes from the pending key
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> samples;
        machine.OnKeyRead([&] { samples.push_back(machine.AttrAt(5, 7)); });
        uint16_t word = c.word;
        Push(c.keys);
        EXPECT_EQ(ColorPicker(3, 5, &word, ProgramText(kColorNameTable[0].name)), 1) << c.name;
        EXPECT_EQ(word, c.stored) << c.name;
        EXPECT_EQ(samples, c.samples) << c.name;
        EXPECT_EQ(machine.KeysLeft(), 0u) << c.name;
    }
    machine.OnKeyRead(nullptr);
    // After one poll with no key the candidate is a byte: 012Ch confirmed becomes 002Ch.
    uint16_t word = 0x012C;
    machine.PushIdle(1);
    Push({kEnter});
    ColorPicker(3, 5, &word, ProgramText(kColorNameTable[0].name));
    EXPECT_EQ(word, 0x2C);
}

// At every step the picker shows the candidate as the file writes it and its colours' names,
// whole within the box in either language: a word above FFh in decimal as it came, until the
// first pass drops its high byte.
TEST_F(ColorPageTest, PickerShowsTheCandidateAtEveryStep) {
    const char* const kEnglish[16] = {
        "Black",     "Blue",       "Green",       "Cyan",       "Red",       "Magenta",
        "Brown",     "Light grey", "Dark grey",   "Light blue", "Light green", "Light cyan",
        "Light red", "Light magenta", "Yellow",   "White"};
    for (int16_t language : {1, 0}) {
        SCOPED_TRACE(language ? "Japanese" : "English");
        SetLanguage(language);
        std::vector<std::string> lines;
        auto line = [&](TextId label, const std::string& value) {
            const std::string text = ProgramText(label) + value;
            EXPECT_LE(text.size(), 20u) << text;
            return text + std::string(21 - text.size(), ' ');
        };
        machine.OnKeyRead([&] {
            lines.push_back(machine.TextAt(5, 8, 21) + "|" + machine.TextAt(5, 9, 21) + "|" +
                            machine.TextAt(5, 10, 21));
        });
        std::vector<BiosKey> keys(16, kDown);
        keys.insert(keys.end(), 16, kRight);
        keys.push_back(kEsc);
        Push(keys);
        uint16_t word = 0x0170;
        ColorPicker(3, 5, &word, ProgramText(kColorNameTable[0].name));
        machine.OnKeyRead(nullptr);
        EXPECT_EQ(word, 0x0170);
        ASSERT_EQ(lines.size(), 33u);
        std::vector<std::string> expected;
        for (int step = 0; step <= 32; ++step) {
            const int fore = step < 16 ? step : 0, back = step < 16 ? 7 : (7 + step - 16) % 16;
            char code[8];
            std::snprintf(code, sizeof code, "$%02x", back << 4 | fore);
            auto shade = [&](int n) {
                return language ? ProgramText(TextId(kTextShadeBlack + n)) : kEnglish[n];
            };
            expected.push_back(line(kTextPickerAttribute, step == 0 ? "368" : code) + "|" +
                               line(kTextPickerForeground, shade(fore)) + "|" +
                               line(kTextPickerBackground, shade(back)));
        }
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(ColorPageTest, PickerThatCannotOpenLeavesTheWord) {
    uint16_t word = 0x012C;
    machine.FailAllocationsAfter(0);
    machine.PushIdle(1);
    Push({Typed('x')});  // closes the memory box
    EXPECT_EQ(ColorPicker(3, 5, &word, ProgramText(kColorNameTable[0].name)), 0);
    EXPECT_EQ(word, 0x012C);
    EXPECT_EQ(machine.Dump(), pattern);
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

// A box wider than the screen, or taller than all rows but the last, is not opened.
TEST_F(ColorPageTest, PickerTooBigForTheScreenDoesNotOpen) {
    struct { int columns, rows, slot; uint16_t result; } cases[] = {
        {33, 25, 2, 0}, {34, 25, 2, 1}, {23, 25, 0, 0}, {24, 25, 0, 1}, {80, 8, 0, 0},
        {80, 9, 0, 1},
    };
    for (const auto& c : cases) {
        Screen(c.rows, c.columns);
        uint16_t word = 0x012C;
        Push({kEnter});
        EXPECT_EQ(ColorPicker(0, 0, &word, ProgramText(kColorNameTable[c.slot].name)), c.result)
            << c.columns << "x" << c.rows;
        EXPECT_EQ(machine.KeysLeft(), c.result ? 0u : 1u);
        EXPECT_EQ(machine.Dump(), pattern);
        DrainKeys();
    }
}

// 80 x 25: the preview in columns 38-77 of rows 1-23, the list asked for at column 3, row 1,
// moved up to rows 0-23; leaving puts back every cell.
TEST_F(ColorPageTest, ListBesideThePreviewAndEverythingPutBack) {
    machine.PushProbe([&] {
        EXPECT_TRUE(DoubleBox(3, 0, 34, 23));
        EXPECT_EQ(machine.TextAt(5, 0, 5), "Color");
        for (int i = 0; i < kColorSlots; ++i) {
            const std::string name = ProgramText(kColorNameTable[i].name);
            EXPECT_EQ(machine.TextAt(4, 1 + i, int(name.size())), name) << i;
        }
        EXPECT_EQ(machine.AttrAt(4, 1), 0x17 ^ 0x66) << "the bar on the first item";
        EXPECT_EQ(machine.AttrAt(4, 2), 0x17);
        EXPECT_EQ(machine.CharAt(38, 3), BoxCharacter(BOX_SINGLE_TOP_LEFT)) << "the preview";
        EXPECT_EQ(machine.CharAt(77, 22), BoxCharacter(BOX_SINGLE_BOTTOM_RIGHT));
        for (int r = 0; r < 25; ++r) EXPECT_EQ(machine.CharAt(78, r), PatternChar(78, r)) << r;
        for (int c = 35; c < 80; ++c) EXPECT_EQ(machine.CharAt(c, 24), PatternChar(c, 24)) << c;
        EXPECT_EQ(machine.CharAt(37, 3), PatternChar(37, 3));
    });
    Push({kEsc});
    ColorPage();
    EXPECT_EQ(machine.Dump(), pattern);
    EXPECT_EQ(machine.LiveBlocks(), 0);
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

// A new cursor mask shows in the preview's tree row at once; the open list's bar keeps the
// mask it was drawn with.
TEST_F(ColorPageTest, PickedColourShowsInThePreviewAtOnce) {
    Push({kUp, kUp, kEnter});  // item 20, the cursor attribute
    Push({kRight, kEnter});
    machine.PushProbe([&] {
        EXPECT_EQ(Config().colors[a_ca], 0x76);
        EXPECT_EQ(machine.AttrAt(39, 4), 0x08 ^ 0x76) << "the tree's cursor row";
        EXPECT_EQ(machine.AttrAt(56, 4), 0x08 ^ 0x76);
        EXPECT_EQ(machine.AttrAt(4, 21), 0x17 ^ 0x66) << "the list's bar, item 20";
        EXPECT_EQ(machine.AttrAt(33, 21), 0x17 ^ 0x66);
    });
    Push({kEsc});
    ColorPage();
    EXPECT_EQ(machine.Dump(), pattern);
    EXPECT_EQ(Config().colors[a_ca], 0x76);
}

// While the picker walks, the preview shows each candidate in the slot's elements (a mask in
// its bar) and the configuration keeps its word; ESC puts the preview back as it was.
TEST_F(ColorPageTest, ThePreviewFollowsEachStepAndEscPutsItBack) {
    struct {
        const char* name;
        std::vector<BiosKey> choose;
        int slot;
        uint16_t word;
        int column, row;
        uint8_t under;  // what a mask is combined with there
    } cases[] = {
        {"a normal file's colour", std::vector<BiosKey>(14, kDown), a_fn, 0x1E, 45, 12, 0},
        {"the cursor mask, in the tree's bar", {kUp, kUp}, a_ca, 0x66, 39, 4, 0x08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config().colors[c.slot] = c.word;
        std::vector<uint8_t> shown;
        auto look = [&] { shown.push_back(uint8_t(machine.AttrAt(c.column, c.row) ^ c.under)); };
        Push(c.choose);
        Push({kEnter});
        machine.PushProbe(look);
        for (const BiosKey& k : {kRight, kRight, kUp}) {
            Push({k});
            machine.PushProbe(look);
            machine.PushProbe([&] { EXPECT_EQ(Config().colors[c.slot], c.word); });
        }
        Push({kEsc});
        machine.PushProbe(look);
        Push({kEsc});
        ColorPage();
        const uint8_t w = uint8_t(c.word);
        const uint8_t step1 = StepColor(w, KEY_RIGHT), step2 = StepColor(step1, KEY_RIGHT);
        EXPECT_EQ(shown, (std::vector<uint8_t>{w, step1, step2, uint8_t(StepColor(step2, KEY_UP)),
                                               w}));
        EXPECT_EQ(Config().colors[c.slot], c.word);
        EXPECT_EQ(machine.Dump(), pattern);
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

// ESC leaves the colour, and the preview is still drawn again: a cell spoilt while the picker
// waits comes back.
TEST_F(ColorPageTest, EscapedPickStillRedrawsThePreview) {
    Config().colors[a_fn] = 0x1E;
    Push({kEnter});
    machine.PushProbe([&] { machine.SetCell(45, 12, '?', 0x99); });
    Push({kRight, kEsc});
    machine.PushProbe([&] {
        EXPECT_EQ(machine.CharAt(45, 12), 0x7D) << "the second byte of a double-byte character";
        EXPECT_EQ(machine.AttrAt(45, 12), 0x1E);
        EXPECT_EQ(Config().colors[a_pf], 0);
        EXPECT_EQ(machine.AttrAt(4, 1), 0x17 ^ 0x66) << "the bar back with the list's row";
    });
    Push({kEsc});
    ColorPage();
    EXPECT_EQ(machine.Dump(), pattern);
}

// The picker opens on the chosen row at the list's first interior column: the last item's,
// asked for at rows 22-29, is moved up to rows 16-23; slot 2's wide box stays left of the
// preview.
TEST_F(ColorPageTest, PickerOpensOnTheChosenRow) {
    Push({kUp, kEnter});
    machine.PushProbe([&] { EXPECT_TRUE(DoubleBox(4, 16, 27, 23)); });
    Push({kEsc, kDown, kDown, kDown, kEnter});  // from the last item round to item 2
    machine.PushProbe([&] {
        EXPECT_TRUE(DoubleBox(4, 3, 37, 10));
        EXPECT_EQ(machine.CharAt(38, 3), BoxCharacter(BOX_SINGLE_TOP_LEFT));
    });
    Push({kEsc, kEsc});
    ColorPage();
    EXPECT_EQ(machine.Dump(), pattern);
}

TEST_F(ColorPageTest, ListThatCannotOpenPutsThePreviewAreaBack) {
    machine.FailAllocationsAfter(0);
    machine.PushIdle(1);
    Push({Typed('x')});
    ColorPage();
    EXPECT_EQ(machine.Dump(), pattern);
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

// Smaller screens: the preview only whole, the list centred without it, and always the 22
// names; a list the screen cannot hold (the relayout would show the size notice, but none is
// installed here) is cut at the screen's edges; every cell written lies on the screen.
TEST_F(ColorPageTest, SmallScreensCutTheListAndWriteNothingPastTheScreen) {
    struct Case {
        int columns, rows;
        bool preview;
        int lastShown, left, top, right, bottom;  // the last name shown; the list's window
    } cases[] = {
        {80, 24, true, 20, 3, 0, 34, 22},   // shortened to the rows above the last: it scrolls
        {80, 23, true, 19, 3, 0, 34, 21},
        {76, 25, true, 21, 1, 0, 32, 23},   // saved rectangle cut at the right edge
        {74, 25, false, 21, 21, 0, 52, 23},
        {80, 22, false, 18, 24, 0, 55, 20},
        {31, 10, false, 6, 0, 0, 30, 8},    // narrowed too: slot 2's name is wider than it
        {20, 2, false, -1, 0, 0, 19, 1},    // no name shown; no picker fits
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.columns) + "x" + std::to_string(c.rows);
        Screen(c.rows, c.columns);
        const uint32_t end = LinearAddress(machine.DisplayAddress()) + 2u * c.columns * c.rows;
        std::vector<uint8_t> past;
        for (uint32_t i = 0; i < 160; ++i) past.push_back(machine.RawByte(end + i));
        machine.PushProbe([&] {
            EXPECT_TRUE(DoubleBox(c.left, c.top, c.right, c.bottom)) << label;
            if (c.lastShown >= 0) {
                const std::string last = ProgramText(kColorNameTable[c.lastShown].name);
                EXPECT_EQ(machine.TextAt(c.left + 1, c.bottom - 1, int(last.size())), last)
                    << label;
            }
            const int x = c.columns / 2 - 2, y = (c.rows - 22) / 2;
            const bool drawn = y >= 0 && y + 2 < c.rows &&
                               machine.CharAt(x, y + 2) == BoxCharacter(BOX_SINGLE_TOP_LEFT);
            EXPECT_EQ(drawn, c.preview) << label;
        });
        // Past the screen's end nothing changes while the list or the picker is open.
        auto pastUntouched = [&] {
            for (uint32_t i = 0; i < 160; ++i)
                ASSERT_EQ(machine.RawByte(end + i), past[i]) << label << ": past the end";
        };
        machine.PushProbe(pastUntouched);
        Push({kUp, kEnter});
        machine.PushProbe(pastUntouched);
        Push({kRight, kEnter, kEsc});
        ColorPage();
        EXPECT_EQ(machine.Dump(), pattern) << label;
        for (uint32_t i = 0; i < 160; ++i)
            ASSERT_EQ(machine.RawByte(end + i), past[i]) << label << ": past the screen's end";
        EXPECT_EQ(machine.KeysLeft(), 0u) << label;
        EXPECT_EQ(machine.LiveBlocks(), 0) << label;
    }
}

TEST_F(ColorPageTest, MainMenuCOpensThePage) {
    EXPECT_EQ(mainMenuActions[3], &ColorPage);
    Push({Typed('c')});
    machine.PushProbe([&] {
        EXPECT_EQ(machine.TextAt(5, 0, 5), "Color");
        EXPECT_EQ(machine.CharAt(38, 3), BoxCharacter(BOX_SINGLE_TOP_LEFT));
    });
    Push({kEsc});
    machine.PushProbe([&] { EXPECT_EQ(machine.TextAt(30, 8, 7), "ZQ riva"); });
    Push({kEsc});
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(machine.Dump(), pattern);
}

}  // namespace
}  // namespace zq
