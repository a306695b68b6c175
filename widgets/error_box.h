// The error boxes: the window they and the critical-error box share (centred, framed in the
// filer's error-box colours, and living wholly in its caller's storage so that it takes no heap
// memory), and the boxes that show an error's message or the system's error.
#pragma once

#include <cstdint>

#include "errors/errors.h"
#include "widgets/window.h"

namespace zq {

// A box never covers more than this many cells, the room its saved-screen block has.
constexpr uint32_t kErrorBoxColumns = 80;
constexpr uint32_t kErrorBoxRows = 10;

// What a box shows, kept so that a resize can draw it again where it is centred then.
struct ErrorBoxLine {
    const char* text;  // null: an empty row
    int16_t right;     // 1: ends at the interior's last column; 0: centred
};

struct ErrorBox {
    Window window;
    uint16_t block[WindowBlockBytes(kErrorBoxColumns, kErrorBoxRows) / 2];
    ErrorBoxLine lines[kErrorBoxRows - 2];
    int16_t cursorAfterPrompt;
    int16_t innerWidth, rows;  // as asked of OpenErrorBox
    int16_t wrap;              // the width its lines wrap at on the screen as it is now
};

// Places the box with `innerWidth` columns and `rows` interior rows (at most 8), centred on the
// screen (and again after every resize), and clears its interior. A box that would cover more
// cells than its block holds, or be wider than the screen, is made narrower instead; its lines
// then wrap (WrapText) within the interior less a blank at either side, and the box grows by
// the rows they take, up to the rows above the screen's last; on a screen too short for them
// the lines take the whole interior, and then the box the last row too; what its block holds
// is the limit (lines past it are cut). Where the box is as wide as asked nothing wraps, and lines wider than
// the interior are cut at the right frame.
Window* OpenErrorBox(ErrorBox* box, int innerWidth, int rows);

// Writes the text on interior row `row` (the rows of the lines above it wrapped, when they
// wrap), centred, in the box's text colour. A text wider than the interior starts at its first
// column and keeps its head. The text must live as long as the box is open: a resize writes it
// again, wrapped for the screen's width then.
void ErrorBoxCentred(ErrorBox* box, int16_t row, const char* text);

// Writes the text on interior row `row` so that it ends at the interior's last column; wrapped,
// each of its lines does.
void ErrorBoxRight(ErrorBox* box, int16_t row, const char* text);

// Shows the cursor on the first of the last interior row's two closing blanks, right after a
// prompt written there with ErrorBoxRight, wherever a resize moves the box.
void ErrorBoxCursorAfterPrompt(ErrorBox* box);

// A modal box: "ERROR", the code's message and, when detail is not null, the detail (its first
// 78 characters) in square brackets. Returns after a key, with the screen as it was. Takes no
// heap memory: it is the program's ErrorReportFunction, installed at start-up.
void ShowError(ErrorCode code, const char* detail);

// The same box with a message of the caller's (from the program's texts, a refusal) in place
// of a code's, and the detail under it when not null.
void ShowErrorText(const char* message, const char* detail = nullptr);

// A modal box with the system error number, ':' and its text, over the file name; draws nothing
// when the number is 0. Sets the number back to 0.
void ShowSystemError(const char* fileName);

// Copies at most `limit` bytes of the text and its terminator into `out` (limit + 1 bytes),
// keeping double-byte characters whole; returns the length copied.
int CopyWhole(char* out, const char* text, int limit);

// "[text]" into `out` (limit + 3 bytes), the text cut as CopyWhole cuts it; returns the length
// of the text copied, without the brackets.
int Bracketed(char* out, const char* text, int limit);

}  // namespace zq
