// The program's state record, the one instance of its records, and the one reset of the
// program's global state for a fresh run on a new machine (each test).
#pragma once

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "config/history.h"
#include "config/loaded_file.h"
#include "console/console_state.h"
#include "errors/error_state.h"
#include "pages/page_state.h"
#include "widgets/records.h"

namespace zq {

// The records every layer works on and the state of each layer below app/, kept here once, as
// the program's one state record: config/ takes the records as arguments; each of errors/,
// console/, widgets/ and pages/ defines the type of its own state and works on the part that
// HandDownProgramState hands it, the widgets' part pointing at the configuration and the
// history. A fresh value is the state as the program starts.
struct ProgramState {
    ConfigArea config;     // the configuration being edited
    LoadedFile loaded;     // the memory of the file as loaded or last saved
    LoadFailure failure;   // the last load's failure, for the `FILE:LINE: reason` line
    FileNames names;       // the program's directory and the file named on the command line
    History history;       // the input history (its slots allocated at start-up)
    ErrorState errors;     // the message language and the error report
    ConsoleState console;  // the display, the relayout, the keyboard between keys
    WidgetState widgets;   // the window stack, the field being edited, the macro list
    PageState pages;       // the pages' items, the preview's windows and candidate
};

// The program's one state record.
ProgramState& Program();

// Hands each layer below app/ its part of the state record (the widgets' part with the
// configuration and the history in it): at start-up, before anything else runs.
void HandDownProgramState();

// Puts every global record above the platform back as it is when the program starts: the state
// record by the assignment of a fresh value (the loaded file's memory given back first, the
// history's table dropped, not released: the heap that held it may be gone) and handed down
// again, and app/'s own: the save confirmation and the main menu's actions. The installed
// machine stays as it is. Whoever adds state adds it to the state record (or to app/'s own with
// its reset here), and to the README's table of the program's global state.
void ResetProgramState();

// The configuration as start-up reads it (LoadConfiguration), into the state record.
int LoadProgramConfiguration();

}  // namespace zq
