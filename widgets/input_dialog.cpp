// The input dialogs: their size and place, the prompt, the painted field, the built-in macro list
// under a command's field, and the line editor run inside.
#include "widgets/input_dialog.h"

#include <cstring>

#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/texts.h"
#include "widgets/line_editor.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

const char* const* BuiltInMacroList() {
    static const TextId kLines[kMacroLines] = {
        kTextMacroHeading, kTextMacroV,    kTextMacroL,         kTextMacroLowerD,
        kTextMacroUpperD,  kTextMacroS,    kTextMacroAskD,      kTextMacroAskUpperD,
        kTextMacroDollar,  kTextMacroQuestion,
    };
    const char** lines = Widgets().macroLines;
    for (int i = 0; i < kMacroLines; ++i) lines[i] = ProgramText(kLines[i]);
    lines[kMacroLines] = nullptr;
    return lines;
}

namespace {

constexpr int16_t kPromptRows = 4;    // frame, prompt, field, frame
constexpr int16_t kCommandRows = 14;  // the same with the ten macro lines under the field

// What a dialog's painter draws it with.
struct Dialog {
    const char* prompt;
    uint16_t width;
    int16_t height;       // kPromptRows or kCommandRows
    int16_t askedWidth;   // the box's outer width on a screen that holds it
};

constexpr int kMostPromptRows = 8;

// The prompt's rows in a box `outer` columns wide: one in a box as wide as asked (a prompt
// wider than the interior is cut at the frame), else the prompt wrapped within the interior
// less a blank at either side.
int PromptRows(const Dialog* d, int outer, TextLine* lines) {
    if (outer >= d->askedWidth) {
        lines[0] = TextLine{d->prompt, int16_t(std::strlen(d->prompt))};
        return 1;
    }
    const int rows = WrapText(d->prompt, outer - 4, lines, kMostPromptRows);
    return rows < kMostPromptRows ? rows : kMostPromptRows;
}

// The box grows by the rows its wrapped prompt takes; it may lose macro lines, never the field.
void SizeDialog(Window* window, void* context, int16_t*, int16_t* height) {
    const Dialog* d = static_cast<const Dialog*>(context);
    const int outer =
        d->askedWidth < Display().screenColumns ? d->askedWidth : Display().screenColumns;
    TextLine lines[kMostPromptRows];
    const int extra = PromptRows(d, outer, lines) - 1;
    *height = int16_t(d->height + extra);
    window->leastHeight = int16_t(kPromptRows + extra);
}

// The dialog's painter: the prompt, wrapped in a narrowed box, the painted field under it with
// the text being edited in it, and under a command's field the macro list, all cut at the right
// frame of a narrowed box.
void PaintDialog(Window* window, void* context) {
    const Dialog* d = static_cast<const Dialog*>(context);
    const uint16_t interior = WindowColor(a_kp), field = WindowColor(a_dn);
    ClearWindow(interior, window);
    TextLine lines[kMostPromptRows];
    const int rows = PromptRows(d, window->right - window->left + 1, lines);
    for (int i = 0; i < rows; ++i) {
        char line[kLongestEditText + 1];
        const int n = lines[i].length < int(kLongestEditText) ? lines[i].length : kLongestEditText;
        std::memcpy(line, lines[i].text, size_t(n));
        line[n] = '\0';
        WindowText(1, int16_t(i), interior, line, window);
    }
    const int16_t cells = FieldCells(int16_t(window->left + 2), d->width, window);
    PutField(int16_t(window->left + 2), int16_t(window->top + 1 + rows), field, cells, "");
    if (d->height == kCommandRows)
        WindowList(int16_t(1 + rows), ALIGN_CENTRE, interior, BuiltInMacroList(), window);
    RedrawEditedField(int16_t(1 + rows));
}

uint16_t RunDialog(int16_t x, int16_t y, uint16_t width, uint16_t maxLength, char* text,
                   const char* prompt, EntryCheck check, int16_t height,
                   const FieldExtras* extras) {
    const int promptLength = int(std::strlen(prompt));
    int w = promptLength > width ? promptLength : width;
    if (height == kCommandRows && w < kMacroListWidth) w = kMacroListWidth;
    const bool centred = x < 0 || y < 0;
    const int16_t left = centred ? 0 : x, top = centred ? 0 : y;
    Dialog dialog{prompt, width, height, int16_t(w + 4)};
    Window probe{};
    int16_t rows = height;
    SizeDialog(&probe, &dialog, nullptr, &rows);
    Window* window = OpenWindow(left, top, int16_t(left + w + 3), int16_t(top + rows - 1),
                                uint16_t(WINDOW_SAVE | (centred ? WINDOW_CENTRED : 0)),
                                FRAME_DOUBLE, WindowColor(a_bp), probe.leastHeight);
    if (window == nullptr) return 0;
    SetWindowPainter(window, PaintDialog, &dialog);
    SetWindowSizer(window, SizeDialog);
    PaintDialog(window, &dialog);
    const int16_t fieldRow = int16_t(window->top + 1 + rows - height + 1);
    const uint16_t result = EditCheckedLine(int16_t(window->left + 2), fieldRow, width, maxLength,
                                            WindowColor(a_dn), text, check, extras);
    CloseWindow(window);
    return result;
}

}  // namespace

uint16_t TextPrompt(int16_t x, int16_t y, uint16_t width, uint16_t maxLength, char* text,
                    const char* prompt, EntryCheck check, const FieldExtras& extras) {
    // Keys typed before the dialog appeared were meant for what was there before it.
    DrainKeys();
    return RunDialog(x, y, width, maxLength, text, prompt, check, kPromptRows, &extras);
}

uint16_t TextPrompt(int16_t x, int16_t y, uint16_t width, uint16_t maxLength, char* text,
                    const char* prompt, EntryCheck check) {
    DrainKeys();
    return RunDialog(x, y, width, maxLength, text, prompt, check, kPromptRows, nullptr);
}

uint16_t CommandEntry(int16_t x, int16_t y, uint16_t width, uint16_t maxLength, char* text,
                      const char* prompt, EntryCheck check) {
    return RunDialog(x, y, width, maxLength, text, prompt, check, kCommandRows, nullptr);
}

}  // namespace zq
