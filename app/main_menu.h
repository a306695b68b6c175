// The main menu, the hub from which the pages, the save command and quitting are reached, and
// the background banner behind it.
#pragma once

namespace zq {

// The six items in the message language, each exactly 22 bytes, then a null; their hot keys
// are F, M, O, C, S and Q in either language. The array is the same one at every call.
const char* const* MainMenuItems();

// What items 1-5 run (function keys, menu, options, colours, save); null returns to the menu at
// once, for an item whose page this build does not have.
using MainMenuAction = void (*)();
extern MainMenuAction mainMenuActions[5];

// Gives items 1-5 the program's own actions again (ResetProgramState).
void ResetMainMenuActions();

// Runs the menu until the user quits with Q or ESC (or its window cannot open); returns 0. With
// unsaved changes, keys a save would write differently (CountChanges), quitting asks first
// (QuitQuestion), unless the input has ended.
int MainMenu();

// Covers the whole screen, in reading order, with "zqcust " repeated, in the banner colour.
void DrawBanner();

// The program's relayout (RelayoutFunction, installed at start-up): the banner over the whole
// screen, then every open window placed again (RelayoutWindows); answers 1. Where the screen
// cannot hold what is open (WindowsNeed) it draws instead only the size notice, "needs 80x23"
// for one, on a blank screen, cut at its right edge, and answers 0.
int RelayoutScreen();

}  // namespace zq
