// F1 on the scripted machine in every place that reads keys: the main menu, a page's list, a
// choice list, the colour picker and a field. The box shows that place's keys in the message
// language, the key that closes it does nothing else, and the screen under it comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "config/config_area.h"
#include "config/history.h"
#include "console/draw.h"
#include "errors/language.h"
#include "errors/texts.h"
#include "pages/color_page.h"
#include "tests/support/bios_keys.h"
#include "tests/support/main_menu_actions.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "widgets/input_dialog.h"
#include "widgets/popup_menu.h"

namespace zq {
namespace {

const char* const kItems[] = {" Alpha ", " Beta  ", nullptr};

std::string ran;  // what the places picked, as the runners report it
void PickedF() { ran += "F"; }
void OnPick(MenuPick*) { ran += "P"; }

class KeyHelpTest : public ScriptedTest {
protected:
    KeyHelpTest() {
        machine.UseJapaneseLeadBytes();
        SetUpScreen();
        machine.FillPattern();
        Config().colors[a_bp] = 0x1F;
        Config().colors[a_kp] = 0x17;
        Config().colors[a_ca] = 0x70;
        Config().colors[a_dn] = 0x30;
        HistoryCreate(&Program().history, kHistoryEntries);
        ran.clear();
    }
    ~KeyHelpTest() override { HistoryFree(&Program().history); }
    ScopedMainMenuActions actions{PickedF};
};

std::string MainMenuRun() {
    MainMenu();
    return ran;
}
std::string PageListRun() {
    PopupMenu(-1, -1, OnPick, FRAME_DOUBLE, 0x70, 0x17, 0x1F, "Page", kItems);
    return ran;
}
std::string ChoiceRun() {
    return std::to_string(ChoiceMenu(-1, -1, 0x1F, FRAME_DOUBLE, 0x70, 0x17, "Choice", kItems));
}
std::string PickerRun() {
    uint16_t word = 0x07;
    ColorPicker(-1, -1, &word, ProgramText(kColorNameTable[0].name));
    return std::to_string(word);
}
std::string FieldRun() {
    char text[21] = "ab";
    CommandEntry(-1, -1, 20, 20, text, "Field");
    return text;
}

TEST_F(KeyHelpTest, F1ShowsThePlacesKeysAndTheClosingKeyDoesNothingElse) {
    struct {
        const char* name;
        int16_t language;
        std::function<std::string()> run;
        BiosKey closing;  // would act in the place itself
        std::vector<BiosKey> after;
        TextId shown;
        std::string result;
    } cases[] = {
        {"main menu, closed by a hot key", 1, MainMenuRun, Typed('f'), {kEsc}, kTextHelpMenu3, ""},
        {"main menu in English, closed by Enter", 0, MainMenuRun, kEnter, {kEsc}, kTextHelpMenu3,
         ""},
        {"a page's list, closed by Enter", 1, PageListRun, kEnter, {kEsc}, kTextHelpList2, ""},
        {"a page's list names Home and End", 0, PageListRun, kEnd, {kEsc}, kTextHelpListEnds,
         ""},
        {"the main menu names PgUp and PgDn", 1, MainMenuRun, kPgDn, {kEsc},
         kTextHelpListPages, ""},
        {"a choice list, closed by ESC", 0, ChoiceRun, kEsc, {kDown, kEnter}, kTextHelpList3,
         "2"},
        {"the colour picker, closed by Right", 1, PickerRun, kRight, {kEnter}, kTextHelpPicker1,
         "7"},
        {"a field, closed by a letter", 0, FieldRun, Typed('z'), {kEnter}, kTextHelpField2, "ab"},
        {"a field, closed by F1 itself", 1, FieldRun, kF1, {kEnter}, kTextHelpField5, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLanguage(c.language);
        ran.clear();
        HistoryFree(&Program().history);
        HistoryCreate(&Program().history, kHistoryEntries);
        const int blocks = machine.LiveBlocks();
        std::string before, during;
        machine.PushProbe([&] { before = machine.Dump(); });
        PushKeys(machine, {kF1});
        machine.PushProbe([&] { during = machine.Dump(); });
        PushKeys(machine, {c.closing});
        machine.PushProbe([&] { EXPECT_EQ(machine.Dump(), before) << "the screen comes back"; });
        PushKeys(machine, c.after);
        EXPECT_EQ(c.run(), c.result);
        EXPECT_NE(during.find(ProgramText(c.shown)), std::string::npos) << during;
        EXPECT_NE(during.find(ProgramText(kTextHelpTitle)), std::string::npos);
        EXPECT_NE(during.find(ProgramText(kTextHelpClose)), std::string::npos);
        EXPECT_EQ(machine.KeysLeft(), 0u);
        HistoryFree(&Program().history);  // a field's text went into it
        HistoryCreate(&Program().history, kHistoryEntries);
        EXPECT_EQ(machine.LiveBlocks(), blocks) << "the box gave its memory back";
    }
}

// The box in the list colours, centred, and the Japanese texts in their Shift-JIS widths.
TEST_F(KeyHelpTest, TheBoxIsCentredInTheListColours) {
    SetLanguage(1);
    PushKeys(machine, {kF1});
    machine.PushProbe([&] {
        // Eight lines, a blank row and the closing line: 12 rows with the frame, rows 6-17.
        int top = -1;
        for (int r = 0; r < machine.Rows() && top < 0; ++r)
            if (machine.RowText(r).find(ProgramText(kTextHelpTitle)) != std::string::npos) top = r;
        EXPECT_EQ(top, 6);
        const std::string row = machine.RowText(top);
        const size_t left = row.find(ProgramText(kTextHelpTitle)) - 2;
        EXPECT_EQ(machine.AttrAt(int(left), top), 0x1F);
        EXPECT_EQ(machine.AttrAt(int(left) + 1, top + 1), 0x17);
        EXPECT_EQ(machine.TextAt(int(left) + 2, top + 10,
                                 int(std::string(ProgramText(kTextHelpClose)).size())),
                  ProgramText(kTextHelpClose));
    });
    PushKeys(machine, {kEsc, kEsc});
    EXPECT_EQ(ChoiceRun(), "0");
}

// On the smallest screen the field's help, wider and taller than it, lies within it: its lines
// wrap and it shows them a page at a time, a mark on the frame where more lie below; every
// word is shown once, in order, and the key after the last page closes it, the field as it was.
TEST_F(KeyHelpTest, OnTheSmallestScreenTheHelpWrapsAndPages) {
    machine.SetBiosScreen(11, 40);  // 40 x 12
    SetUpScreen();
    for (int16_t language : {0, 1}) {
        SCOPED_TRACE(language);
        SetLanguage(language);
        machine.FillPattern();
        const std::string before = machine.Dump();
        std::string shown;
        int pages = 0, marked = 0;
        // Each page: its rows kept; while a mark says more lie below, a key for the next page.
        std::function<void()> page = [&] {
            ++pages;
            EXPECT_EQ(machine.CharAt(0, 0), BoxCharacter(BOX_DOUBLE_TOP_LEFT));
            EXPECT_EQ(machine.CharAt(39, 10), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
            for (int r = 1; r < 10; ++r) shown += machine.TextAt(1, r, 38);
            const bool more = machine.TextAt(0, 10, 40).find_first_of("\x1f\xa5") !=
                              std::string::npos;
            marked += more;
            if (more && pages < 5) {
                PushKeys(machine, {Typed('x')});  // the next page
                machine.PushProbe(page);
            } else {
                PushKeys(machine, {Typed('y'), kEnter});  // closes the box, then the field
            }
        };
        PushKeys(machine, {kF1});
        machine.PushProbe(page);
        EXPECT_EQ(FieldRun(), "ab") << "the keys that paged and closed the help typed nothing";
        std::string help;
        for (int i = 0; i < kFieldHelp.count; ++i) help += ProgramText(kFieldHelp.lines[i]);
        help += ProgramText(kTextHelpClose);
        auto unblanked = [](std::string t) {
            t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
            return t;
        };
        EXPECT_GE(pages, 2);
        EXPECT_EQ(marked, pages - 1) << "a mark on every page but the last";
        EXPECT_EQ(unblanked(shown), unblanked(help));
        EXPECT_EQ(machine.Dump(), before) << "the screen comes back";
    }
}

}  // namespace
}  // namespace zq
