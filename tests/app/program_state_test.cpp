// ResetProgramState on the scripted machine: a run left midway (a window open, the history
// filled, an action replaced, a file loaded, the screen held, a key's action and the preview's
// candidate waiting) and what a fresh run finds after the reset, in every layer.
#include <gtest/gtest.h>

#include "app/main_menu.h"
#include "app/program_state.h"
#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "config/history.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/errors.h"
#include "errors/language.h"
#include "pages/color_preview.h"
#include "pages/function_key_page.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {
namespace {

int reports = 0;
void CountReport(ErrorCode, const char*) { ++reports; }
void NoAction() {}
int HeldRelayout() { return 0; }

using ProgramStateTest = ScriptedTest;

TEST_F(ProgramStateTest, AFreshRunFindsNothingOfTheLastOne) {
    SetUpScreen();
    machine.PutFile("zq.cfg", "ZQSHUTTIME\t5\r\n");
    Program().names.argument = "zq.cfg";
    ASSERT_EQ(LoadProgramConfiguration(), 1);
    machine.PutFile("bad.cfg", "a_PF $07\r\n");
    Program().names.argument = "bad.cfg";
    ASSERT_EQ(LoadProgramConfiguration(), 0);
    ASSERT_NE(OpenWindow(0, 0, 9, 4, WINDOW_SAVE, FRAME_SINGLE, 0x07), nullptr);
    ASSERT_EQ(HistoryCreate(&Program().history, 4), 1);
    ASSERT_EQ(HistoryAdd(&Program().history, "dir"), 1);
    mainMenuActions[0] = NoAction;
    SetLanguage(0);
    SetRelayout(HeldRelayout);
    RunRelayout();
    BeforeNextKey(NoAction);
    SetPreviewCandidate(3, 0x1F);

    ResetProgramState();
    SetErrorReport(CountReport);
    machine.FailAllocationsAfter(0);
    AllocOrReport(4);  // only the report installed after the reset sees it
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(TopWindow(), nullptr);
    EXPECT_EQ(HistoryGet(Program().history, 0), nullptr);
    EXPECT_EQ(mainMenuActions[0], &FunctionKeyPage);
    EXPECT_EQ(Language(), 1);
    EXPECT_STREQ(Program().names.argument, "");
    EXPECT_EQ(Config().ZQSHUTTIME, 60);
    EXPECT_EQ(Program().failure.fault, ConfigFault::kNone);
    EXPECT_EQ(LoadedPieces(Loaded()), 0);
    // Every layer below app/ works on its part of the fresh record, as the program starts.
    ProgramState& p = Program();
    EXPECT_EQ(&Errors(), &p.errors);
    EXPECT_EQ(&Console(), &p.console);
    EXPECT_EQ(&Widgets(), &p.widgets);
    EXPECT_EQ(&Pages(), &p.pages);
    EXPECT_EQ(&EditedConfig(), &p.config);
    EXPECT_EQ(&InputHistory(), &p.history);
    EXPECT_EQ(Display().screenColumns, 0);
    EXPECT_EQ(ScreenHeld(), 0);
    EXPECT_EQ(Console().relayout, nullptr);
    EXPECT_EQ(Console().beforeNextKey, nullptr);
    EXPECT_EQ(Pages().candidateSlot, -1);
}

}  // namespace
}  // namespace zq
