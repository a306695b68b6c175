// The colour preview on the scripted machine: every cell's character and colour slot on 80 x 25,
// nothing drawn outside its rectangle, its origin on other heights, the two bars as masks, the
// drive label's case, screens too small for it, and the case folding itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"
#include "errors/language.h"
#include "pages/color_preview.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

// The miniature's texts, as the preview must draw them in either language.
struct Labels {
    std::string functionKeys, guide, chdirGuide, message, footer, source, normalDir, pathDir,
        currentDir, pullBox, pullBoxBack, errorFrame, errorBack;
    std::vector<std::string> files;
};
const Labels kJapanese = {
    "  \x83t\x83@\x83\x93\x83N\x83V\x83\x87\x83\x93\x83L\x81[",
    "  \x83K\x83" "C\x83h\x83\x89\x83" "C\x83\x93",
    "  CHDIR\x83\x82\x81[\x83h\x8e\x9e\x82\xcc\x83K\x83" "C\x83h\x83\x89\x83" "C\x83\x93",
    "\x83\x81\x83" "b\x83Z\x81[\x83W",
    "\x83\x81\x83" "C\x83\x93\x83t\x83" "b\x83_\x81[",
    "\xbf\xb0\xbd",
    "\xc9\xb0\xcf\xd9" "dir",
    "\xca\xdf\xbd dir",
    "\xb6\xda\xdd\xc4" "dir",
    "\xcc\xdf\xd9\xce\xde\xaf\xb8\xbd",
    "\xcc\xdf\xd9\xce\xde\xaf\xb8\xbd\xca\xde\xaf\xb8",
    "\x83G\x83\x89\x81[\x83{\x83" "b\x83N\x83X\x98g",
    " \xb4\xd7\xb0\xce\xde\xaf\xb8\xbd\xca\xde\xaf\xb8",
    {
        "\x83m\x81[\x83}\x83\x8b\x83t\x83@\x83" "C\x83\x8b",
        "\x83{\x83\x8a\x83\x85\x81[\x83\x80\x83\x89\x83x\x83\x8b",
        "\x83V\x83X\x83" "e\x83\x80\x83t\x83@\x83" "C\x83\x8b",
        "\x89" "B\x82\xb5\x83t\x83@\x83" "C\x83\x8b",
        "\x83\x8a\x81[\x83h\x83I\x83\x93\x83\x8a\x81[",
        "\x83T\x83u\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a",
        "<END OF DIR>",
    },
};
const Labels kEnglish = {
    "  Function keys", "  Guide line", "  Guide line in CHDIR mode", "Message", "Main footer",
    "Src", "Normal", "Path", "Current", "Pull box", "Background", "Error box frame",
    " Background",
    {"Normal file", "Volume label", "System file", "Hidden file", "Read-only", "Subdirectory",
     "<END OF DIR>"},
};
const std::string kFunctionKeys = kJapanese.functionKeys, kChdirGuide = kJapanese.chdirGuide;

// Each slot gets its own colour, and the two masks bits no slot uses, so every cell's
// attribute names the slot (and the mask) it was drawn with.
uint8_t SlotColour(int slot) { return uint8_t(0x20 + slot); }
constexpr uint8_t kCursorMask = 0x80, kSourceMask = 0x40;

void SetDistinctColours() {
    for (int s = 0; s < kColorSlots; ++s) Config().colors[s] = SlotColour(s);
    Config().colors[a_ca] = kCursorMask;
    Config().colors[a_cs] = kSourceMask;
}

std::string Pad(const std::string& text, size_t n) {
    return text + std::string(n - text.size(), ' ');
}
std::string Repeat(BoxRole role, int n) { return std::string(size_t(n), char(BoxCharacter(role))); }
std::string Box(BoxRole role) { return Repeat(role, 1); }

