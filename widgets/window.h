// Windows: screen rectangles drawn over what is there, which save the cells they cover and put
// them back when closed, with a frame and texts written at interior-relative positions.
#pragma once

#include <cstdint>

namespace zq {

constexpr uint16_t WINDOW_SAVE = 0x0001;  // save the covered cells when placing, restore later

enum Alignment : uint16_t { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTRE = 2 };

// The corners are those after fitting on the screen: they tell where the window really is.
struct Window {
    int16_t left;
    int16_t top;
    int16_t right;    // never less than left
    int16_t bottom;   // never less than top
    uint16_t frameColor;
    uint16_t frameKind;   // FRAME_SINGLE, FRAME_BLANK or FRAME_DOUBLE
    uint16_t* savedBlock; // meaningful only with WINDOW_SAVE
    uint16_t flags;
};

// Bytes a caller-owned saved-screen block needs for a window of this outer size.
constexpr uint32_t WindowBlockBytes(uint32_t width, uint32_t height) {
    return 4 * (width * height + 1);
}

// Allocates a window (corners in any order) and places it; null when memory ran out (already
// reported to the user, nothing left allocated and nothing drawn).
Window* OpenWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t flags,
                   uint16_t kind, uint16_t color);

// Fits the rectangle on the screen by moving it (the last row is never covered), saves what it
// covers into `block` when WINDOW_SAVE is set, draws the frame, and returns `record`. Takes no
// memory: record and block are the caller's, and must outlive RestoreWindow.
Window* PlaceWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t flags,
                    uint16_t kind, uint16_t color, uint16_t* block, Window* record);

// Puts back the saved cells (WINDOW_SAVE only); releases nothing.
void RestoreWindow(Window* window);

// Restores the screen and releases a window from OpenWindow; the pointer is dead afterwards.
void CloseWindow(Window* window);

// Blanks the interior in `color`; the frame is untouched.
void ClearWindow(uint16_t color, Window* window);

// Writes text from interior (column, row) to the column before the right frame, blank-filled; a
// negative column drops the text's head.
void WindowText(int16_t column, int16_t row, uint16_t color, const char* text, Window* window);

// Writes a null-terminated list of texts on the rows from `firstRow`, aligned as asked.
void WindowList(int16_t firstRow, uint16_t alignment, uint16_t color, const char* const* list,
                Window* window);

}  // namespace zq
