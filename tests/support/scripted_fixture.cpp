// The scripted-machine fixture: installs the machine and resets every global record.
#include "tests/support/scripted_fixture.h"

#include "config/config_area.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "console/keys.h"
#include "errors/language.h"

namespace zq {

ScriptedTest::ScriptedTest() {
    InstallPlatform(&machine);
    ResetDisplayState();
    ResetKeyboard();
    ResetConfiguration();
    ForgetLoadedFile();
    ConfigFileArgument = "";
    ProgramDirectory[0] = '\0';
    languageFlag = 1;
}

ScriptedTest::~ScriptedTest() { InstallPlatform(nullptr); }

void ScriptedTest::SetUpScreen() {
    FetchLeadByteTable();
    SetUpDisplay();
    machine.ClearRecords();
}

}  // namespace zq
