// Windows: fitting a rectangle on the screen, saving and restoring what it covers, its frame,
// and the texts written at interior-relative positions.
#include "widgets/window.h"

#include <cstring>

#include "console/display.h"
#include "console/draw.h"
#include "errors/errors.h"

namespace zq {

namespace {

int16_t TextLength(const char* text) { return int16_t(std::strlen(text)); }

}  // namespace

Window* PlaceWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t flags,
                    uint16_t kind, uint16_t color, uint16_t* block, Window* record) {
    // Fitted in full-width arithmetic so that a rectangle far off the screen cannot wrap round.
    const int32_t lastColumn = displayState.screenColumns - 1;
    const int32_t lastRow = displayState.screenRows - 2;  // the last screen row stays uncovered
    int32_t l = left, t = top, r = right, b = bottom;
    if (r > lastColumn) { l += lastColumn - r; r = lastColumn; }
    if (l < 0) { r -= l; l = 0; }
    if (b > lastRow) { t += lastRow - b; b = lastRow; }
    if (t < 0) { b -= t; t = 0; }

    record->left = int16_t(l);
    record->top = int16_t(t);
    record->right = int16_t(r);
    record->bottom = int16_t(b);
    record->frameColor = color;
    record->frameKind = kind;
    record->flags = flags;
    record->savedBlock = nullptr;
    if (flags & WINDOW_SAVE) {
        record->savedBlock = block;
        SaveRect(record->left, record->top, record->right, record->bottom, block);
    }
    if (kind == FRAME_BLANK) {
        DrawFrame(int16_t(l + 1), int16_t(t + 1), int16_t(r - 1), int16_t(b - 1), kind, color);
    } else {
        DrawFrame(record->left, record->top, record->right, record->bottom, kind, color);
    }
    return record;
}

Window* OpenWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t flags,
                   uint16_t kind, uint16_t color) {
    if (right < left) { int16_t s = left; left = right; right = s; }
    if (bottom < top) { int16_t s = top; top = bottom; bottom = s; }
    // The block's size is a 16-bit byte count; a window too big for it is as good as a lack of
    // memory, and must not get a block that wraps round to something smaller than it needs.
    const uint32_t cells = (uint32_t(bottom - top) + 1) * (uint32_t(right - left) + 1);
    const uint32_t blockBytes = 4 * (cells + 2);
    if ((flags & WINDOW_SAVE) && blockBytes > 0xFFFF) {
        ShowError(kErrorNoMemory, nullptr);
        return nullptr;
    }
    auto* record = static_cast<Window*>(AllocOrReport(sizeof(Window)));
    if (record == nullptr) return nullptr;
    uint16_t* block = nullptr;
    if (flags & WINDOW_SAVE) {
        block = static_cast<uint16_t*>(AllocOrReport(uint16_t(blockBytes)));
        if (block == nullptr) {
            FreeOrReport(record);
            return nullptr;
        }
    }
    return PlaceWindow(left, top, right, bottom, flags, kind, color, block, record);
}

void RestoreWindow(Window* window) {
    if (window->flags & WINDOW_SAVE) RestoreRect(window->left, window->top, window->savedBlock);
}

void CloseWindow(Window* window) {
    RestoreWindow(window);
    if ((window->flags & WINDOW_SAVE) && window->savedBlock != nullptr) {
        FreeOrReport(window->savedBlock);
        window->savedBlock = nullptr;
    }
    FreeOrReport(window);
}

void ClearWindow(uint16_t color, Window* window) {
    const int16_t width = int16_t(window->right - window->left - 1);
    for (int16_t y = int16_t(window->top + 1); y < window->bottom; ++y) {
        PutField(int16_t(window->left + 1), y, color, width, "");
    }
}

void WindowText(int16_t column, int16_t row, uint16_t color, const char* text, Window* window) {
    if (column < 0) {
        if (TextLength(text) + column <= 0) return;
        text -= column;
        column = 0;
    }
    PutField(int16_t(window->left + 1 + column), int16_t(window->top + 1 + row), color,
             int16_t(window->right - window->left - 1 - column), text);
}

void WindowList(int16_t firstRow, uint16_t alignment, uint16_t color, const char* const* list,
                Window* window) {
    const int16_t width = int16_t(window->right - window->left - 1);
    for (int16_t i = 0; list[i] != nullptr; ++i) {
        const int16_t length = TextLength(list[i]);
        int16_t column = 0;
        if (alignment == ALIGN_RIGHT) column = int16_t(width - length);
        // A centred text wider than the interior keeps its head, like a left-aligned one: the
        // head is where an item's meaning (and its hot key) is.
        if (alignment == ALIGN_CENTRE && length < width) column = int16_t((width - length) / 2);
        WindowText(column, int16_t(firstRow + i), color, list[i], window);
    }
}

}  // namespace zq
