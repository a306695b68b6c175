// The scripted-machine fixture: installs the machine and resets every global record.
#include "tests/support/scripted_fixture.h"

#include "config/config_area.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "console/keys.h"
#include "errors/errors.h"
#include "errors/language.h"
#include "widgets/error_box.h"
#include "widgets/window.h"

namespace zq {

ScriptedTest::ScriptedTest() {
    InstallPlatform(&machine);
    ResetDisplayState();
    ResetKeyboard();
    ResetWindows();
    ResetConfiguration();
    ForgetLoadedFile();
    ConfigFileArgument = "";
    ProgramDirectory[0] = '\0';
    languageFlag = 1;
    // As start-up installs it: what the low layers report is shown in the error box.
    SetErrorReport(ShowError);
}

ScriptedTest::~ScriptedTest() { InstallPlatform(nullptr); }

void ScriptedTest::TearDown() {
    // After a fatal failure the test stopped midway; what it left says nothing more.
    if (HasFatalFailure()) return;
    EXPECT_EQ(machine.UnusedScript(), "") << "the script was not used up";
}

void ScriptedTest::SetUpScreen() {
    FetchLeadByteTable();
    SetUpDisplay();
    machine.ClearRecords();
}

}  // namespace zq
