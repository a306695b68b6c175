// The scripted-machine fixture: installs the machine and resets every global record.
#include "tests/support/scripted_fixture.h"

#include "app/program_state.h"
#include "console/display.h"
#include "errors/errors.h"
#include "widgets/error_box.h"

namespace zq {

ScriptedTest::ScriptedTest() {
    InstallPlatform(&machine);
    ResetProgramState();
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
