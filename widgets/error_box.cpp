// The error boxes' window (its geometry, its colours and its centred lines) and the boxes of
// ShowError and ShowSystemError. The boxes live in their caller's stack frame: they must work
// when the heap is gone.
#include "widgets/error_box.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "platform/platform.h"
#include "widgets/records.h"

namespace zq {

namespace {

// What the box's lines wrap within, for a box `width` columns wide: nothing wraps in a box as
// wide as asked, and in a narrowed one the interior less a blank at either side.
constexpr int kNoWrap = 0x7FFF;
int WrapWidth(const ErrorBox* box, int width) {
    return width >= box->innerWidth + 2 ? kNoWrap : width - 4;
}

// Draws the box's line `index` from interior row `row` on, wrapped, on no row from `end` on;
// returns the rows it takes.
int DrawLine(ErrorBox* box, int index, int row, int end) {
    const ErrorBoxLine& line = box->lines[index];
    if (line.text == nullptr) return 1;
    const int inner = box->window.right - box->window.left - 1;
    TextLine parts[kErrorBoxRows * kErrorBoxColumns / 2];
    const int count = WrapText(line.text, box->wrap, parts, int(std::size(parts)));
    // Unwrapped, the whole line: cut at the right frame where it is wider than the interior.
    if (count == 1) parts[0].length = int16_t(std::strlen(line.text));
    for (int i = 0; i < count && row + i < end; ++i) {
        const int length = parts[i].length;
        int column = line.right ? inner - length : (inner - length) / 2;
        if (!line.right && column < 0) column = 0;
        int cells = inner - column;
        if (column < 0) cells = length + column;
        if (cells > length) cells = length;
        const char* text = parts[i].text;
        if (column < 0) {
            text -= column;
            column = 0;
        }
        PutField(int16_t(box->window.left + 1 + column), int16_t(box->window.top + 1 + row + i),
                 WindowColor(a_ke), int16_t(cells), text);
    }
    return count;
}

// The rows the lines take at the interior's wrapping width `wrap`.
int RowsAt(const ErrorBox* box, int wrap) {
    int rows = 0;
    for (int i = 0; i < box->rows; ++i) {
        const char* text = box->lines[i].text;
        rows += text == nullptr ? 1 : WrapText(text, wrap, nullptr, 0);
    }
    return rows;
}

// The box's size on the screen as it is now (see OpenErrorBox).
void SizeBox(Window*, void* context, int16_t* width, int16_t* height) {
    ErrorBox* box = static_cast<ErrorBox*>(context);
    constexpr int kCells = int(kErrorBoxColumns * kErrorBoxRows);
    int w = box->innerWidth + 2;
    const int fitsBlock = kCells / (box->rows + 2);
    if (w > fitsBlock) w = fitsBlock;
    if (w > Display().screenColumns) w = Display().screenColumns;
    if (w < 4) w = 4;
    // Narrower where the wrapped rows would pass what the block holds.
    int h = RowsAt(box, WrapWidth(box, w)) + 2;
    while (w * h > kCells && w > 24) h = RowsAt(box, WrapWidth(box, --w)) + 2;
    box->wrap = int16_t(WrapWidth(box, w));
    // On a short screen the lines give up their side blanks, then the box the screen's last
    // row, before any line is cut.
    const int rows = Display().screenRows;
    if (h > rows - 1 && box->wrap != kNoWrap) {
        box->wrap = int16_t(w - 2);
        h = RowsAt(box, box->wrap) + 2;
    }
    if (h > rows && rows >= box->rows + 2) h = rows;
    if (h < box->rows + 2) h = box->rows + 2;
    if (w * h > kCells) h = kCells / w;
    *width = int16_t(w);
    *height = int16_t(h);
}

void PlaceCursor(const ErrorBox* box) {
    SetCursorPosition(int16_t(box->window.right - 2), int16_t(box->window.bottom - 1));
}

// The box's painter: its lines, and the cursor when it has one.
void PaintBox(Window* window, void* context) {
    ErrorBox* box = static_cast<ErrorBox*>(context);
    ClearWindow(WindowColor(a_ke), window);
    // Where the rows run short the last line (the prompt, the answers) keeps its rows at the
    // bottom, and the lines above it are cut.
    const int shown = window->bottom - window->top - 1;
    const int last = box->rows - 1;
    const char* lastText = box->lines[last].text;
    const int lastRows = lastText == nullptr ? 1 : WrapText(lastText, box->wrap, nullptr, 0);
    const int total = RowsAt(box, box->wrap);
    const int end = total > shown && lastRows < shown ? shown - lastRows : shown;
    int row = 0;
    for (int i = 0; i < last; ++i) row += DrawLine(box, i, row, end);
    DrawLine(box, last, row < end ? row : end, shown);
    if (box->cursorAfterPrompt) PlaceCursor(box);
}

// A line given: the box grows when it wraps, and is drawn again.
void SetLine(ErrorBox* box, int16_t row, const ErrorBoxLine& line) {
    if (row < 0 || row >= box->rows) return;
    box->lines[row] = line;
    if (!RefitWindow(&box->window)) PaintBox(&box->window, box);
}

constexpr int kDetailLimit = 78;

// The box of ShowError and ShowSystemError: "ERROR", the message and, when there is one, the
// detail in brackets; waits for a key code and puts the screen back.
void ShowMessageBox(const char* message, const char* detail) {
    char bracketed[kDetailLimit + 3];
    int width = int(std::strlen(message));
    if (detail != nullptr) {
        const int n = Bracketed(bracketed, detail, kDetailLimit);
        if (n > width) width = n;
    }
    ErrorBox box;
    OpenErrorBox(&box, width + 2, detail != nullptr ? 3 : 2);
    ErrorBoxCentred(&box, 0, "ERROR");
    ErrorBoxCentred(&box, 1, message);
    if (detail != nullptr) ErrorBoxCentred(&box, 2, bracketed);
    uint16_t key = 0;
    // A function key is one key: its letter goes with it, or the next list would take the
    // letter for a hot key.
    while (key == 0) key = ReadWholeKey();
    RestoreWindow(&box.window);
}

}  // namespace

Window* OpenErrorBox(ErrorBox* box, int innerWidth, int rows) {
    if (rows > int(kErrorBoxRows) - 2) rows = int(kErrorBoxRows) - 2;
    for (ErrorBoxLine& line : box->lines) line = ErrorBoxLine{nullptr, 0};
    box->cursorAfterPrompt = 0;
    box->innerWidth = int16_t(innerWidth);
    box->wrap = kNoWrap;
    box->rows = int16_t(rows);
    int16_t width = 0, height = 0;
    SizeBox(&box->window, box, &width, &height);
    // Narrowed by the window fitting where the screen is narrower.
    PlaceWindow(0, 0, int16_t(width - 1), int16_t(height - 1), WINDOW_SAVE | WINDOW_CENTRED,
                FRAME_DOUBLE, WindowColor(a_be), box->block, &box->window);
    SetWindowPainter(&box->window, PaintBox, box);
    SetWindowSizer(&box->window, SizeBox);
    PaintBox(&box->window, box);
    return &box->window;
}

void ErrorBoxCentred(ErrorBox* box, int16_t row, const char* text) {
    SetLine(box, row, ErrorBoxLine{text, 0});
}

void ErrorBoxRight(ErrorBox* box, int16_t row, const char* text) {
    SetLine(box, row, ErrorBoxLine{text, 1});
}

void ErrorBoxCursorAfterPrompt(ErrorBox* box) {
    box->cursorAfterPrompt = 1;
    SetCursorVisible(1);
    PlaceCursor(box);
}

void ShowError(ErrorCode code, const char* detail) { ShowMessageBox(ErrorMessage(code), detail); }

void ShowErrorText(const char* message, const char* detail) { ShowMessageBox(message, detail); }

void ShowSystemError(const char* fileName) {
    Platform& m = Machine();
    const int number = m.ErrorNumber();
    if (number == 0) return;
    // Number, colon and text with no blank between them; a text longer than any box can show
    // is cut here, so the line needs no memory but this frame's.
    char line[256];
    int n = std::snprintf(line, sizeof line, "%d:", number);
    CopyWhole(line + n, m.ErrorText(number), int(sizeof line) - n - 1);
    m.SetErrorNumber(0);
    ShowMessageBox(line, fileName);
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

int Bracketed(char* out, const char* text, int limit) {
    out[0] = '[';
    const int n = CopyWhole(out + 1, text, limit);
    out[n + 1] = ']';
    out[n + 2] = '\0';
    return n;
}

}  // namespace zq