// The preview's 23 rows of characters, built from the roles of the box character table.
// A label on a frame covers its own cells; the frame line goes on after it.
std::vector<std::string> ExpectedCharacters(const std::string& drive,
                                            const Labels& l = kJapanese) {
    const std::string v = Box(BOX_SINGLE_VERTICAL), tl = Box(BOX_SINGLE_TOP_LEFT),
                      tr = Box(BOX_SINGLE_TOP_RIGHT), bl = Box(BOX_SINGLE_BOTTOM_LEFT),
                      br = Box(BOX_SINGLE_BOTTOM_RIGHT), dv = Box(BOX_DOUBLE_VERTICAL),
                      dtl = Box(BOX_DOUBLE_TOP_LEFT), dtr = Box(BOX_DOUBLE_TOP_RIGHT),
                      dbl = Box(BOX_DOUBLE_BOTTOM_LEFT), dbr = Box(BOX_DOUBLE_BOTTOM_RIGHT);
    auto h = [](int n) { return Repeat(BOX_SINGLE_HORIZONTAL, n); };
    auto dh = [](int n) { return Repeat(BOX_DOUBLE_HORIZONTAL, n); };
    const std::string branch = " " + Box(BOX_LEFT_TEE) + h(3);
    const std::string end = " " + bl + h(3);
    const std::string blank18(18, ' ');
    auto pane = [&](const std::string& left18, const std::string& right18) {
        return v + left18 + v + v + right18 + v;
    };
    auto fileRow = [&](const std::string& text) { return v + v + Pad(text, 36) + v + v; };
    auto onFrame = [](const std::string& label, int cells, BoxRole line) {
        return label + Repeat(line, cells - int(label.size()));
    };
    std::vector<std::string> rows = {
        Pad(l.chdirGuide, 40),
        Pad(l.guide, 40),
        tl + h(1) + onFrame(l.message, 10, BOX_SINGLE_HORIZONTAL) + h(7) + tr + tl + dtl +
            onFrame(l.pullBox, 8, BOX_DOUBLE_HORIZONTAL) + dh(4) + dtr + h(4) + tr,
        pane(" " + drive + Pad("", 14), dv + Pad(l.pullBoxBack, 12) + dv + "    "),
        pane(Pad(" " + branch + l.source, 18), dbl + dh(12) + dbr + "    "),
        pane(Pad(" " + branch + l.normalDir, 18), blank18),
        pane(Pad(" " + branch + l.pathDir, 18),
             tl + onFrame(l.errorFrame, 16, BOX_SINGLE_HORIZONTAL) + tr),
        pane(Pad(" " + end + l.currentDir, 18), v + Pad(l.errorBack, 16) + v),
        pane(blank18, bl + h(16) + br),
        pane(blank18, blank18),
        v + tl + drive + h(33) + tr + v,
    };
    for (const std::string& file : l.files) rows.push_back(fileRow(file));
    rows.push_back(fileRow(""));
    rows.push_back(fileRow(""));
    rows.push_back(v + bl + h(36) + br + v);
    rows.push_back(bl + h(1) + onFrame(l.footer, 14, BOX_SINGLE_HORIZONTAL) + h(3) + br + bl +
                   h(18) + br);
    rows.push_back(Pad(l.functionKeys, 40));
    return rows;
}

// The slot each cell is drawn in (0-9 as digits, 10-21 as a-l), before the bars combine the
// cursor masks into columns 1-18 of rows 3 and 4.
const char* const kSlotMap[23] = {
    "2222222222222222222222222222222222222222",
    "1111111111111111111111111111111111111111",
    "4433333333334444444447777777777777744444",
    "4abbbaaaaaaaaaaaaaa4478888888888887aaaa4",
    "4aaaaaabbbaaaaaaaaa4477777777777777aaaa4",
    "4aaaaaabbbbbbbaaaaa44aaaaaaaaaaaaaaaaaa4",
    "4aaaaaacccccccaaaaa445555555555555555554",
    "4aaaaaadddddddaaaaa445666666666666666654",
    "4aaaaaaaaaaaaaaaaaa445555555555555555554",
    "4aaaaaaaaaaaaaaaaaa44aaaaaaaaaaaaaaaaaa4",
    "4555555555555555555555555555555555555554",
    "45eeeeeeeeeeeeeeee5555555555555555555554",
    "45ffffffffffffffff5555555555555555555554",
    "45gggggggggggggggg5555555555555555555554",
    "45hhhhhhhhhhhhhhhh5555555555555555555554",
    "45iiiiiiiiiiiiiiii5555555555555555555554",
    "45jjjjjjjjjjjjjjjj5555555555555555555554",
    "4566666666666666665555555555555555555554",
    "4555555555555555555555555555555555555554",
    "4555555555555555555555555555555555555554",
    "4555555555555555555555555555555555555554",
    "4499999999999999444444444444444444444444",
    "0000000000000000000000000000000000000000",
};

