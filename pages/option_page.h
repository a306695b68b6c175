// The option page: the filer's ten options in one list, each row a 15-byte label and the value;
// picking a row edits a program path or the Shift+ESC command, the screen-saver time, or one of
// the five switches, straight in the configuration.
#pragma once

#include "config/file_key_table.h"
#include "widgets/popup_menu.h"

namespace zq {

// A row for every key of the file that is neither an entry nor a colour, in the file's order:
// the program texts, the time, the Shift+ESC command, the switches.
constexpr int kOptionRows = KeysOf(KeyKind::kProgramPath) + KeysOf(KeyKind::kTime) +
                            KeysOf(KeyKind::kEscCommand) + KeysOf(KeyKind::kSwitch);

// Runs the list until the user leaves it with ESC (or its window cannot open).
void OptionPage();

// Rewrites the ten item texts from the configuration: the label, then the value cut to 30
// bytes. The time shows its low 16 bits as a signed number; a switch that is not 0 shows its
// first caption.
void BuildOptionItems();

// The list's callback: a command entry for the texts, as long as the file holds them (76 cells
// scrolling through a path's 127 bytes, 20 for the Shift+ESC command), blanks only refused at
// Enter; a prompt for the time (a signed decimal, kept to 16 bits), a two-item choice for a
// switch (opening on the item of its value; the first item turns it on, keeping a value that is
// on already, the second stores 0, ESC keeps it). Redraws the row with the bar whatever the
// outcome, and leaves done at 0.
void OnOptionChosen(MenuPick* pick);

}  // namespace zq
