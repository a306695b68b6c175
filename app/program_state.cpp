// The state record's one instance and ResetProgramState: one call for every module's global
// record. Records that every use sets up afresh need none: the colour page's window, its saved
// block and its items, the three text pages' items, the preview's drive label (folded at every
// use) and the lists of texts filled at every call.
#include "app/program_state.h"

#include "app/main_menu.h"
#include "app/save_command.h"
#include "console/display.h"
#include "console/keys.h"
#include "errors/errors.h"
#include "errors/language.h"
#include "pages/color_preview.h"
#include "widgets/line_editor.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

namespace {

ProgramState g_program;

}  // namespace

ProgramState& Program() { return g_program; }

void ResetProgramState() {
    ReleaseLoadedFile(&g_program.loaded);
    g_program = ProgramState{};
    ShareRecords(SharedRecords{&g_program.config, &g_program.history});
    ResetDisplayState();
    ResetKeyboard();
    ResetWindows();
    ForgetEditedField();
    ForgetPreviewCandidate();
    ForgetSaveNote();
    ResetMainMenuActions();
    languageFlag = 1;
    SetErrorReport(nullptr);
}

int LoadProgramConfiguration() {
    ProgramState& p = g_program;
    return LoadConfiguration(p.names, &p.config, &p.loaded, &p.failure);
}

}  // namespace zq
