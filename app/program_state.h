// The program's state record, the one instance of its records, and the one reset of the
// program's global state for a fresh run on a new machine (each test).
#pragma once

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "config/history.h"
#include "config/loaded_file.h"

namespace zq {

// The records every layer works on, kept here once, as the program's one state record: config/
// takes them as arguments, and the pages and widgets reach the configuration and the history
// through what start-up hands down (ShareRecords, widgets/records.h). A fresh value is the state
// as the program starts.
struct ProgramState {
    ConfigArea config;    // the configuration being edited
    LoadedFile loaded;    // the memory of the file as loaded or last saved
    LoadFailure failure;  // the last load's failure, for the `FILE:LINE: reason` line
    FileNames names;      // the program's directory and the file named on the command line
    History history;      // the input history (its slots allocated at start-up)
};

// The program's one state record.
ProgramState& Program();

// Puts every global record above the platform back as it is when the program starts: the state
// record (the loaded file's memory given back, the history's table dropped, not released: the
// heap that held it may be gone) handed down again, the display and its relayout, the
// keyboard's pending letter and action, the window stack, the field being edited, the preview's
// candidate, the save confirmation, the main menu's actions, the language and the error report
// (none). The installed machine stays as it is. Whoever adds a global record adds its reset
// here, and its row to the README's table of the program's global state.
void ResetProgramState();

// The configuration as start-up reads it (LoadConfiguration), into the state record.
int LoadProgramConfiguration();

}  // namespace zq
