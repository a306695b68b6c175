// The function-key page: the twenty keys F1-F10 and Shift+F1-Shift+F10 with their labels in one
// list; picking a key edits its label, then its command line, straight in the configuration.
#pragma once

#include "widgets/popup_menu.h"

namespace zq {

// The keys' 7-character captions, " [F01] " ... " [F10] " then "\[F01] " ... "\[F10] ".
extern const char* const kFunctionKeyCaptions[20];

// Runs the list until the user leaves it with ESC (or its window cannot open).
void FunctionKeyPage();

// The list's callback: asks for the label (ESC there skips the command), stores it, redraws the
// row with the bar, then asks for the command. Leaves done at 0.
void OnFunctionKeyChosen(MenuPick* pick);

}  // namespace zq
