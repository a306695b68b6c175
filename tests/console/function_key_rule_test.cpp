// The one rule for a function key's letter, seen from every loop that reads keys: the main menu,
// the critical-error box, the error boxes and the line editor. A typed Ctrl+O (0Fh, like a
// function key's lead code) is one key; a function key's letter is never a typed key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "console/keys.h"
#include "widgets/critical_error.h"
#include "widgets/error_box.h"
#include "widgets/line_editor.h"
#include "tests/support/bios_keys.h"
#include "tests/support/main_menu_actions.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

constexpr BiosKey kCtrlO{0x0F, 0x18, kBiosCtrl};
constexpr BiosKey kF3{0, 0x3D, 0}, kF6{0, 0x40, 0};  // letters C, F
constexpr BiosKey kShiftF8{0, 0x5B, kBiosLeftShift};                   // letter R

std::string picked;  // the main menu's items run, by number
void PickedMenu() { picked += "2"; }
void PickedFunctionKeys() { picked += "1"; }

class FunctionKeyRuleTest : public ScriptedTest {
protected:
    FunctionKeyRuleTest() {
        machine.UseJapaneseLeadBytes();
        SetUpScreen();
    }
    ScopedMainMenuActions actions{PickedFunctionKeys, PickedMenu};  // items 3-5 run nothing
};

// What each loop made of its keys, and the next key a later reader gets.
std::string MainMenuPicks() {
    picked.clear();
    MainMenu();
    return picked;
}
std::string Answer() { return std::string(1, AskRetryOrFail("Drive not ready. Drive a:")); }
std::string NextKeyAfterErrorBox() {
    ShowError(kErrorNoMemory, nullptr);
    return std::string(1, char(ReadKey()));
}
std::string Field() {
    char text[16] = "";
    EditLine(2, 2, 10, 10, 0x07, text);
    return text;
}

TEST_F(FunctionKeyRuleTest, CtrlOIsOneKeyAndAFunctionKeysLetterIsNeverTyped) {
    struct {
        const char* name;
        std::vector<BiosKey> keys;
        std::function<std::string()> run;
        std::string result;
        size_t left;  // keys still waiting after it
    } cases[] = {
        {"Ctrl+O, Down, Enter in the main menu picks item 2", {kCtrlO, kDown, kEnter, kEsc},
         MainMenuPicks, "2", 0},
        {"F6's letter is no hot key for item F", {kF6, kDown, kEnter, kEsc}, MainMenuPicks, "2",
         0},
        {"Ctrl+O, r, f in the critical-error box answers Retry", {kCtrlO, Typed('r'), Typed('f')},
         Answer, "R", 1},
        {"F6's letter does not answer Fail", {kF6, Typed('r')}, Answer, "R", 0},
        {"Shift+F8's letter does not answer Retry", {kShiftF8, Typed('f')}, Answer, "F", 0},
        {"Ctrl+O closes an error box and the key after it stays", {kCtrlO, Typed('y')},
         NextKeyAfterErrorBox, "y", 0},
        {"a function key closes an error box whole", {kF3, Typed('y')}, NextKeyAfterErrorBox,
         "y", 0},
        {"a key after Ctrl+O is typed into a field", {kCtrlO, Typed('x'), kEnter}, Field, "x", 0},
        {"function keys' letters are not typed into a field",
         {kF3, {0, 0x56, kBiosLeftShift}, Typed('x'), kEnter}, Field, "x", 0},
    };
    for (const auto& c : cases) {
        PushKeys(machine, c.keys);
        EXPECT_EQ(c.run(), c.result) << c.name;
        EXPECT_EQ(machine.KeysLeft(), c.left) << c.name;
        while (machine.KeysLeft() != 0) ReadKey();
    }
}

}  // namespace
}  // namespace zq
