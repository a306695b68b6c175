// The error boxes' window (its geometry, its colours and its centred lines) and the boxes of
// ShowError and ShowSystemError. The boxes live in their caller's stack frame: they must work
// when the heap is gone.
#include "widgets/error_box.h"

#include <cstdio>
#include <cstring>

#include "config/config_area.h"
#include "console/draw.h"
#include "console/keys.h"
#include "platform/platform.h"
#include "widgets/records.h"

namespace zq {

namespace {

void DrawLine(ErrorBox* box, int16_t row) {
    const ErrorBoxLine& line = box->lines[row];
    if (line.text == nullptr) return;
    const int inner = box->window.right - box->window.left - 1;
    const int length = int(std::strlen(line.text));
    int column = line.right ? inner - length : (inner - length) / 2;
    if (!line.right && column < 0) column = 0;
    WindowText(int16_t(column), row, WindowColor(a_ke), line.text, &box->window);
}

void PlaceCursor(const ErrorBox* box) {
    SetCursorPosition(int16_t(box->window.right - 2), int16_t(box->window.bottom - 1));
}

// The box's painter: its lines, and the cursor when it has one.
void PaintBox(Window* window, void* context) {
    ErrorBox* box = static_cast<ErrorBox*>(context);
    ClearWindow(WindowColor(a_ke), window);
    for (int16_t row = 0; row < int16_t(kErrorBoxRows - 2); ++row) DrawLine(box, row);
    if (box->cursorAfterPrompt) PlaceCursor(box);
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
    const int height = rows + 2;
    int width = innerWidth + 2;
    const int fitsBlock = int(kErrorBoxColumns * kErrorBoxRows) / height;
    if (width > fitsBlock) width = fitsBlock;
    for (ErrorBoxLine& line : box->lines) line = ErrorBoxLine{nullptr, 0};
    box->cursorAfterPrompt = 0;
    // Narrowed by the window fitting where the screen is narrower.
    PlaceWindow(0, 0, int16_t(width - 1), int16_t(height - 1), WINDOW_SAVE | WINDOW_CENTRED,
                FRAME_DOUBLE, WindowColor(a_be), box->block, &box->window);
    SetWindowPainter(&box->window, PaintBox, box);
    PaintBox(&box->window, box);
    return &box->window;
}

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