int SlotOf(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

class ColorPreviewTest : public ScriptedTest {
protected:
    void Screen(int rows, int columns) {
        machine.SetBiosScreen(uint8_t(rows - 1), uint8_t(columns));
        SetUpScreen();
        machine.FillPattern();
        pattern = machine.Dump();
    }
    // The rows and columns of the cells that differ from the pattern: {top, left, bottom,
    // right}, or all -1 when none does.
    std::vector<int> Changed() const {
        ScriptedMachine fresh;
        fresh.SetBiosScreen(uint8_t(machine.Rows() - 1), uint8_t(machine.Columns()));
        fresh.FillPattern();
        std::vector<int> box = {-1, -1, -1, -1};
        for (int r = 0; r < machine.Rows(); ++r)
            for (int c = 0; c < machine.Columns(); ++c) {
                if (machine.CharAt(c, r) == fresh.CharAt(c, r) &&
                    machine.AttrAt(c, r) == fresh.AttrAt(c, r))
                    continue;
                if (box[0] < 0) box = {r, c, r, c};
                box = {std::min(box[0], r), std::min(box[1], c), std::max(box[2], r),
                       std::max(box[3], c)};
            }
        return box;
    }
    std::string pattern;
};

// In English the labels on frames are shorter than their cells ("Message" 7 of 10, "Main
// footer" 11 of 14): the frame goes on after them in the frame's own slot.
TEST_F(ColorPreviewTest, EveryCellOn80x25InItsSlotAndNothingOutside) {
    for (int english : {0, 1}) {
        SCOPED_TRACE(english ? "English" : "Japanese");
        SetLanguage(int16_t(english ? 0 : 1));
        Screen(25, 80);
        SetDistinctColours();
        Config().o_wc = 1;
        DrawColorPreview();
        const std::vector<std::string> chars =
            ExpectedCharacters("A:\\", english ? kEnglish : kJapanese);
        ASSERT_EQ(chars.size(), 23u);
        std::vector<std::string> slots(kSlotMap, kSlotMap + 23);
        if (english) {
            slots[2].replace(9, 3, "444");
            slots[21].replace(13, 3, "444");
        }
        ScriptedMachine fresh;
        fresh.FillPattern();
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 80; ++c) {
                const bool inside = r >= 1 && r <= 23 && c >= 38 && c <= 77;
                if (!inside) {
                    ASSERT_EQ(machine.CharAt(c, r), fresh.CharAt(c, r)) << r << "," << c;
                    ASSERT_EQ(machine.AttrAt(c, r), fresh.AttrAt(c, r)) << r << "," << c;
                    continue;
                }
                const int dy = r - 1, dx = c - 38;
                ASSERT_EQ(chars[dy].size(), 40u) << "expected row " << dy;
                ASSERT_EQ(slots[dy].size(), 40u) << "slot map row " << dy;
                uint8_t attr = SlotColour(SlotOf(slots[dy][dx]));
                if (dx >= 1 && dx <= 18 && dy == 3) attr ^= kCursorMask;
                if (dx >= 1 && dx <= 18 && dy == 4) attr ^= kSourceMask;
                EXPECT_EQ(machine.CharAt(c, r), uint8_t(chars[dy][dx]))
                    << "row " << dy << " col " << dx;
                EXPECT_EQ(machine.AttrAt(c, r), attr) << "row " << dy << " col " << dx;
            }
        }
    }
}

TEST_F(ColorPreviewTest, OriginFollowsTheScreenHeight) {
    struct { int rows, y; } cases[] = {{25, 1}, {30, 4}, {43, 10}, {24, 1}, {23, 0}};
    for (const auto& c : cases) {
        Screen(c.rows, 80);
        SetDistinctColours();
        DrawColorPreview();
        EXPECT_EQ(Changed(), (std::vector<int>{c.y, 38, c.y + 22, 77})) << c.rows << " rows";
        EXPECT_EQ(machine.TextAt(38, c.y, 40), Pad(kChdirGuide, 40)) << c.rows << " rows";
        EXPECT_EQ(machine.TextAt(38, c.y + 22, 40), Pad(kFunctionKeys, 40)) << c.rows << " rows";
    }
}

TEST_F(ColorPreviewTest, AllColoursZeroGiveZeroEverywhereBarsIncluded) {
    Screen(25, 80);
    DrawColorPreview();
    for (int r = 1; r <= 23; ++r)
        for (int c = 38; c <= 77; ++c) ASSERT_EQ(machine.AttrAt(c, r), 0) << r << "," << c;
}

