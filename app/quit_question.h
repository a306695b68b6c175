// The question before quitting drops unsaved changes: save and quit, quit without saving, or
// back to the main menu.
#pragma once

namespace zq {

// A centred list in the main menu's look, titled "unsaved changes", with two items: S saves
// (SaveCommand, its dialog and its errors included) and quits only when the save went through,
// at once; Q quits without saving; ESC, or a list that could not open, goes back. 1 to quit,
// 0 to go back to the main menu. S, Q and ESC act while the size notice shows, too.
int QuitQuestion();

}  // namespace zq
