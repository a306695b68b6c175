// Pop-up menus on the scripted machine: layout and title, the bar and its mask, the key table,
// hot keys (double-byte items included), function keys, callbacks and a list moved to fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/draw.h"
#include "widgets/popup_menu.h"
#include "tests/support/bios_keys.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

// Feeds scripted keys to a menu on a simulated machine, then checks its return value, the keys
// left unread and the screen as it stood at each key read. The fixture hooks the key read and
// stores a snapshot there, so a test pushes its keys first, calls the menu, and studies the
// snapshots after the menu has closed and restored the screen. Snapshots pile up until a test
// clears them. The bar is recognised by colour: interior 0x17 xored with mask 0x70 gives 0x67.
// Callback tests pass their data through globals, which their fixture resets.
constexpr uint16_t kFrameColor = 0x1F, kInterior = 0x17, kMask = 0x70;

// The main menu's items, 22 bytes each: " F function keys", " M menu", " O options",
// " C display colours", " S save", " Q quit".
const char* const kMainItems[] = {
    " F \x83t\x83@\x83\x93\x83N\x83V\x83\x87\x83\x93\x83L\x81[ ",
    " M \x83\x81\x83j\x83\x85\x81[           ",
    " O \x83I\x83v\x83V\x83\x87\x83\x93         ",
    " C \x95\\\x8e\xa6\x90" "F             ",
    " S \x83Z\x81[\x83u             ",
    " Q \x8fI\x97\xb9               ",
    nullptr,
};

// The screen's cells at one moment.
struct Screen {
    int columns = 0;
    std::vector<uint8_t> chars, attrs;
    // Cells lie row after row: on 80 columns, cell (28, 8) is at 8 * 80 + 28 = 668. A run longer
    // than its row continues on the next one.
    std::string Text(int column, int row, int n) const {
        return std::string(chars.begin() + row * columns + column,
                           chars.begin() + row * columns + column + n);
    }
    uint8_t Char(int column, int row) const { return chars[row * columns + column]; }
    uint8_t Attr(int column, int row) const { return attrs[row * columns + column]; }
};

class PopupMenuTest : public ScriptedTest {
protected:
    PopupMenuTest() {
        SetUpScreen();
        machine.FillPattern();
        // The hook sees the screen before the key takes effect, so the first snapshot shows the
        // list as opened and a later one shows the result of the keys before it.
        machine.OnKeyRead([this] { screens.push_back(Snap()); });
    }
    Screen Snap() const {
        Screen s;
        s.columns = machine.Columns();
        // Rows must be the outer loop, because Screen finds a cell at row * columns + column.
        for (int r = 0; r < machine.Rows(); ++r) {
            for (int c = 0; c < machine.Columns(); ++c) {
                s.chars.push_back(machine.CharAt(c, r));
                s.attrs.push_back(machine.AttrAt(c, r));
            }
        }
        return s;
    }
    void Push(const std::vector<BiosKey>& keys) { PushKeys(machine, keys); }
    // The items under the bar, key read by key read, of a list at (left, top) with n items.
    std::vector<int> Bars(int left, int top, int n) const {
        // A snapshot without a bar gives -1; if several rows were barred, the last would count.
        std::vector<int> bars;
        for (const Screen& s : screens) {
            int bar = -1;
            for (int i = 0; i < n; ++i) {
                if (s.Attr(left + 1, top + 1 + i) == (kInterior ^ kMask)) bar = i;
            }
            bars.push_back(bar);
        }
        return bars;
    }
    uint16_t Choose(const char* const* items, int16_t x = -1, int16_t y = -1) {
        // With x and y left at -1 the list is centred. Items are counted from 1 in the result,
        // which leaves 0 for a list closed without a choice.
        return ChoiceMenu(x, y, kFrameColor, FRAME_DOUBLE, kMask, kInterior, "title", items);
    }

    std::vector<Screen> screens;  // one for every key read
};

