// The user-menu page: the filer's ten menu entries listed by title; picking one edits its title,
// then its command line, straight in the configuration.
#pragma once

#include "widgets/popup_menu.h"

namespace zq {

// Runs the list until the user leaves it with ESC (or its window cannot open).
void MenuPage();

// The list's callback: asks for the title (ESC there skips the command), stores it, redraws the
// row with the bar, then asks for the command under the title as its prompt. Leaves done at 0.
void OnMenuEntryChosen(MenuPick* pick);

}  // namespace zq
