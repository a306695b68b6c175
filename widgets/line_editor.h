// The one-line input field: edits a Shift-JIS text in place, always inserting, keeping
// double-byte characters whole, scrolling sideways with the cursor through a text longer than
// the field, with history recall by prefix and the history updated at the end.
#pragma once

#include <cstdint>

#include "widgets/key_help.h"
#include "widgets/window.h"

namespace zq {

// The longest text a field edits: any file name Linux takes (4095 bytes).
constexpr uint16_t kLongestEditText = 4095;

// Asked about the text when Enter is pressed: null accepts it, else the message (in the message
// language) saying what is wrong with it.
using EntryCheck = const char* (*)(const char* text);

// Edits `text` in a field of `width` cells at (column, row) drawn in `color`, from a working
// copy that holds the whole text. `maxLength` is the text's limit in bytes (at most
// kLongestEditText), independent of the width: `text` holds maxLength + 1 bytes, and typing
// stops at the limit without dropping anything already there (a character that does not fit is
// not typed). An initial text longer than the limit (in a buffer that holds it) is kept whole,
// up to kLongestEditText bytes, and takes no typing until deletions bring it under the limit.
// The field shows the text from a character boundary and scrolls sideways so that the cursor's
// character is always shown whole; a double-byte character that does not fit in
// the last cell shows as a blank. At the end of a text at its limit the cursor may stand on the
// cell just past the field.
//
// Returns 1 after Enter, with the edited text in `text` (added to the history when not empty),
// and 0 after ESC, with `text` emptied and the history unchanged. The hardware cursor is shown
// while the field is edited and hidden after. Editing never puts a zero byte or half of a
// double-byte character into the text: a lead byte whose second byte is not waiting is dropped,
// and an entry recalled from the history longer than the limit is cut between characters. A
// function key is read whole and types nothing; F1 opens the field's help (kFieldHelp).
// Up and Down recall history entries that begin with the text left of the cursor; Down past the
// newest empties the field, and Up from there first gives back the field's own line, the text as
// it stood before a recall replaced it (the text it opened with, unless typed over), with the
// cursor at its start, before it walks into the history again.
// Home and Shift+Left move to the text's start, End and Shift+Right to its end.
// A field whose position lies inside the interior of the window on top (TopWindow) belongs to
// that window: it shows at most the cells up to the window's right frame, and when that cuts
// it short one cell fewer (FieldCells; any field at the screen's right edge), scrolling within
// them, and it moves with the window when a relayout places the window again. Beside a field
// so cut, in the window's cells just left and right of it, a mark (FieldMark) tells where text
// lies out of sight; the cell shows as the window left it where none does. A field shown whole
// has no marks.
uint16_t EditLine(int16_t column, int16_t row, uint16_t width, uint16_t maxLength, uint16_t color,
                  char* text);

// The cells a field of `width` at `column` shows inside `host`: all of them where the host has
// room for them before its right frame, else as many as leave a cell there for the field's mark.
int16_t FieldCells(int16_t column, uint16_t width, const Window* host);

// What a field's caller adds to its keys: a function key (its letter as ReadWholeKey gives it,
// 'B' for F2) whose action runs over the field with the cursor hidden, editing going on after
// it as it was, and the help F1 shows there instead of kFieldHelp (when not null).
struct FieldExtras {
    uint8_t functionLetter;
    void (*functionAction)();
    const KeyHelp* help;
};

// EditLine whose Enter first asks `check` (when not null): a message refuses the text. It is
// shown in an error box, and editing goes on with the text and the cursor as they were; the
// history is only updated by the Enter that is accepted. `extras`, when not null, adds its key.
uint16_t EditCheckedLine(int16_t column, int16_t row, uint16_t width, uint16_t maxLength,
                         uint16_t color, char* text, EntryCheck check,
                         const FieldExtras* extras = nullptr);

// Draws the field EditLine is editing again, with the cursor, where its window lies now: for
// that window's painter (WindowPainter). A `hostRow` of 0 or more is the field's row from its
// window's top frame now (a box whose wrapped prompt took more rows). Does nothing while no
// field is being edited.
void RedrawEditedField(int16_t hostRow = -1);

}  // namespace zq