TEST_F(PopupMenuTest, CentredLayoutWithTitleItemsAndBar) {
    std::vector<std::string> wide(20, std::string(28, 'x'));
    std::vector<const char*> wideItems;
    // These pointers refer into the strings of wide, which must stay alive and unchanged while the
    // list is used.
    for (const auto& s : wide) wideItems.push_back(s.c_str());
    wideItems.push_back(nullptr);
    // The frame adds 2 to each dimension. Six items of 22 cells make a 24 x 8 window, so left is
    // (80 - 24) / 2 = 28 and top is (25 - 8) / 2 = 8; twenty items of 28 make 30 x 22, at 25 and
    // 1.
    struct { const char* const* items; int n, left, top, right, bottom; } cases[] = {
        {kMainItems, 6, 28, 8, 51, 15},
        {wideItems.data(), 20, 25, 1, 54, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        screens.clear();
        const std::string before = machine.Dump();
        // A single ESC means a single key read, hence the one snapshot expected below.
        Push({kEsc});
        EXPECT_EQ(ChoiceMenu(-1, -1, kFrameColor, FRAME_DOUBLE, kMask, kInterior, "ZQ riva",
                             c.items), 0);
        EXPECT_EQ(machine.Dump(), before) << "closing restores the screen";
        ASSERT_EQ(screens.size(), 1u);
        const Screen& s = screens[0];
        EXPECT_EQ(s.Char(c.left, c.top), BoxCharacter(BOX_DOUBLE_TOP_LEFT));
        EXPECT_EQ(s.Char(c.right, c.bottom), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
        EXPECT_EQ(s.Char(c.left + 1, c.top), BoxCharacter(BOX_DOUBLE_HORIZONTAL));
        EXPECT_EQ(s.Text(c.left + 2, c.top, 7), "ZQ riva");
        EXPECT_EQ(s.Attr(c.left + 2, c.top), kFrameColor);
        const int w = c.right - c.left - 1;
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(s.Text(c.left + 1, c.top + 1 + i, w), c.items[i]);
        // Looking at the last interior column shows that this mask colours the full width, unlike
        // mask 8 in the next test.
        EXPECT_EQ(s.Attr(c.right - 1, c.top + 1), kInterior ^ kMask) << "the bar on item 0";
        EXPECT_EQ(s.Attr(c.left + 1, c.top + 2), kInterior);
    }
}

TEST_F(PopupMenuTest, BarMovesAndWrapsWithMaskEightSparingTheLastColumn) {
    const char* items[] = {"aaaa", "bbbb", "cccc", nullptr};  // columns 37-42, rows 10-14
    // Seven keys give seven snapshots. The third Down wraps from item 2 to 0 and the first Up
    // wraps back to 2. The last Up has Caps Lock on and must still move the bar, from 1 to 0.
    Push({kDown, kDown, kDown, kUp, kUp, {kUp.character, kUp.scan, kBiosCapsLock}, kEsc});
    Choose(items);
    EXPECT_EQ(Bars(37, 10, 3), (std::vector<int>{0, 1, 2, 0, 2, 1, 0}));

    const char* one[] = {"only", nullptr};
    screens.clear();
    Push({kUp, kDown, kEsc});
    Choose(one);
    // With one item, both moves wrap onto the item itself, and the bar must be drawn again rather
    // than left switched off.
    EXPECT_EQ(Bars(37, 11, 1), (std::vector<int>{0, 0, 0}));

    for (uint16_t mask : {uint16_t(8), uint16_t(0x0108)}) {  // only the whole word 8 spares it
        screens.clear();
        Push({kEsc});
        ChoiceMenu(-1, -1, kFrameColor, FRAME_DOUBLE, mask, kInterior, "", items);
        ASSERT_EQ(screens.size(), 1u);
        const Screen& s = screens[0];
        // Both masks have the low byte 8, so either turns 0x17 into 0x1F here.
        EXPECT_EQ(s.Attr(38, 11), kInterior ^ 8) << mask;
        EXPECT_EQ(s.Attr(41, 11), mask == 8 ? kInterior : kInterior ^ 8) << mask;
        // The frame is 0x1F already; a bar reaching one column too far would turn it into 0x17.
        EXPECT_EQ(s.Attr(42, 11), kFrameColor) << mask;
    }
}

// Home and End go to the ends; PgUp and PgDn move by the list's height less one (four rows of
// five, here), stopping at either end rather than wrapping; the bar opens where it is asked to.
TEST_F(PopupMenuTest, HomeEndPageKeysAndTheItemTheBarOpensOn) {
    const char* items[] = {"a", "b", "c", "d", "e", nullptr};  // columns 38-40, rows 9-15
    struct { const char* name; uint16_t first; std::vector<BiosKey> keys; std::vector<int> bars; } cases[] = {
        {"End, Home", 0, {kEnd, kHome, kEsc}, {0, 4, 0}},
        {"PgDn to the end and no further", 0, {kPgDn, kPgDn, kEsc}, {0, 4, 4}},
        {"PgUp to the start and no further", 3, {kPgUp, kPgUp, kEsc}, {3, 0, 0}},
        {"PgDn from the middle stops at the end", 2, {kPgDn, kUp, kPgUp, kEsc}, {2, 4, 3, 0}},
        {"no such item: the first", 5, {kEsc}, {0}},
    };
    for (const auto& c : cases) {
        screens.clear();
        Push(c.keys);
        EXPECT_EQ(ChoiceMenu(-1, -1, kFrameColor, FRAME_DOUBLE, kMask, kInterior, "", items,
                             nullptr, c.first), 0) << c.name;
        EXPECT_EQ(Bars(38, 9, 5), c.bars) << c.name;
    }
    Push({kEnter});
    EXPECT_EQ(ChoiceMenu(-1, -1, kFrameColor, FRAME_DOUBLE, kMask, kInterior, "", items,
                         nullptr, 3), 4) << "Enter picks the item it opened on";
}

TEST_F(PopupMenuTest, ChoiceMenuAnswersItsKeys) {
    // Hot keys F, M, C (its trail bytes hold an F and a backslash), Q.
    const char* items[] = {" File", " Menu", kMainItems[3], " Quit", nullptr};
    // Same character and scan code as the plain keys; only the shift state differs, and that alone
    // must make the menu ignore them.
    const BiosKey shiftEnter{0x0D, 0x1C, kBiosLeftShift}, shiftEsc{0x1B, 0x01, kBiosLeftShift};
    // These carry character 0, so the scan code and shift state identify them. F3 must not choose
    // " File", whose hot key is F.
    const BiosKey f3{0, 0x3D, 0}, shiftF3{0, 0x56, kBiosLeftShift}, altX{0, 0x2D, kBiosAlt};
    // Results count from 1: Up from item 0 wraps to item 3 and so returns 4.
    struct { const char* name; std::vector<BiosKey> keys; uint16_t result; } cases[] = {
        {"Enter", {kEnter}, 1},
        {"Down Down Enter", {kDown, kDown, kEnter}, 3},
        {"Up wraps", {kUp, kEnter}, 4},
        {"ESC", {kEsc}, 0},
        {"hot key", {Typed('q')}, 4},
        {"hot key in capitals", {Typed('M')}, 2},
        {"hot key on the bar", {Typed('f')}, 1},
        {"first capital outside double-byte characters", {Typed('c')}, 3},
        {"no such hot key", {Typed('z'), Typed('3'), Typed('@'), kEsc}, 0},
        {"Shift+Enter and Shift+ESC", {shiftEnter, shiftEsc, kEsc}, 0},
        {"a function key's letter is no hot key", {f3, shiftF3, kEsc}, 0},
        {"dropped key", {altX, kEnter}, 1},
        {"input that ends after a move is ESC", {kDown}, 0},
    };
    for (const auto& c : cases) {
        Push(c.keys);
        EXPECT_EQ(Choose(items), c.result) << c.name;
        // The result alone can't show that Shift+ESC was ignored, since closing on it would also
        // give 0; the plain ESC would then be left unread.
        EXPECT_EQ(machine.KeysLeft(), 0u) << c.name;
    }
    // An empty keyboard must keep the menu waiting, while the end of the script, in the last case
    // above, closes it with 0.
    machine.PushIdle(5);  // no key waiting, again and again
    Push({kDown, kEnter});
    EXPECT_EQ(Choose(items), 2);
}

TEST_F(PopupMenuTest, HotKeysSkipDoubleByteCharacters) {
    // The hot key is the first capital or digit that is a character of its own; small letters are
    // passed over, and 0 means none. In the "filer" text the bytes pair off as 83 t, 83 @, 83 C,
    // 83 89, 81 [, which leaves no single character.
    struct { const char* text; uint8_t key; } cases[] = {
        {" [F01] ", 'F'},
        {"CRT\x83V\x83\x83\x83" "b\x83^\x81[", 'C'},        // "CRT shutter"
        {"CRT\x8a\xc4\x8e\x8b\x8e\x9e\x8a\xd4", 'C'},      // "CRT watch time"
        {"\x83t\x83@\x83" "C\x83\x89\x81[", 0},            // "filer": its C is a trail byte
        {"abc1", '1'},
        {"\xb1Z", 'Z'},                                     // half-width katakana, then Z
        {"ab\x83", 0},                                      // a lead byte before the end
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ItemHotKey(c.text), c.key) << c.text;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ItemHotKey(kMainItems[i]), uint8_t("FMOCSQ"[i]));

    // The small x has no hot key, so the search passes item 0 and stops at item 1, returned as 2.
    const char* shared[] = {"x", cases[1].text, cases[2].text, nullptr};
    Push({Typed('c')});
    EXPECT_EQ(Choose(shared), 2) << "the first of two items with the same hot key";
}

// Values copied during the callback, so that the test needs neither the pick nor its window after
// the list has closed. The index counts from 0, unlike a menu's result; bar is a screen row, or
// -1.
struct Picked { int16_t x, y; uint16_t index; int16_t left; int bar; };
// Global because the callback receives nothing but the pick and has no argument for test data.
std::vector<Picked> picks;
ScriptedMachine* pickMachine = nullptr;
uint16_t closeAt = 0;  // the pick (counted from 1) whose callback closes the list; 0 never

// Notes the pick and where the bar is, rewrites the row and draws the bar again.
void NotePick(MenuPick* pick) {
    // The bar must be looked for before the row is rewritten below, which wipes its colour.
    int bar = -1;
    for (int16_t r = pick->window->top + 1; r < pick->window->bottom; ++r) {
        if (pickMachine->AttrAt(pick->x, r) == (kInterior ^ kMask)) bar = r;
    }
    picks.push_back({pick->x, pick->y, pick->index, pick->window->left, bar});
    // This sets the whole row to the plain interior colour, so the toggle after it brings the bar
    // back: 0x17 ^ 0x70 = 0x67. Toggling a row that still had its bar would remove it.
    WindowText(0, int16_t(pick->index), kInterior, "done", pick->window);
    ToggleMenuBar(pick->window, pick->y, kMask);
    // The pick was added just above, so the size is at least 1 and a closeAt of 0 never matches.
    if (picks.size() == closeAt) pick->done = 1;
}

class PopupCallbackTest : public PopupMenuTest {
protected:
    PopupCallbackTest() {
        // The globals outlive a test, so they are set anew before each one; pickMachine must point
        // to the machine of the fixture now running.
        picks.clear();
        pickMachine = &machine;
        closeAt = 0;
    }
    uint16_t Popup(int16_t x, int16_t y, const char* const* items) {
        // The argument order differs from ChoiceMenu: the frame colour comes after the interior
        // colour, not before the frame kind.
        return PopupMenu(x, y, NotePick, FRAME_DOUBLE, kMask, kInterior, kFrameColor, "t", items);
    }
};

TEST_F(PopupCallbackTest, PicksCallBackWhileTheListStaysOpen) {
    const char* items[] = {" Alpha", " Beta ", " Gamma", nullptr};  // columns 36-43, rows 10-14
    closeAt = 2;
    // Enter picks item 0, Down and Up bring the bar back to it, and g picks item 2. That second
    // pick sets done, so x is never read by this list.
    Push({kEnter, kDown, kUp, Typed('g'), Typed('x')});
    EXPECT_EQ(Popup(-1, -1, items), 1);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].x, 37);
    EXPECT_EQ(picks[0].y, 11);
    EXPECT_EQ(picks[0].index, 0);
    EXPECT_EQ(picks[1].y, 13);
    EXPECT_EQ(picks[1].index, 2);
    EXPECT_EQ(picks[1].bar, 13) << "a hot key moves the bar before the callback";
    EXPECT_EQ(machine.KeysLeft(), 1u) << "done closes the list at once";
    // Each key read saw the bar where it was left, on the rewritten row too.
    EXPECT_EQ(Bars(36, 10, 3), (std::vector<int>{0, 0, 1, 0}));
    // The second snapshot follows the first callback: four letters, then blanks up to the frame.
    EXPECT_EQ(screens[1].Text(37, 11, 6), "done  ");

    picks.clear();
    closeAt = 0;
    // The list reads the old x first and ignores it, as no item has that hot key.
    Push({kEnter, kEnter, kEsc});  // after the x left over
    EXPECT_EQ(Popup(-1, -1, items), 0) << "ESC gives 0 even after callbacks";
    EXPECT_EQ(picks.size(), 2u);
}

