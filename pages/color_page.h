// The colour page: the list of the filer's 22 colours beside the live preview, and the picker
// that walks a colour's foreground and background with the cursor keys.
#pragma once

#include <cstdint>

#include "config/config_area.h"
#include "errors/texts.h"
#include "widgets/popup_menu.h"

namespace zq {

// Slot i and the number of the name the list shows for it (ProgramText gives it in the message
// language), in slot order, ended by a row of slot -1 and kTextCount. Slot 2's name (30 bytes in
// either language) is the longest; every other name is at most 20 bytes.
struct ColorName {
    int slot;
    TextId name;
};
extern const ColorName kColorNameTable[kColorSlots + 1];

// The main menu's colour item. Saves what lies under the preview, draws the preview and runs
// the colour list beside it until ESC, then puts the saved cells back. Colours change in the
// configuration at each Enter in a picker; nothing is written to disk.
//
// The usual layout (80 x 25: preview in columns 38-77, rows 1-23; the list at column 3, moved
// up by the window fitting to rows 0-23) changes with the screen, at opening and after every
// resize alike:
// - the preview shows only when it fits whole (at least 75 columns and 23 rows); the saved
//   rectangle, columns X to X + 40, is cut at the screen's right edge (75 and 76 columns);
// - the list stands beside the preview, and is centred while there is none, as there is
//   nothing to stand beside;
// - on a screen of fewer than 25 rows the list is shortened to the rows above the last and
//   scrolls (see PopupMenu);
// - Tab, in the list and in the picker, shows the preview in a view of its own over the whole
//   screen, from the rows of the colour under the bar where the screen is shorter than the
//   preview (PreviewViewOrigin), and Tab or ESC goes back; in the picker the arrows go on
//   stepping the candidate there, and Enter and ESC answer the picker.
// A picker that would not fit on the screen does not open (see ColorPicker).
void ColorPage();

// The list's callback: opens the picker for the chosen colour on the chosen row, the preview
// following its candidate, and draws the preview again whatever the picker's outcome. Leaves
// `done` 0: only ESC closes the list.
void OnColorChosen(MenuPick* pick);

// A box of max(name length, 20) + 4 columns and 8 rows, at (x, y), or centred when x or y is
// negative, moved to fit by OpenWindow: the name, a sample text in the candidate colour, the
// candidate as the file writes it ("$1c"), its foreground's and background's colour names, and
// the help line; every line within 20 cells after its label in either language, so that the
// box is as wide in English as in Japanese, the name's width aside. The cursor keys step the
// candidate (StepColor); Enter stores it into *word, ESC leaves *word as it was; F1 shows the
// picker's keys. The candidate's lines are drawn again when it changes, and by a relayout with
// the rest of the box. With a `previewSlot` (0-21) the
// preview, where it is shown, follows the candidate in that slot at each step that changes it
// (DrawColorPreviewWith), and ESC draws it again as the configuration has it; the caller draws
// it after an Enter. Returns 1 after Enter or ESC, 0 without touching *word when the window
// could not be opened: lack of memory (reported), or a box wider than the screen or taller than
// all rows but the last.
uint16_t ColorPicker(int16_t x, int16_t y, uint16_t* word, const char* name,
                     int previewSlot = -1);

// The colour after one key (the key code's low byte): Up and Down step the foreground (bits
// 0-3) down and up, Left and Right the background (bits 4-7), each wrapping between 0 and 15;
// any other code changes nothing. Bits 8-15 of the colour are always dropped: 0-255.
uint16_t StepColor(uint16_t color, uint8_t key);

}  // namespace zq
