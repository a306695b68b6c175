// The stack of open windows on the scripted machine: windows wider or taller than the screen
// drawn within it, every window placed again for a new screen size (centred, following the
// window it opened over, or by its own placer) exactly as if opened there, and what the screen
// needs to hold them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/display.h"
#include "console/draw.h"
#include "widgets/window.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

class WindowStackTest : public ScriptedTest {
protected:
    WindowStackTest() { Resize(25, 80); }
    // The screen's size now, as after a resize read: the machine's, then the display state's,
    // and a fresh pattern in place of the banner.
    void Resize(int rows, int columns) {
        machine.SetBiosScreen(uint8_t(rows - 1), uint8_t(columns));
        if (Display().screenColumns == 0) SetUpScreen();
        ReadScreenSize();
        machine.FillPattern();
    }
    // Video memory from the screen's last cell on, to see that nothing lands past the screen.
    std::vector<uint8_t> PastTheScreen() const {
        const uint32_t end = LinearAddress(machine.DisplayAddress()) +
                             2u * uint32_t(machine.Columns() * machine.Rows());
        std::vector<uint8_t> past;
        for (uint32_t i = 0; i < 400; ++i) past.push_back(machine.RawByte(end + i));
        return past;
    }
    bool DoubleBox(const Window* w) const {
        return machine.CharAt(w->left, w->top) == BoxCharacter(BOX_DOUBLE_TOP_LEFT) &&
               machine.CharAt(w->right, w->top) == BoxCharacter(BOX_DOUBLE_TOP_RIGHT) &&
               machine.CharAt(w->left, w->bottom) == BoxCharacter(BOX_DOUBLE_BOTTOM_LEFT) &&
               machine.CharAt(w->right, w->bottom) == BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT);
    }
};

// A painter that writes its context's text on the window's first interior row.
void PaintText(Window* w, void* context) {
    WindowText(0, 0, 0x4E, static_cast<const char*>(context), w);
}

int paints = 0;
void CountPaint(Window*, void*) { ++paints; }

// Shown while the screen has at least 60 columns, at column 30, row 2.
int PlaceWhenWide(int16_t* left, int16_t* top) {
    *left = 30;
    *top = 2;
    return Display().screenColumns >= 60;
}

TEST_F(WindowStackTest, WiderOrTallerThanTheScreenLiesWithinItNeverWrapped) {
    struct { int16_t l, t, r, b; int16_t left, top, right, bottom; } cases[] = {
        {10, 3, 109, 6, 0, 3, 79, 6},     // narrowed: the right frame on the last column
        {-20, 3, 99, 6, 0, 3, 79, 6},
        {5, 0, 20, 29, 5, 0, 20, 24},     // shortened: the bottom frame on the last row
        {0, 0, 199, 39, 0, 0, 79, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "-" << c.r << "," << c.b);
        machine.FillPattern();
        const std::string before = machine.Dump();
        const std::vector<uint8_t> past = PastTheScreen();
        const std::string rowBelow = c.bottom < 24 ? machine.RowText(c.bottom + 1) : "";
        Window* w = OpenWindow(c.l, c.t, c.r, c.b, WINDOW_SAVE, FRAME_DOUBLE, 0x1E);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->left, c.left);
        EXPECT_EQ(w->top, c.top);
        EXPECT_EQ(w->right, c.right);
        EXPECT_EQ(w->bottom, c.bottom);
        EXPECT_TRUE(DoubleBox(w));
        ClearWindow(0x17, w);
        WindowText(0, 0, 0x17, std::string(200, 'x').c_str(), w);
        EXPECT_EQ(machine.CharAt(c.right, c.top + 1), BoxCharacter(BOX_DOUBLE_VERTICAL))
            << "the text is cut at the right frame";
        if (c.bottom < 24) {
            EXPECT_EQ(machine.RowText(c.bottom + 1), rowBelow);
        }
        EXPECT_EQ(PastTheScreen(), past);
        CloseWindow(w);
        EXPECT_EQ(machine.Dump(), before);
    }
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