TEST_F(ColorPreviewTest, CursorMaskOverTheTreeRow) {
    Screen(25, 80);
    Config().colors[a_ca] = 0x70;
    Config().colors[a_tr] = 0x07;
    Config().colors[a_dn] = 0x1E;
    DrawColorPreview();
    for (int c = 39; c <= 56; ++c) {
        const bool drive = c >= 40 && c <= 42;
        EXPECT_EQ(machine.AttrAt(c, 4), drive ? 0x1E ^ 0x70 : 0x77) << "column " << c;
    }
    EXPECT_EQ(machine.AttrAt(38, 4), 0) << "the pane's frame is no part of the bar";
    EXPECT_EQ(machine.AttrAt(57, 4), 0);
}

// Each use of the drive label folds it to o_wc's case again, whatever the last draw left.
TEST_F(ColorPreviewTest, DriveLabelsFollowDirectoryNameCase) {
    Screen(25, 80);
    struct { int16_t o_wc; const char* label; } cases[] = {
        {0, "a:\\"}, {1, "A:\\"}, {0, "a:\\"}, {2, "A:\\"}, {-1, "A:\\"},
    };
    for (const auto& c : cases) {
        Config().o_wc = c.o_wc;
        DrawColorPreview();
        EXPECT_EQ(machine.TextAt(40, 4, 3), c.label) << "tree, o_wc " << c.o_wc;
        EXPECT_EQ(machine.TextAt(40, 11, 3), c.label) << "file box, o_wc " << c.o_wc;
    }
}

// Where the miniature does not fit whole it draws nothing and refreshes nothing; where it just
// fits, every cell it writes is on the screen.
TEST_F(ColorPreviewTest, ScreensTooSmallGetNoPreview) {
    struct { int columns, rows; bool drawn; } cases[] = {
        {74, 25, false}, {80, 22, false}, {40, 12, false}, {75, 23, true}, {76, 24, true},
    };
    for (const auto& c : cases) {
        Screen(c.rows, c.columns);
        SetDistinctColours();
        const uint32_t end = LinearAddress(machine.DisplayAddress()) + 2u * c.columns * c.rows;
        std::vector<uint8_t> past;
        for (uint32_t i = 0; i < 2u * 80; ++i) past.push_back(machine.RawByte(end + i));
        DrawColorPreview();
        const std::string label = std::to_string(c.columns) + "x" + std::to_string(c.rows);
        if (!c.drawn) {
            EXPECT_EQ(machine.Dump(), pattern) << label;
            EXPECT_TRUE(machine.UpdateCalls().empty()) << label;
            continue;
        }
        const int x = c.columns / 2 - 2, y = (c.rows - 22) / 2;
        EXPECT_EQ(Changed(), (std::vector<int>{y, x, y + 22, x + 39})) << label;
        EXPECT_EQ(machine.CharAt(x + 39, y + 2), BoxCharacter(BOX_SINGLE_TOP_RIGHT)) << label;
        for (uint32_t i = 0; i < 2u * 80; ++i)
            ASSERT_EQ(machine.RawByte(end + i), past[i]) << label << ": past the screen's end";
    }
}

using FoldCaseTest = ScriptedTest;

TEST_F(FoldCaseTest, ChangesOnlyAsciiLettersOutsideDoubleByteCharacters) {
    FetchLeadByteTable();
    struct { int16_t upper; std::string in, out; } cases[] = {
        {1, "a:\\", "A:\\"},
        {0, "ABC", "abc"},
        {0, "a:\\", "a:\\"},
        {1, "az09@[`{", "AZ09@[`{"},
        {0, "AZ09@[`{", "az09@[`{"},
        // The trail bytes of these double-byte characters are the letters a and A.
        {1, "x\x83" "ay", "X\x83" "aY"},
        {0, "X\x83" "AY", "x\x83" "Ay"},
        {1, "\xb1\xdf" "d", "\xb1\xdf" "D"},  // half-width katakana stay
        {1, "b\x83", "B\x83"},                // a lone lead byte ends the walk
        {1, "", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(FoldCase(c.upper, text.data()), text.data());
        EXPECT_EQ(text, c.out) << "upper " << c.upper << " on " << c.in;
    }
}

}  // namespace
}  // namespace zq
