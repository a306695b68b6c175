// The error boxes' window: its geometry, its colours and its centred lines.
#include "errors/error_box.h"

#include <cstring>

#include "config/config_area.h"
#include "config/window_colors.h"
#include "console/display.h"
#include "console/draw.h"

namespace zq {

Window* OpenErrorBox(ErrorBox* box, int innerWidth, int rows) {
    const int height = rows + 2;
    int width = innerWidth + 2;
    const int fitsBlock = int(kErrorBoxColumns * kErrorBoxRows) / height;
    if (width > fitsBlock) width = fitsBlock;
    // A box wider than the screen would run on into the next rows of the linear buffer.
    const int columns = displayState.screenColumns;
    if (width > columns && columns >= 4) width = columns;
    const int left = (columns - width) / 2;
    const int top = (displayState.screenRows - height) / 2;
    PlaceWindow(int16_t(left), int16_t(top), int16_t(left + width - 1), int16_t(top + height - 1),
                WINDOW_SAVE, FRAME_DOUBLE, WindowColor(a_be), box->block, &box->window);
    ClearWindow(WindowColor(a_ke), &box->window);
    return &box->window;
}

void ErrorBoxCentred(ErrorBox* box, int16_t row, const char* text) {
    const int inner = box->window.right - box->window.left - 1;
    int column = (inner - int(std::strlen(text))) / 2;
    if (column < 0) column = 0;
    WindowText(int16_t(column), row, WindowColor(a_ke), text, &box->window);
}

void ErrorBoxRight(ErrorBox* box, int16_t row, const char* text) {
    const int inner = box->window.right - box->window.left - 1;
    WindowText(int16_t(inner - int(std::strlen(text))), row, WindowColor(a_ke), text,
               &box->window);
}

int CopyWhole(char* out, const char* text, int limit) {
    int n = 0;
    while (text[n] != '\0' && n < limit) {
        if (IsLeadByte(uint8_t(text[n]))) {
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
