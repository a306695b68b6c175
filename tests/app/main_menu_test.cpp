// The main menu on the scripted machine: its place and colours, the bar, the hot keys in both
// cases, and that every item closes the menu before its action and reopens it on the first item.
#include <gtest/gtest.h>

#include <string>

#include "app/main_menu.h"
#include "config/config_area.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "console/keys.h"
#include "tests/support/main_menu_actions.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

std::string actionsRun;
std::string screenDuringAction;
ScriptedMachine* current = nullptr;

template <char Name>
void Record() {
    actionsRun += Name;
    screenDuringAction = current->Dump();
}

class MainMenuTest : public ScriptedTest {
protected:
    void SetUp() override {
        machine.EnableVirtualBuffer(0x9000);
        Config().colors[a_bp] = 0x1F;
        Config().colors[a_kp] = 0x17;
        Config().colors[a_ca] = 0x66;
        Config().colors[a_tr] = 0x08;
        RememberLoadedValues(&Loaded(), Config());  // nothing unsaved: quitting asks nothing
        SetUpScreen();
        DrawBanner();
        banner = machine.Dump();
        current = &machine;
        actionsRun.clear();
    }
    // The row (8 + 1 + item) that carries the bar, or -1.
    int BarRow() {
        int found = -1;
        for (int r = 9; r <= 14; ++r)
            if (machine.AttrAt(29, r) == (0x17 ^ 0x66)) found = r;
        return found;
    }
    // Each item records its letter.
    ScopedMainMenuActions actions{Record<'F'>, Record<'M'>, Record<'O'>, Record<'C'>, Record<'S'>};
    std::string banner;
};

TEST_F(MainMenuTest, OpensCentredInTheListColours) {
    machine.PushProbe([this] {
        EXPECT_EQ(machine.CharAt(28, 8), 0x01);   // DOS/V corners
        EXPECT_EQ(machine.CharAt(51, 15), 0x04);
        EXPECT_EQ(machine.TextAt(30, 8, 7), "ZQ riva");
        EXPECT_EQ(machine.AttrAt(30, 8), 0x1F);
        EXPECT_EQ(machine.TextAt(29, 9, 22), MainMenuItems()[0]);
        EXPECT_EQ(machine.TextAt(29, 14, 22), MainMenuItems()[5]);
        EXPECT_EQ(machine.AttrAt(29, 10), 0x17);
        EXPECT_EQ(BarRow(), 9);
        const std::string unit = "zqcust ";
        EXPECT_EQ(machine.CharAt(27, 8), unit[(8 * 80 + 27) % 7]) << "nothing left of the frame";
        EXPECT_EQ(machine.CharAt(52, 15), unit[(15 * 80 + 52) % 7]) << "nothing right of it";
        EXPECT_EQ(machine.CharAt(40, 16), unit[(16 * 80 + 40) % 7]) << "nothing below it";
    });
    machine.PushKey(0x1B);
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(machine.Dump(), banner) << "the menu puts the banner back";
    EXPECT_EQ(actionsRun, "");
}

TEST_F(MainMenuTest, BarMovesAndWraps) {
    const uint8_t kUp = 0x48, kDown = 0x50;
    machine.PushKey(0, kUp);
    machine.PushProbe([this] { EXPECT_EQ(BarRow(), 14); });
    machine.PushKey(0, kDown);
    machine.PushProbe([this] { EXPECT_EQ(BarRow(), 9); });
    machine.PushKey(0, kDown);
    machine.PushKey(0, kDown);
    machine.PushProbe([this] { EXPECT_EQ(BarRow(), 11); });
    machine.PushKey(0x0D);  // Enter on options
    machine.PushProbe([this] { EXPECT_EQ(BarRow(), 9) << "reopened on the first item"; });
    machine.PushKey(0x1B);
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(actionsRun, "O");
    EXPECT_EQ(screenDuringAction, banner) << "the menu closes before the action runs";
}

TEST_F(MainMenuTest, HotKeysInBothCasesAndNothingElse) {
    machine.PushText("fFmMoOcCsS");
    machine.PushText("xz19!A ");
    machine.PushKey(0, 0x3C);  // F2: its letter must not act as a hot key
    machine.PushText("q");
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(actionsRun, "FFMMOOCCSS");
    EXPECT_EQ(machine.KeysLeft(), 0u);
    machine.PushText("Q");
    EXPECT_EQ(MainMenu(), 0);
}

TEST_F(MainMenuTest, BlackOnBlackStillAnswersHotKeys) {
    Config().colors[a_bp] = Config().colors[a_kp] = Config().colors[a_ca] = 0;
    machine.PushText("s");
    machine.PushKey(0x1B);
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(actionsRun, "S");
}

TEST_F(MainMenuTest, MenuThatCannotOpenEndsLikeEscape) {
    machine.FailAllocationsAfter(0);
    machine.PushIdle(1);
    machine.PushKey('x');  // closes the memory box
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(actionsRun, "");
}

using MainMenuPages = ScriptedTest;

// The program's own actions: the letters open the pages, and ESC in a page comes back.
TEST_F(MainMenuPages, LettersOpenTheirPages) {
    SetUpScreen();
    std::string titles;
    for (const char* key : {"f", "m", "o"}) {
        machine.PushText(key);
        machine.PushProbe([&] {
            for (const char* title : {"Function Key", "Menu", "Option"})
                if (machine.RowText(1).find(title) != std::string::npos ||
                    machine.RowText(6).find(title) != std::string::npos)
                    titles += std::string(title) + ";";
        });
        machine.PushKey(0x1B);
    }
    machine.PushKey(0x1B);
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(titles, "Function Key;Menu;Option;");
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

}  // namespace
}  // namespace zq