TEST_F(PopupCallbackTest, ListMovedToFitHandsOutItsRealPlace) {
    const char* items[] = {"0123456789", "item", "item", "item", "item", "item", nullptr};
    // Asked for at columns 70-81, rows 20-27: placed at 68-79, 16-23.
    closeAt = 1;
    Push({kDown, kEnter});
    EXPECT_EQ(Popup(70, 20, items), 1);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].left, 68);
    EXPECT_EQ(picks[0].x, 69);
    // The top moved from 20 to 16; one row of frame and item index 1 give 16 + 1 + 1 = 18.
    EXPECT_EQ(picks[0].y, 18);
    EXPECT_EQ(picks[0].bar, 18);
    EXPECT_EQ(Bars(68, 16, 6), (std::vector<int>{0, 1}));
}

TEST_F(PopupMenuTest, TitleIsCutBeforeTheTopRightCorner) {
    const char* items[] = {"12345678", nullptr};  // a window 10 wide: 7 title cells
    const uint8_t line = BoxCharacter(BOX_DOUBLE_HORIZONTAL);
    // The title starts at column 2 and the corner is at column 9, leaving columns 2 to 8. Six
    // letters fill 2 to 7, so a double-byte character would put its second half on the corner.
    struct { const char* title; std::string top; } cases[] = {
        {"A long title", "A long "},
        {"abcdef\x82\xa0", "abcdef "},  // half a character: a blank
        {"", std::string(7, char(line))},
    };
    for (const auto& c : cases) {
        screens.clear();
        Push({kEsc});
        ChoiceMenu(0, 0, kFrameColor, FRAME_DOUBLE, kMask, kInterior, c.title, items);
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(screens[0].Text(2, 0, 7), c.top) << c.title;
        EXPECT_EQ(screens[0].Char(9, 0), BoxCharacter(BOX_DOUBLE_TOP_RIGHT));
    }
}

TEST_F(PopupCallbackTest, AListWhoseWindowFailsToOpenReturnsAtOnce) {
    const char* items[] = {"item", nullptr};
    // No allocation succeeds from here on, for either of the two lists below.
    machine.FailAllocationsAfter(0);
    const std::string before = machine.Dump();
    Push({kEnter, kEnter});  // the first closes the memory box
    EXPECT_EQ(Popup(-1, -1, items), 0);
    EXPECT_EQ(Choose(items), 0);
    EXPECT_TRUE(picks.empty());
    // A second box for one list would have found no key, and a list without its box would have
    // left one.
    EXPECT_EQ(machine.KeysLeft(), 0u) << "one memory box for each list";
    EXPECT_EQ(machine.Dump(), before);
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

}  // namespace
}  // namespace zq
