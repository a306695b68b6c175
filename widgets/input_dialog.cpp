// The input dialogs: their size and place, the prompt, the painted field, the built-in macro list
// under a command's field, and the line editor run inside.
#include "widgets/input_dialog.h"

#include <cstring>

#include "config/config_area.h"
#include "console/draw.h"
#include "console/keys.h"
#include "widgets/line_editor.h"
#include "widgets/window.h"

namespace zq {

// Every \ in the lines is the byte 5Ch; the trailing blanks belong to them.
const char* const kBuiltInMacroList[10] = {
    // (Japanese) heading: list of built-in macros
    "----------------- \x91g\x8d\x9e\x82\xdd\x83}\x83N\x83\x8d\x88\xea\x97\x97 -----------------",
    // $v: the directory that holds zq.exe
    "$v      :zq.exe \x82\xcc\x82\xa0\x82\xe9\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a"
    "                  ",
    // $l: the drive, without ':'
    "$l      :\x83h\x83\x89\x83" "C\x83u(':'\x82\xcd\x95t\x82\xa9\x82\xc8\x82\xa2)"
    "                    ",
    // $d: the directory, without a trailing backslash
    "$d      :\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a(\x96\x96\x94\xf6\x82\xcc'\\'\x82\xcd"
    "\x95t\x82\xa9\x82\xc8\x82\xa2)          ",
    // $D: the directory, with a trailing backslash only for the root
    "$D      :\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a(\x83\x8b\x81[\x83g\x82\xcc\x82\xdd"
    "\x96\x96\x94\xf6\x82\xcc'\\'\x82\xaa\x95t\x82\xad)    ",
    // ?s(str): string input; str is at most 39 characters
    "?s(str) :\x95\xb6\x8e\x9a\x97\xf1\x93\xfc\x97\xcd(str\x82\xcd" "39\x95\xb6\x8e\x9a\x82\xdc"
    "\x82\xc5)                ",
    // ?d(str): a directory the user names, without a trailing backslash
    "?d(str) :\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a\x8ew\x92\xe8(\x96\x96\x94\xf6\x82\xcc"
    "'\\'\x82\xcd\x95t\x82\xa9\x82\xc8\x82\xa2)      ",
    // ?D(str): a directory the user names, with a trailing backslash only for the root
    "?D(str) :\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a\x8ew\x92\xe8(\x83\x8b\x81[\x83g\x82\xcc"
    "\x82\xdd\x96\x96\x94\xf6\x82\xcc'\\'\x82\xaa\x95t\x82\xad)",
    // $$: the character $ itself
    "$$      :'$'\x8e\xa9\x90g                                    ",
    // $?: the character ? itself
    "$?      :'?'\x8e\xa9\x90g                                    ",
};

namespace {

constexpr int16_t kPromptRows = 4;    // frame, prompt, field, frame
constexpr int16_t kCommandRows = 14;  // the same with the ten macro lines under the field

// What a dialog's painter draws it with.
struct Dialog {
    const char* prompt;
    uint16_t maxLength;
    int16_t height;
};

// The dialog's painter: the prompt, the painted field with the text being edited in it, and
// under a command's field the macro list, all cut at the right frame of a narrowed box.
void PaintDialog(Window* window, void* context) {
    const Dialog* d = static_cast<const Dialog*>(context);
    const uint16_t interior = configArea.colors[a_kp], field = configArea.colors[a_dn];
    ClearWindow(interior, window);
    WindowText(1, 0, interior, d->prompt, window);
    int16_t cells = int16_t(window->right - window->left - 2);
    if (cells > d->maxLength) cells = int16_t(d->maxLength);
    PutField(int16_t(window->left + 2), int16_t(window->top + 2), field, cells, "");
    if (d->height == kCommandRows) {
        const char* lines[11];
        for (int i = 0; i < 10; ++i) lines[i] = kBuiltInMacroList[i];
        lines[10] = nullptr;
        WindowList(2, ALIGN_CENTRE, interior, lines, window);
    }
    RedrawEditedField();
}

uint16_t RunDialog(int16_t x, int16_t y, uint16_t maxLength, char* text, const char* prompt,
                   int16_t height) {
    const int promptLength = int(std::strlen(prompt));
    int w = promptLength > maxLength ? promptLength : maxLength;
    if (height == kCommandRows && w < kMacroListWidth) w = kMacroListWidth;
    const bool centred = x < 0 || y < 0;
    const int16_t left = centred ? 0 : x, top = centred ? 0 : y;
    Window* window = OpenWindow(left, top, int16_t(left + w + 3), int16_t(top + height - 1),
                                uint16_t(WINDOW_SAVE | (centred ? WINDOW_CENTRED : 0)),
                                FRAME_DOUBLE, configArea.colors[a_bp]);
    if (window == nullptr) return 0;
    Dialog dialog{prompt, maxLength, height};
    SetWindowPainter(window, PaintDialog, &dialog);
    PaintDialog(window, &dialog);
    const uint16_t result = EditLine(int16_t(window->left + 2), int16_t(window->top + 2),
                                     maxLength, configArea.colors[a_dn], text);
    CloseWindow(window);
    return result;
}

}  // namespace

uint16_t TextPrompt(int16_t x, int16_t y, uint16_t maxLength, char* text, const char* prompt) {
    // Keys typed before the dialog appeared were meant for what was there before it.
    DrainKeys();
    return RunDialog(x, y, maxLength, text, prompt, kPromptRows);
}

uint16_t CommandEntry(int16_t x, int16_t y, uint16_t maxLength, char* text, const char* prompt) {
    return RunDialog(x, y, maxLength, text, prompt, kCommandRows);
}

}  // namespace zq