// Opened on 80 x 25 and laid out again for 120 x 40 and back, the windows look exactly as if
// opened on that screen: a centred one centred, one under a row of it still under that row.
TEST_F(WindowStackTest, RelayoutPlacesEveryWindowAsIfOpenedThere) {
    auto open = [&](std::vector<Window*>& ws) {
        ws.push_back(OpenWindow(0, 0, 29, 9, WINDOW_SAVE | WINDOW_CENTRED, FRAME_DOUBLE, 0x1F));
        SetWindowPainter(ws[0], PaintText, const_cast<char*>("centred"));
        PaintText(ws[0], const_cast<char*>("centred"));
        const int16_t x = int16_t(ws[0]->left + 1), y = int16_t(ws[0]->top + 4);
        ws.push_back(OpenWindow(x, y, int16_t(x + 19), int16_t(y + 3), WINDOW_SAVE,
                                FRAME_SINGLE, 0x2F));
        SetWindowPainter(ws[1], PaintText, const_cast<char*>("under row 3"));
        PaintText(ws[1], const_cast<char*>("under row 3"));
    };
    auto close = [](std::vector<Window*>& ws) {
        for (size_t i = ws.size(); i-- > 0;) CloseWindow(ws[i]);
        ws.clear();
    };
    std::vector<Window*> ws;
    Resize(40, 120);
    open(ws);
    const std::string opened = machine.Dump();
    EXPECT_EQ(ws[0]->left, 45);
    EXPECT_EQ(ws[0]->top, 15);
    EXPECT_EQ(ws[1]->left, 46);
    EXPECT_EQ(ws[1]->top, 19);
    close(ws);

    Resize(25, 80);
    open(ws);
    const std::string small = machine.Dump();
    Resize(40, 120);
    RelayoutWindows();
    EXPECT_EQ(machine.Dump(), opened);
    Resize(25, 80);
    const std::string banner = machine.Dump();
    RelayoutWindows();
    EXPECT_EQ(machine.Dump(), small);
    // Each window saved the screen under its new place: closing gives back that screen.
    close(ws);
    EXPECT_EQ(machine.Dump(), banner);
    EXPECT_EQ(TopWindow(), nullptr);
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

// A window placed by its placer is hidden while the placer says so: it saves and draws nothing
// and its painter is not called; a window opened beside it is centred meanwhile.
TEST_F(WindowStackTest, BesideAHiddenWindowAWindowIsCentred) {
    std::vector<uint16_t> block(WindowBlockBytes(41, 23) / 2);
    Window preview;
    PlaceWindowBy(PlaceWhenWide, 41, 23, WINDOW_SAVE, 0, 0, block.data(), &preview);
    SetWindowPainter(&preview, CountPaint, nullptr);
    Window* list = OpenWindow(0, 2, 31, 25, WINDOW_SAVE, FRAME_DOUBLE, 0x1F);  // 30 to the left
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->left, 0);

    paints = 0;
    Resize(25, 50);
    const std::string banner = machine.Dump();
    RelayoutWindows();
    EXPECT_NE(preview.flags & WINDOW_HIDDEN, 0);
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(list->left, (50 - 32) / 2) << "centred while there is nothing to stand beside";
    CloseWindow(list);
    EXPECT_EQ(machine.Dump(), banner);
    list = OpenWindow(0, 2, 31, 25, WINDOW_SAVE, FRAME_DOUBLE, 0x1F);
    EXPECT_EQ(list->left, (50 - 32) / 2) << "the same when opened there";

    Resize(25, 90);
    RelayoutWindows();
    EXPECT_EQ(preview.flags & WINDOW_HIDDEN, 0);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(preview.left, 30);
    EXPECT_EQ(preview.right, 70);
    EXPECT_EQ(preview.bottom, 24) << "a placer's window is cut, not moved off the last row";
    EXPECT_EQ(list->left, 0) << "beside it again";
    CloseWindow(list);
    RestoreWindow(&preview);
    EXPECT_EQ(TopWindow(), nullptr);
}

int relayouts = 0;
int relayoutAnswer = 0;
int CountRelayout() {
    ++relayouts;
    return relayoutAnswer;
}

// A screen holds a window with all its rows and at least 40 of its columns; opening one it
// cannot hold runs the relayout, whose notice then holds the screen.
TEST_F(WindowStackTest, WindowsNeedTheirRowsAndUpToFortyColumns) {
    SetRelayout(CountRelayout);
    relayouts = 0;
    // Never less than the smallest screen; a window that may be shortened needs its least rows.
    struct { int16_t width, height, least; int16_t columns, rows; } cases[] = {
        {24, 8, 0, 40, 12}, {80, 14, 0, 40, 14}, {41, 3, 0, 40, 12}, {4, 30, 3, 40, 12},
        {4, 30, 0, 40, 30},
    };
    for (const auto& c : cases) {
        Window* w = OpenWindow(0, 0, int16_t(c.width - 1), int16_t(c.height - 1),
                               WINDOW_SAVE | WINDOW_CENTRED, FRAME_DOUBLE, 0x1F, c.least);
        ASSERT_NE(w, nullptr);
        if (c.least > 0) {
            EXPECT_EQ(w->top * 100 + w->bottom, 23) << "shortened to the rows above the last";
        }
        int16_t columns = 0, rows = 0;
        WindowsNeed(&columns, &rows);
        EXPECT_EQ(columns, c.columns) << c.width << "x" << c.height;
        EXPECT_EQ(rows, c.rows) << c.width << "x" << c.height;
        CloseWindow(w);
    }
    EXPECT_EQ(relayouts, 2) << "only the 30-row window does not fit on 25 rows; once it is "
                               "taken away the layout is tried again";
    EXPECT_EQ(ScreenHeld(), 1);

    Window* a = OpenWindow(0, 0, 49, 9, WINDOW_SAVE, FRAME_DOUBLE, 0x1F);
    Window* b = OpenWindow(0, 0, 29, 19, WINDOW_SAVE, FRAME_DOUBLE, 0x1F);
    int16_t columns = 0, rows = 0;
    WindowsNeed(&columns, &rows);
    EXPECT_EQ(columns, 40);
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(b->bottom - b->top + 1, 20);
    CloseWindow(b);
    CloseWindow(a);
    WindowsNeed(&columns, &rows);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(rows, 0);
}

}  // namespace
}  // namespace zq
