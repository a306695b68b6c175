// Start-up in its fixed order and the shut-down that mirrors it.
#include "app/startup.h"

#include "app/main_menu.h"
#include "app/program_state.h"
#include "app/save_command.h"
#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "config/history.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/errors.h"
#include "errors/language.h"
#include "platform/platform.h"
#include "widgets/error_box.h"
#include "widgets/records.h"

namespace zq {

namespace {

// Carries a run from the command line to the exit status. ZqMain settles the language flag and
// loads the configuration before EnterInteractive sets up the display, so a failed load returns
// with nothing to undo. Otherwise MainMenu supplies the status, and ShutDown puts back the break
// flag that EnterInteractive handed over.
int Lower(char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The screen, the history and the DOS state for the interactive run; returns the break flag
// found, for the shut-down to put back.
uint8_t EnterInteractive() {
    SetUpDisplay();
    // From here on what the low layers report at once is shown in the error box.
    SetErrorReport(ShowError);
    DrawBanner();
    SetRelayout(RelayoutScreen);
    ProgramState& p = Program();
    HistoryCreate(&p.history, kHistoryEntries);
    char historyName[kFileNameSize];
    if (HistoryFileName(p.names, historyName, sizeof historyName))
        HistoryLoad(&p.history, historyName);
    Platform& m = Machine();
    uint8_t savedBreak = m.GetBreakFlag();
    // Device errors ask in the critical-error box, with a save's lock given back meanwhile.
    m.SetCriticalErrorHandler(&SaveDeviceErrorHandler);
    m.SetBreakFlag(0);
    SetCursorVisible(0);
    DrainKeys();
    return savedBreak;
}

void ShutDown(uint8_t savedBreak) {
    SetRelayout(nullptr);
    HistoryFree(&Program().history);
    DrainKeys();
    Platform& m = Machine();
    m.SetBreakFlag(savedBreak);
    m.SetDeviceInfo(0, uint16_t(m.GetDeviceInfo(0) & ~kDeviceRawMode));
    SetCursorVisible(1);
    SetErrorReport(nullptr);
    RestoreDisplay();
}

}  // namespace

// The tests stop at the first mismatch, so a lone "-" ends at its NUL and a[2] is not read. Later
// characters don't count: "/LEFT" is a switch too.
int IsEnglishSwitch(const char* a) {
    return (a[0] == '-' || a[0] == '/') && Lower(a[1]) == 'l' && Lower(a[2]) == 'e';
}

void ReadArguments(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        if (!IsEnglishSwitch(argv[i])) Program().names.argument = argv[i];
}

int16_t RunLanguage(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        if (IsEnglishSwitch(argv[i])) return 0;
    if (DetectDisplay() == DISPLAY_PLAIN) return 0;
    return int16_t(LocaleNamesJapanese());
}

int ZqMain(int argc, char** argv) {
    ProgramState& p = Program();
    HandDownProgramState();
    FetchLeadByteTable();
    SetProgramDirectory(&p.names, argc > 0 && argv[0] != nullptr ? argv[0] : "");
    ReadArguments(argc, argv);
    SetLanguage(RunLanguage(argc, argv));
    p.config = ConfigArea{};
    if (!LoadProgramConfiguration()) return 1;
    uint8_t savedBreak = EnterInteractive();
    int status = MainMenu();
    ShutDown(savedBreak);
    return status;
}

}  // namespace zq
