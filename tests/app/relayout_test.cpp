// The program's relayout on the scripted machine: the main menu, a command box and the colour
// page through resizes, the size notice where they cannot fit, and the first screen again, cell
// for cell, when the screen comes back to its first size.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/main_menu.h"
#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/language.h"
#include "pages/color_page.h"
#include "pages/function_key_page.h"
#include "tests/support/bios_keys.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "widgets/error_box.h"
#include "widgets/window.h"

namespace zq {
namespace {

const char kBanner[] = "zqcust zqcust zqcust ";

class RelayoutTest : public ScriptedTest {
protected:
    // The program's screen as start-up leaves it, with its relayout installed.
    void Start(int rows, int columns) {
        SetLanguage(0);
        machine.SetBiosScreen(uint8_t(rows - 1), uint8_t(columns));
        Config().colors[a_bp] = 0x1F;
        Config().colors[a_kp] = 0x17;
        Config().colors[a_ca] = 0x66;
        Config().colors[a_dn] = 0x30;
        Config().colors[a_tr] = 0x08;
        SetUpScreen();
        DrawBanner();
        SetRelayout(RelayoutScreen);
    }
    void Probe(std::function<void()> check) { machine.PushProbe(std::move(check)); }
    void Push(const std::vector<BiosKey>& keys) { PushKeys(machine, keys); }
    // Only the notice on an otherwise blank screen, wrapped from its first row where the
    // screen is narrower than it.
    void ExpectNotice(const std::string& line = "needs 40x12 (ESC goes back)") {
        std::string shown;
        bool ended = false;
        for (int r = 0; r < machine.Rows(); ++r) {
            std::string text = machine.RowText(r);
            text.erase(text.find_last_not_of(' ') + 1);
            EXPECT_FALSE(ended && !text.empty()) << "row " << r << ": " << text;
            ended = ended || text.empty();
            if (!text.empty()) shown += (shown.empty() ? "" : " ") + text;
        }
        EXPECT_EQ(shown, line);
    }
    // The columns of row r that hold a double frame's vertical line.
    std::string FrameColumns(int r) const {
        std::string columns;
        for (int c = 0; c < machine.Columns(); ++c)
            if (machine.CharAt(c, r) == BoxCharacter(BOX_DOUBLE_VERTICAL))
                columns += std::to_string(c) + " ";
        return columns;
    }
};

TEST_F(RelayoutTest, MainMenuFollowsResizesAndComesBackCellForCell) {
    Start(25, 80);
    std::string first;
    Probe([&] { first = machine.Dump(); });
    machine.PushResize(40, 120);
    Probe([&] {
        EXPECT_EQ(machine.CharAt(48, 16), BoxCharacter(BOX_DOUBLE_TOP_LEFT)) << "centred";
        EXPECT_EQ(machine.TextAt(50, 16, 7), "ZQ riva");
        EXPECT_EQ(machine.CharAt(71, 23), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
        EXPECT_EQ(machine.CharAt(119, 39), uint8_t(kBanner[(40 * 120 - 1) % 21]))
            << "the banner reaches the bottom-right cell";
        EXPECT_EQ(machine.AttrAt(119, 39), 0x08);
    });
    machine.PushResize(6, 20);
    Probe([&] { ExpectNotice(); });
    Push({Typed('q'), kDown, kEnter, kF1});  // dropped: nothing happens that cannot be seen
    Probe([&] { ExpectNotice(); });
    machine.PushResize(11, 40);  // the main menu fits, but the screen is smaller than the least
    Probe([&] { ExpectNotice(); });
    machine.PushResize(25, 80);
    Probe([&] { EXPECT_EQ(machine.Dump(), first); });
    Push({kEsc});
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

// Below 40 x 12 the notice holds the screen. Other keys stay dropped, but ESC closes what lies
// under the notice (the colour page), and the screen grown back shows the main menu as it was;
// ESC in the menu quits. A dialog under the notice is left by ESC as well, back to its list.
TEST_F(RelayoutTest, UnderTheSizeNoticeEscGoesBackToWhatFits) {
    Start(25, 80);
    std::string menu;
    Probe([&] { menu = machine.Dump(); });
    Push({Typed('c')});
    machine.PushIdle(1);
    machine.PushResize(8, 30);
    Probe([&] { ExpectNotice(); });
    Push({kDown, kEnter, Typed('x'), kF1, {0x1B, 0x01, kBiosLeftShift}});  // Shift+ESC too
    Probe([&] { ExpectNotice(); });
    Push({kEsc});  // the colour page closed; the menu does not fit either
    Probe([&] {
        ExpectNotice();
        EXPECT_EQ(ScreenHeld(), 1);
    });
    machine.PushResize(25, 80);
    Probe([&] {
        EXPECT_EQ(machine.Dump(), menu);
        EXPECT_EQ(ScreenHeld(), 0);
    });
    Push({kEsc});
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(machine.LiveBlocks(), 0);

    // A label prompt over the function-key page, and the screen shrunk under both.
    Start(25, 80);
    Push({kEnter});
    machine.PushIdle(1);
    machine.PushResize(10, 40);
    Probe([&] { ExpectNotice(); });
    Push({Typed('a'), kEsc});  // the prompt cancelled, the screen still too small
    Probe([&] { ExpectNotice(); });
    machine.PushResize(25, 80);
    Probe([&] { EXPECT_EQ(machine.TextAt(27, 1, 13), "Function Key\xcd"); });
    Push({kEsc});
    FunctionKeyPage();
    EXPECT_EQ(std::string(Config().functionKeyLabel[0]), "");
}

// On 60 columns the 80-column command box lies within the screen: its frame on the first and
// last columns of each of its rows and nowhere else, the field and the macro lines cut before
// the right frame, a long text too; laid out for 80 columns and back it is the same again, the
// field scrolled as it was with its cursor moved back from the end.
TEST_F(RelayoutTest, TheCommandBoxOnSixtyColumnsIsNarrowedNeverWrapped) {
    Start(25, 60);
    Push({kEnter});          // F01's row: the label prompt
    machine.PushIdle(1);     // the prompt drops what was typed before it
    Push({kEnter});          // the label as it was: the command box
    std::string text;  // letters that tell each cell's place in the text
    for (int i = 0; i < 70; ++i) text += char('a' + i % 26);
    machine.PushText(text);
    Push({kLeft, kLeft, kLeft, kLeft, kLeft});  // the cursor 5 back from the end
    std::string narrow;
    Probe([&] {
        int top = -1;
        for (int r = 0; r < 25 && top < 0; ++r)
            if (machine.CharAt(0, r) == BoxCharacter(BOX_DOUBLE_TOP_LEFT)) top = r;
        ASSERT_GE(top, 0) << machine.Dump();
        EXPECT_EQ(machine.CharAt(59, top), BoxCharacter(BOX_DOUBLE_TOP_RIGHT));
        EXPECT_EQ(machine.CharAt(0, top + 13), BoxCharacter(BOX_DOUBLE_BOTTOM_LEFT));
        EXPECT_EQ(machine.CharAt(59, top + 13), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
        for (int r = top + 1; r < top + 13; ++r) EXPECT_EQ(FrameColumns(r), "0 59 ") << r;
        // Scrolled to the text's end: the 56 cells shown hold its last 56 letters, the cell
        // before them marks the hidden head, the one after (nothing hidden there) is blank.
        EXPECT_EQ(machine.TextAt(2, top + 2, 56), text.substr(14));
        EXPECT_EQ(machine.CharAt(1, top + 2), FieldMark(1));
        EXPECT_EQ(machine.CharAt(58, top + 2), ' ');
        EXPECT_EQ(machine.AttrAt(2, top + 2), 0x30);
        narrow = machine.Dump();
    });
    machine.PushResize(25, 80);
    Probe([&] {
        int top = -1;
        for (int r = 0; r < 25 && top < 0; ++r)
            if (machine.CharAt(0, r) == BoxCharacter(BOX_DOUBLE_TOP_LEFT)) top = r;
        ASSERT_GE(top, 0);
        EXPECT_EQ(machine.CharAt(79, top), BoxCharacter(BOX_DOUBLE_TOP_RIGHT)) << "whole again";
        EXPECT_EQ(machine.TextAt(2, top + 2, 72), text + "  ");
    });
    machine.PushResize(25, 60);
    Probe([&] { EXPECT_EQ(machine.Dump(), narrow); });
    Push({kEsc, kEsc});
    FunctionKeyPage();
    EXPECT_EQ(std::string(Config().functionKeyCommand[0]), "") << "ESC stored nothing";
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

// The colour page shrunk to 60 x 20: its list of 22 names centred without the preview and
// shortened to the rows above the last, scrolling, a mark on its bottom frame. On 70 x 25 the
// list is centred whole, as it would open there; on 80 x 25 the first screen is back, preview
// and all.
TEST_F(RelayoutTest, TheColourPageShrunkAndGrownBack) {
    Start(25, 80);
    std::string first;
    Probe([&] { first = machine.Dump(); });
    machine.PushResize(20, 60);
    Probe([&] {
        EXPECT_EQ(ScreenHeld(), 0);
        EXPECT_EQ(machine.CharAt(14, 0), BoxCharacter(BOX_DOUBLE_TOP_LEFT));
        EXPECT_EQ(machine.CharAt(45, 18), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
        EXPECT_EQ(machine.CharAt(43, 18), 0x1F) << "more below";
        EXPECT_EQ(machine.CharAt(43, 0), BoxCharacter(BOX_DOUBLE_HORIZONTAL)) << "none above";
        EXPECT_EQ(machine.TextAt(15, 17, 15), "System file    ") << "the last of 17 rows";
    });
    machine.PushResize(25, 70);
    std::string centred;
    Probe([&] {
        EXPECT_EQ(machine.CharAt(19, 0), BoxCharacter(BOX_DOUBLE_TOP_LEFT));
        EXPECT_EQ(machine.CharAt(50, 23), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
        EXPECT_NE(machine.CharAt(33, 3), BoxCharacter(BOX_SINGLE_TOP_LEFT)) << "no preview";
        centred = machine.Dump();
    });
    machine.PushResize(25, 80);
    Probe([&] { EXPECT_EQ(machine.Dump(), first); });
    Push({kEsc});
    ColorPage();
    EXPECT_EQ(machine.LiveBlocks(), 0);

    // Opened on 70 x 25 it looks as it did when laid out for 70 x 25.
    machine.PushResize(25, 70);
    EXPECT_EQ(PollKey(), 0);
    Probe([&] { EXPECT_EQ(machine.Dump(), centred); });
    Push({kEsc});
    ColorPage();
}

// The picker under its help, laid out for 120 x 40 and back: the screen comes back cell for
// cell, the picker's sample in the candidate's colour and its lines too, and so it is once the
// help is closed.
TEST_F(RelayoutTest, ThePickerUnderItsHelpComesBackCellForCell) {
    Start(25, 80);
    Push({kEnter, kRight, kDown});  // the first colour's picker, its candidate stepped twice
    std::string picker, help;
    Probe([&] { picker = machine.Dump(); });
    Push({kF1});
    Probe([&] { help = machine.Dump(); });
    machine.PushResize(40, 120);
    Probe([&] {
        bool sample = false;
        for (int r = 0; r < 40; ++r)
            sample = sample || machine.RowText(r).find(" 012345678 abcdfghi ") != std::string::npos;
        EXPECT_TRUE(sample) << machine.Dump();
    });
    machine.PushResize(25, 80);
    Probe([&] { EXPECT_EQ(machine.Dump(), help); });
    Push({kEsc});
    Probe([&] { EXPECT_EQ(machine.Dump(), picker); });
    Push({kEsc, kEsc});
    ColorPage();
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

// An error box waiting for its key is centred again, its lines with it.
TEST_F(RelayoutTest, AnErrorBoxIsCentredAgainWithItsLines) {
    Start(25, 80);
    std::string first;
    Probe([&] { first = machine.Dump(); });
    machine.PushResize(40, 120);
    Probe([&] {
        int top = -1;
        for (int r = 0; r < 40 && top < 0; ++r)
            if (machine.RowText(r).find("ERROR") != std::string::npos) top = r - 1;
        EXPECT_EQ(top, (40 - 5) / 2) << machine.Dump();
        EXPECT_NE(machine.RowText(top + 2).find("ZQ.CFG error."), std::string::npos);
        EXPECT_NE(machine.RowText(top + 3).find("[ZQ.CFG]"), std::string::npos);
    });
    machine.PushResize(25, 80);
    Probe([&] { EXPECT_EQ(machine.Dump(), first); });
    Push({kEnter});
    ShowError(kErrorConfigFile, "ZQ.CFG");
}

// While the size notice holds the screen, the cursor of the field being edited stands after the
// notice, not in the blank screen where the field was; on the first size again it is back in the
// field, after its text.
TEST_F(RelayoutTest, TheCursorOfAFieldStandsAfterTheSizeNotice) {
    Start(25, 80);
    Push({kEnter});       // F01's row: the label prompt
    machine.PushIdle(1);  // the prompt drops what was typed before it
    machine.PushText("ab");
    ScriptedMachine::CursorPlace inField{}, onNotice{}, back{};
    Probe([&] { inField = machine.CursorPlaces().back(); });
    machine.PushResize(10, 40);
    Probe([&] {
        ExpectNotice();
        onNotice = machine.CursorPlaces().back();
    });
    machine.PushResize(25, 80);
    Probe([&] { back = machine.CursorPlaces().back(); });
    Push({kEsc, kEsc});
    FunctionKeyPage();
    EXPECT_EQ(int(onNotice.row), 0);
    EXPECT_EQ(int(onNotice.column), 27);
    EXPECT_EQ(int(back.row), int(inField.row));
    EXPECT_EQ(int(back.column), int(inField.column));
}

}  // namespace
}  // namespace zq
