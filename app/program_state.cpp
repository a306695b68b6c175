// ResetProgramState: one call for every module's global record. Records that every use sets up
// afresh need none: the colour page's window, its saved block and its items, the three text
// pages' items, the preview's drive label (folded at every use), the writer's store and the
// lists of texts filled at every call.
#include "app/program_state.h"

#include "app/main_menu.h"
#include "app/save_command.h"
#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "config/history.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "console/keys.h"
#include "errors/errors.h"
#include "errors/language.h"
#include "pages/color_preview.h"
#include "widgets/line_editor.h"
#include "widgets/window.h"

namespace zq {

void ResetProgramState() {
    ResetConfiguration();
    ForgetLoadedFile();
    ForgetLoadFailure();
    ConfigFileArgument = "";
    ProgramDirectory[0] = '\0';
    ForgetHistory();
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

}  // namespace zq
