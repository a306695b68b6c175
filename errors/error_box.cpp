// The error boxes' window: its geometry, its colours and its centred lines.
#include "errors/error_box.h"

#include <cstring>

#include "config/config_area.h"
#include "config/window_colors.h"
#include "console/draw.h"

namespace zq {

namespace {

// Works from the window's present edges, so a repaint centres the line anew after a resize. Edges
// 0 and 39 leave 38 interior columns, and a centred text of 9 bytes starts at column 14.
void DrawLine(ErrorBox* box, int16_t row) {
    const ErrorBoxLine& line = box->lines[row];
    if (line.text == nullptr) return;
    const int inner = box->window.right - box->window.left - 1;
    const int length = int(std::strlen(line.text));
    int column = line.right ? inner - length : (inner - length) / 2;
    if (!line.right && column < 0) column = 0;
    WindowText(int16_t(column), row, WindowColor(a_ke), line.text, &box->window);
}

// The right frame stands at `right` and the prompt's last blank at `right - 1`, so its first
// closing blank is at `right - 2`.
void PlaceCursor(const ErrorBox* box) {
    SetCursorPosition(int16_t(box->window.right - 2), int16_t(box->window.bottom - 1));
}

// The box's painter: its lines, and the cursor when it has one.
void PaintBox(Window* window, void* context) {
    ErrorBox* box = static_cast<ErrorBox*>(context);
    ClearWindow(WindowColor(a_ke), window);
    // Visits all eight slots, however few rows the box has; unused ones hold null and draw
    // nothing.
    for (int16_t row = 0; row < int16_t(kErrorBoxRows - 2); ++row) DrawLine(box, row);
    if (box->cursorAfterPrompt) PlaceCursor(box);
}

}  // namespace

Window* OpenErrorBox(ErrorBox* box, int innerWidth, int rows) {
    const int height = rows + 2;
    int width = innerWidth + 2;
    // The saved block has room for 800 cells, frame included: three interior rows make height 5,
    // so at most 160 columns.
    const int fitsBlock = int(kErrorBoxColumns * kErrorBoxRows) / height;
    if (width > fitsBlock) width = fitsBlock;
    // The caller's storage may hold garbage, and PaintBox below reads every slot.
    for (ErrorBoxLine& line : box->lines) line = ErrorBoxLine{nullptr, 0};
    box->cursorAfterPrompt = 0;
    // Narrowed by the window fitting where the screen is narrower.
    PlaceWindow(0, 0, int16_t(width - 1), int16_t(height - 1), WINDOW_SAVE | WINDOW_CENTRED,
                FRAME_DOUBLE, WindowColor(a_be), box->block, &box->window);
    // The painter keeps the box's address, so the box must not move while open.
    SetWindowPainter(&box->window, PaintBox, box);
    PaintBox(&box->window, box);
    return &box->window;
}

// `row` must be 0 to 7. The line is stored as well as drawn, for PaintBox to repeat.
void ErrorBoxCentred(ErrorBox* box, int16_t row, const char* text) {
    box->lines[row] = ErrorBoxLine{text, 0};
    DrawLine(box, row);
}

void ErrorBoxRight(ErrorBox* box, int16_t row, const char* text) {
    box->lines[row] = ErrorBoxLine{text, 1};
    DrawLine(box, row);
}

void ErrorBoxCursorAfterPrompt(ErrorBox* box) {
    box->cursorAfterPrompt = 1;
    SetCursorVisible(1);
    PlaceCursor(box);
}

int CopyWhole(char* out, const char* text, int limit) {
    int n = 0;
    while (text[n] != '\0' && n < limit) {
        if (IsLeadByte(uint8_t(text[n]))) {
            // With limit 2, "A" and a double-byte character give just "A".
            if (text[n + 1] == '\0' || n + 2 > limit) break;
            out[n] = text[n];
            ++n;
        }
        out[n] = text[n];
        ++n;
    }
    out[n] = '\0';
    return n;
}

}  // namespace zq
