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
    static const char* lines[kMacroLines + 1];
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
    int16_t height;
};

// The dialog's painter: the prompt, the painted field with the text being edited in it, and
// under a command's field the macro list, all cut at the right frame of a narrowed box.
void PaintDialog(Window* window, void* context) {
    const Dialog* d = static_cast<const Dialog*>(context);
    const uint16_t interior = WindowColor(a_kp), field = WindowColor(a_dn);
    ClearWindow(interior, window);
    WindowText(1, 0, interior, d->prompt, window);
    const int16_t cells = FieldCells(int16_t(window->left + 2), d->width, window);
    PutField(int16_t(window->left + 2), int16_t(window->top + 2), field, cells, "");
    if (d->height == kCommandRows)
        WindowList(2, ALIGN_CENTRE, interior, BuiltInMacroList(), window);
    RedrawEditedField();
}

uint16_t RunDialog(int16_t x, int16_t y, uint16_t width, uint16_t maxLength, char* text,
                   const char* prompt, EntryCheck check, int16_t height,
                   const FieldExtras* extras) {
    const int promptLength = int(std::strlen(prompt));
    int w = promptLength > width ? promptLength : width;
    if (height == kCommandRows && w < kMacroListWidth) w = kMacroListWidth;
    const bool centred = x < 0 || y < 0;
    const int16_t left = centred ? 0 : x, top = centred ? 0 : y;
    // A command's box may lose macro lines to a short screen, never the field.
    Window* window = OpenWindow(left, top, int16_t(left + w + 3), int16_t(top + height - 1),
                                uint16_t(WINDOW_SAVE | (centred ? WINDOW_CENTRED : 0)),
                                FRAME_DOUBLE, WindowColor(a_bp), kPromptRows);
    if (window == nullptr) return 0;
    Dialog dialog{prompt, width, height};
    SetWindowPainter(window, PaintDialog, &dialog);
    PaintDialog(window, &dialog);
    const uint16_t result = EditCheckedLine(int16_t(window->left + 2), int16_t(window->top + 2),
                                            width, maxLength, WindowColor(a_dn), text, check,
                                            extras);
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
