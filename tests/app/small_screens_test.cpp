// Every page and dialog on the sizes people meet, through the program's main menu and relayout
// on the scripted machine: on 80 x 25, 70 x 20 and 40 x 12 each lies within the screen, clear of
// its last row, as tall as the table says (a list shortened to the screen and scrolled), with
// its bar on the item it was moved to or the cursor in its field; below 40 x 12 the notice.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"
#include "errors/language.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "errors/errors.h"
#include "widgets/error_box.h"
#include "widgets/window.h"

namespace zq {
namespace {

constexpr uint16_t kInterior = 0x17, kBarMask = 0x66;

// The sizes, in the order of the table's columns.
struct Size {
    int columns, rows;
};
constexpr Size kSizes[] = {{80, 25}, {70, 20}, {40, 12}, {39, 12}};

enum class Shows { kList, kField, kBox };

struct ScreenCase {
    const char* name;
    const char* keys;   // typed in the main menu: <END>, <ENT>, <TAB>, <F1>, <F2>, <DN>, <IDLE>
    Shows shows;
    const char* bar;    // a list: the text its bar stands on
    int rows[3];        // the top window's rows on 80 x 25, 70 x 20 and 40 x 12
};

// The function-key page's last row, the menu page's and the option page's last, the colour
// list's last slot: every list with its bar moved to its far end.
const ScreenCase kScreens[] = {
    {"main menu", "<END>", Shows::kList, " Q Quit", {8, 8, 8}},
    {"function keys", "f<END>", Shows::kList, "\\[F10] L", {22, 19, 11}},
    {"label prompt", "f<END><ENT><IDLE>", Shows::kField, nullptr, {4, 4, 4}},
    {"command box", "f<END><ENT><IDLE><ENT>", Shows::kField, nullptr, {14, 14, 11}},
    {"keys' help", "f<F1>", Shows::kBox, nullptr, {12, 12, 11}},
    {"menu page", "m<END>", Shows::kList, "M", {12, 12, 11}},
    {"option page", "o<END>", Shows::kList, "On exit", {12, 12, 11}},
    {"a path's box", "o<ENT>", Shows::kField, nullptr, {14, 14, 11}},
    {"a switch's choice", "o<END><ENT>", Shows::kList, nullptr, {4, 4, 4}},
    {"colour list", "c<END>", Shows::kList, "Source cursor attr.", {24, 19, 11}},
    {"colour picker", "c<END><ENT>", Shows::kBox, nullptr, {8, 8, 8}},
    {"the preview's view", "c<END><TAB>", Shows::kBox, nullptr, {25, 20, 12}},
    {"save dialog", "s<IDLE>", Shows::kField, nullptr, {4, 4, 5}},
    {"changes list", "s<IDLE><F2><END>", Shows::kList, "a_ca", {24, 19, 11}},
    {"quit question", "q<DN>", Shows::kList, " Q Quit without saving", {4, 4, 4}},
};

class SmallScreensTest : public ScriptedTest {
protected:
    void Start(const Size& size) {
        SetLanguage(0);
        machine.SetBiosScreen(uint8_t(size.rows - 1), uint8_t(size.columns));
        Config().colors[a_bp] = 0x1F;
        Config().colors[a_kp] = kInterior;
        Config().colors[a_ca] = kBarMask;
        Config().colors[a_dn] = 0x30;
        Config().colors[a_tr] = 0x08;
        // Twenty changes, for a changes list longer than any screen here.
        for (int i = 0; i < kFunctionKeys; ++i) std::strcpy(Config().functionKeyLabel[i], "L");
        for (int i = 0; i < kMenuEntries; ++i) std::strcpy(Config().menuTitle[i], "M");
        SetUpScreen();
        DrawBanner();
        SetRelayout(RelayoutScreen);
    }
    void Type(const std::string& keys) {
        struct Named { const char* name; uint8_t character, scan; };
        static const Named kKeys[] = {{"<END>", 0, 0x4F}, {"<ENT>", 0x0D, 0x1C},
                                      {"<TAB>", 0x09, 0x0F}, {"<F1>", 0, 0x3B},
                                      {"<F2>", 0, 0x3C},     {"<DN>", 0, 0x50},
                                      {"<IDLE>", 0, 0}};
        for (size_t i = 0; i < keys.size();) {
            const Named* named = nullptr;
            for (const Named& k : kKeys)
                if (keys.compare(i, std::strlen(k.name), k.name) == 0) named = &k;
            if (named == nullptr) {
                machine.PushKey(uint8_t(keys[i++]));
            } else if (named->scan == 0) {
                machine.PushIdle(1);
                i += std::strlen(named->name);
            } else {
                machine.PushKey(named->character, named->scan);
                i += std::strlen(named->name);
            }
        }
    }
};

TEST_F(SmallScreensTest, EveryPageAndDialogFitsWithItsBarOrCursorInView) {
    for (const ScreenCase& screen : kScreens) {
        for (int s = 0; s < 4; ++s) {
            const Size size = kSizes[s];
            SCOPED_TRACE(std::string(screen.name) + " on " + std::to_string(size.columns) + "x" +
                         std::to_string(size.rows));
            ResetProgramState();
            SetErrorReport(ShowError);
            Start(size);
            Type(screen.keys);
            machine.PushProbe([&] {
                if (s == 3) {
                    EXPECT_EQ(ScreenHeld(), 1);
                    EXPECT_EQ(machine.RowText(0).substr(0, 16), "needs 40x12 (ESC");
                    return;
                }
                const Window* w = TopWindow();
                ASSERT_NE(w, nullptr);
                ASSERT_EQ(ScreenHeld(), 0) << machine.Dump();
                EXPECT_GE(w->left, 0);
                EXPECT_GE(w->top, 0);
                EXPECT_LT(w->right, size.columns);
                const int lastRow = screen.rows[s] == size.rows ? size.rows - 1 : size.rows - 2;
                EXPECT_LE(w->bottom, lastRow) << "the screen's last row stays free";
                EXPECT_EQ(w->bottom - w->top + 1, screen.rows[s]) << machine.Dump();
                if (screen.shows == Shows::kList) {
                    std::vector<int> bars;
                    for (int r = w->top + 1; r < w->bottom; ++r)
                        if (machine.AttrAt(w->left + 1, r) == (kInterior ^ kBarMask))
                            bars.push_back(r);
                    ASSERT_EQ(bars.size(), 1u) << "the bar, once, within the list";
                    if (screen.bar != nullptr) {
                        EXPECT_NE(machine.RowText(bars[0]).find(screen.bar), std::string::npos)
                            << machine.RowText(bars[0]);
                    }
                }
                if (screen.shows == Shows::kField) {
                    const auto cursor = machine.CursorPlaces().back();
                    EXPECT_GT(cursor.column, w->left);
                    EXPECT_LT(cursor.column, w->right);
                    EXPECT_GT(cursor.row, w->top);
                    EXPECT_LT(cursor.row, w->bottom);
                }
            });
            // One key read after the probe, then the input ends: every window closes as after
            // ESC, and the program ends.
            Type("\x1b");
            EXPECT_EQ(MainMenu(), 0);
            machine.DropScript();
        }
    }
}

}  // namespace
}  // namespace zq
