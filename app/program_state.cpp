// The state record's one instance, its handing down, and ResetProgramState.
#include "app/program_state.h"

#include "app/main_menu.h"
#include "app/save_command.h"

namespace zq {

namespace {

ProgramState g_program;

}  // namespace

ProgramState& Program() { return g_program; }

void HandDownProgramState() {
    ProgramState& p = g_program;
    // These two point back into the same record, so a copied ProgramState would still lead to the
    // original's configuration and history.
    p.widgets.config = &p.config;
    p.widgets.history = &p.history;
    ShareErrorState(&p.errors);
    ShareConsoleState(&p.console);
    ShareWidgetState(&p.widgets);
    SharePageState(&p.pages);
}

void ResetProgramState() {
    ReleaseLoadedFile(&g_program.loaded);
    g_program = ProgramState{};
    // The assignment overwrote the widgets' two pointers into the record, so they are set again
    // here.
    HandDownProgramState();
    // With its row back at -1, a pending RemoveNote returns without drawing the old row on a new
    // screen.
    ForgetSaveNote();
    ResetMainMenuActions();
}

int LoadProgramConfiguration() {
    ProgramState& p = g_program;
    return LoadConfiguration(p.names, &p.config, &p.loaded, &p.failure);
}

}  // namespace zq
