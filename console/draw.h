// Screen drawing primitives: the only operations that change the screen. Each writes the video
// buffer directly and reports the changed cells; frames use the display kind's line characters.
// No primitive writes a cell outside the screen (a cell past the right edge is skipped, not
// wrapped into the next row, except in PutField's run), nor any cell while the screen is held
// (ScreenHeld); reading such a cell gives a blank on 00h. A double-byte character that a
// primitive writes over only half of shows blanks in its other half (PutCell, PutField and
// DrawFrame), as terminals do for wide characters.
#pragma once

#include <cstdint>

namespace zq {

enum FrameKind : uint16_t { FRAME_SINGLE = 1, FRAME_BLANK = 2, FRAME_DOUBLE = 3 };

// Roles of the box character table.
enum BoxRole {
    BOX_SINGLE_TOP_LEFT, BOX_SINGLE_TOP_RIGHT, BOX_SINGLE_BOTTOM_LEFT, BOX_SINGLE_BOTTOM_RIGHT,
    BOX_SINGLE_VERTICAL, BOX_SINGLE_HORIZONTAL,
    BOX_DOUBLE_TOP_LEFT, BOX_DOUBLE_TOP_RIGHT, BOX_DOUBLE_BOTTOM_LEFT, BOX_DOUBLE_BOTTOM_RIGHT,
    BOX_DOUBLE_VERTICAL, BOX_DOUBLE_HORIZONTAL,
    BOX_LEFT_TEE,
    BOX_ROLE_COUNT
};

// The character of a role on the current display kind.
uint8_t BoxCharacter(BoxRole role);

// Writes one cell (the attribute's low byte) and refreshes it.
void PutCell(int16_t column, int16_t row, uint8_t character, uint16_t attribute);

// Writes exactly n cells from (column, row), going on into the next rows, with the text's
// characters and blanks after them; a double-byte character that does not fit whole becomes a
// blank, and the line codes 86h A2h/A4h/B6h/BEh are drawn as lines. Nothing at all happens when
// n <= 0 or the position is negative; the run stops at the screen's last cell. Refreshes the n
// cells once.
void PutField(int16_t column, int16_t row, uint16_t attribute, int16_t n, const char* text);

// Combines the mask's low byte into the attributes of the rectangle by exclusive or, row by row,
// refreshing each row.
void XorAttributes(int16_t c1, int16_t r1, int16_t c2, int16_t r2, uint16_t mask);

// Saved-screen block: width, height, then per cell a character word and an attribute word, then
// per row the cells beside its left and right edges where a double-byte character crossed them
// (the half that whatever covers the rectangle leaves showing as a blank). RestoreRect puts
// those back with the rectangle, so the characters come back whole. A block takes
// SavedRectWords(width, height) words, provided by the caller. Both return 1.
constexpr uint32_t SavedRectWords(uint32_t width, uint32_t height) {
    return 2 + 2 * width * height + 4 * height;
}
int SaveRect(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t* block);
int RestoreRect(int16_t left, int16_t top, const uint16_t* block);

// Frames: FRAME_SINGLE and FRAME_DOUBLE draw the border cells one by one; FRAME_BLANK blanks the
// whole rectangle; any other kind draws nothing.
void DrawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t kind,
               uint16_t attribute);

// 1 when the byte begins a double-byte character by DOS's lead-byte table.
int IsLeadByte(uint8_t b);

// The hardware cursor: shown with start line 4 and end line 7, or hidden; placed on page 0.
void SetCursorVisible(uint16_t on);
void SetCursorPosition(int16_t column, int16_t row);

}  // namespace zq
