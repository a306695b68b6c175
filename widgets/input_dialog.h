// The input dialogs: a framed box with a prompt line and one input field (TextPrompt), or the
// same with the built-in macro list under the field (CommandEntry), edited by the line editor.
#pragma once

#include <cstdint>

#include "widgets/line_editor.h"

namespace zq {

// The ten 52-byte lines of help on the macros a command line may hold, in the message language,
// then a null. The array is the same one at every call.
constexpr int kMacroLines = 10;
constexpr int kMacroListWidth = 52;
const char* const* BuiltInMacroList();

// Both: (x, y) is the dialog's top-left corner, either negative centres it (after every resize
// too; a dialog at (x, y) follows the window it opened over, see PlaceWindow); a box wider than
// the screen is narrowed, its field and texts cut at its right frame. `width` is the field's
// cells on the screen and `maxLength` the text's limit in bytes (at most kLongestEditText),
// which may be more: the field then scrolls sideways. `text` is the caller's buffer
// (maxLength + 1 bytes, holding the initial text). `check`, when not null, is asked at Enter: a
// message refuses the text, is shown, and the field stays open with the text as it was
// (EditCheckedLine). Result 1 after an accepted Enter (text holds the edited text), 0 after ESC
// (text emptied) or when the window could not open (text unchanged). The screen is as it was
// before the call either way.

// Discards keys typed ahead before it opens.
uint16_t TextPrompt(int16_t x, int16_t y, uint16_t width, uint16_t maxLength, char* text,
                    const char* prompt, EntryCheck check = nullptr);
// The same with a key added to the field's (EditCheckedLine).
uint16_t TextPrompt(int16_t x, int16_t y, uint16_t width, uint16_t maxLength, char* text,
                    const char* prompt, EntryCheck check, const FieldExtras& extras);

// Keeps keys typed ahead: they go into the field. The box is at least as wide as the macro list
// (kMacroListWidth), however short the field and the prompt; on a screen too short for it the
// box is shortened, down to the prompt and the field, and shows the macro lines it has room for.
uint16_t CommandEntry(int16_t x, int16_t y, uint16_t width, uint16_t maxLength, char* text,
                      const char* prompt, EntryCheck check = nullptr);

}  // namespace zq
