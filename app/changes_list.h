// The changes list that F2 opens in the save dialog and in the quit question: what a save would
// write differently from the file as loaded or last saved, one row per key, in a list over the
// dialog, and the helps of the places where F2 opens it.
#pragma once

#include "config/config_area.h"
#include "widgets/key_help.h"

namespace zq {

// Opens the list centred over whatever is open and runs it until ESC, which closes it and puts
// back the screen under it. Under a heading row, one row per key that ListChanges finds: the key
// as the file writes it, its old value and its new one (ShownValue), each cut to its column,
// never wrapped; a line that goes is marked removed in the new column, one that comes new in
// the old column. When nothing changed a single row says so. The list is as tall as its rows
// and as wide as its values, within the screen it opens on; it scrolls through rows that do not
// fit (RowsInView), marks on its frame telling where more lie (FrameMarks), and after a resize
// it is shortened or grown again as the screen allows, showing from where the last key left it. Up and Down move the bar, round; Home and End put it on the first and the last row, PgUp
// and PgDn move it by the rows shown less one, stopping at either end; Left and Right shift the
// values sideways, to show the rest of long ones; Del and Backspace put the loaded value of the
// key under the bar back into the configuration being edited, and its row goes; F1 shows these
// keys. Other keys do nothing. A relayout places it again and shares its new width out between
// the values.
void ShowChanges();

// The same list for the question about a file changed on disk: one row per key whose value
// on disk differs from its value at load (`base`), with three values, at load, on disk and in
// the ConfigArea; a key that the writer leaves out is marked new in the first column, removed in
// a later one. Del takes nothing back here.
void ShowDiskChanges(const ConfigArea& base, const ConfigArea& disk);

// F1's helps where F2 opens the list: a list's keys, and an input field's, with F2 added.
const KeyHelp& ListHelpWithChanges();
const KeyHelp& FieldHelpWithChanges();

}  // namespace zq
