// The question before quitting drops unsaved changes: save and quit, quit without saving, or
// back to the main menu.
#pragma once

namespace zq {

// A centred list in the main menu's look, titled "unsaved changes" with how many keys quitting
// would leave unsaved (CountChanges), its keys ESC and F2 on its bottom frame, and two
// items: S saves (SaveCommand, its dialog and its errors included) and quits only when the save
// went through, at once; Q quits without saving; ESC, or a list that could not open, goes back.
// S, Q and ESC act while the size notice shows, too. F2 shows the changes list (ShowChanges)
// and comes back to the question, its title counting the changes left; F1's help names it. 1 to quit, 0 to go back to the main menu.
int QuitQuestion();

}  // namespace zq
