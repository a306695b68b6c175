// The one-line input field: edits a Shift-JIS text in place, always inserting, keeping
// double-byte characters whole, with history recall by prefix and the history updated at the end.
#pragma once

#include <cstdint>

namespace zq {

// Edits `text` in an L-cell field at (column, row) drawn in `color`, from a working copy.
// `text` holds at least L + 1 bytes; L is at most 299. Returns 1 after Enter, with the edited
// text in `text` (added to the history when not empty), and 0 after ESC, with `text` emptied and
// the history unchanged. The hardware cursor is shown while the field is edited and hidden after.
// Editing never puts a zero byte or half of a double-byte character into the text: a lead byte
// whose second byte is not waiting is dropped, and a cut (typing into a full text, an entry
// recalled from the history, an initial text longer than L) falls between whole characters. A
// function key is read whole and types nothing.
// A field whose position lies inside the interior of the window on top (TopWindow) belongs to
// that window: it is shown cut at the window's right frame (any field at the screen's right
// edge), and it moves with the window when a relayout places the window again.
uint16_t EditLine(int16_t column, int16_t row, uint16_t maxLength, uint16_t color, char* text);

// Draws the field EditLine is editing again, with the cursor, where its window lies now: for
// that window's painter (WindowPainter). Does nothing while no field is being edited.
void RedrawEditedField();

}  // namespace zq
