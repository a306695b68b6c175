// The one reset of the program's global state, for a fresh run on a new machine (each test).
#pragma once

namespace zq {

// Puts every global record above the platform back as it is when the program starts: the
// configuration, the loaded file, the last load's failure, the file names, the history table
// (dropped, not released: the heap that held it may be gone), the display and its relayout,
// the keyboard's pending letter and action, the window stack, the field being edited, the
// preview's candidate, the save confirmation, the main menu's actions, the language and the
// error report (none). The installed machine stays as it is. Whoever adds a global record adds
// its reset here, and its row to the README's table of the program's global state.
void ResetProgramState();

}  // namespace zq
