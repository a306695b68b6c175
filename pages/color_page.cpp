// The colour page: the colour name table, the list beside the preview with the rectangle it
// saves, the picker's box and key loop, and the stepping of a colour's two halves.
#include "pages/color_page.h"

#include <cstring>

#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "pages/color_preview.h"
#include "widgets/window.h"

namespace zq {

const ColorName kColorNameTable[kColorSlots + 1] = {
    {&configArea.colors[a_pf], "\x83t\x83@\x83\x93\x83N\x83V\x83\x87\x83\x93\x83L\x81["},
    {&configArea.colors[a_gl], "\x83K\x83" "C\x83h\x83\x89\x83" "C\x83\x93"},
    {&configArea.colors[a_gm],
     "CHDIR\x83\x82\x81[\x83h\x8e\x9e\x82\xcc\x83K\x83" "C\x83h\x83\x89\x83" "C\x83\x93   "},
    {&configArea.colors[a_ms], "\x83\x81\x83" "b\x83Z\x81[\x83W"},
    {&configArea.colors[a_bm], "\x83\x81\x83" "C\x83\x93\x83{\x83" "b\x83N\x83X"},
    {&configArea.colors[a_be], "\x83G\x83\x89\x81[\x83{\x83" "b\x83N\x83X\x98g"},
    {&configArea.colors[a_ke], "\x83G\x83\x89\x81[\x83{\x83" "b\x83N\x83X\x83o\x83" "b\x83N"},
    {&configArea.colors[a_bp], "\x83v\x83\x8b\x83{\x83" "b\x83N\x83X\x98g"},
    {&configArea.colors[a_kp], "\x83v\x83\x8b\x83{\x83" "b\x83N\x83X\x83o\x83" "b\x83N"},
    {&configArea.colors[a_fm], "\x83\x81\x83" "C\x83\x93\x83t\x83" "b\x83_\x81["},
    {&configArea.colors[a_tr], "\x83" "c\x83\x8a\x81["},
    {&configArea.colors[a_dn], "\x83m\x81[\x83}\x83\x8b\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a"},
    {&configArea.colors[a_dp], "\x83p\x83X\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a"},
    {&configArea.colors[a_dc],
     "\x83J\x83\x8c\x83\x93\x83g\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a"},
    {&configArea.colors[a_fn], "\x83m\x81[\x83}\x83\x8b\x83t\x83@\x83" "C\x83\x8b"},
    {&configArea.colors[a_fv], "\x83{\x83\x8a\x83\x85\x81[\x83\x80\x83\x89\x83x\x83\x8b"},
    {&configArea.colors[a_fs], "\x83V\x83X\x83" "e\x83\x80\x83t\x83@\x83" "C\x83\x8b"},
    {&configArea.colors[a_fh], "\x89" "B\x82\xb5\x83t\x83@\x83" "C\x83\x8b"},
    {&configArea.colors[a_fo], "\x83\x8a\x81[\x83h\x83I\x83\x93\x83\x8a\x81["},
    {&configArea.colors[a_fd], "\x83T\x83u\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a"},
    {&configArea.colors[a_ca], "\x83J\x81[\x83\\\x83\x8b\x91\xae\x90\xab"},
    {&configArea.colors[a_cs], "\x83\\\x81[\x83X\x83J\x81[\x83\\\x83\x8b\x91\xae\x90\xab"},
    {nullptr, nullptr},
};

namespace {

const char kTitle[] = "Color";
const char kHelp[] = "\x83J\x81[\x83\\\x83\x8b\x83L\x81[\x82\xc5\x90" "F\x91I\x91\xf0";
const char kSample[] = " 012345678 abcdfghi ";
constexpr int16_t kSampleCells = 20;
constexpr int16_t kPickerMinWidth = 20;

// The preview's window, without a frame: it saves the rectangle under the preview, columns X to
// X + 40 (cut at the screen's right edge), rows Y to Y + 22, and is hidden while the preview
// does not fit.
constexpr int16_t kSavedWidth = 41, kSavedHeight = 23;
constexpr uint16_t kNoFrame = 0;
uint16_t savedBlock[2 + 2 * kSavedWidth * kSavedHeight];
Window previewWindow;
// The list stands this far left of the preview.
constexpr int16_t kListBesidePreview = 35;

// The list's items: the 22 names, then a null pointer.
const char* colorItems[kColorSlots + 1];

int16_t Length(const char* text) { return int16_t(std::strlen(text)); }

void FillItems() {
    for (int n = 0; n < kColorSlots; ++n) colorItems[n] = kColorNameTable[n].name;
    colorItems[kColorSlots] = nullptr;
}

int PlacePreview(int16_t* left, int16_t* top) {
    const PreviewOrigin o = ColorPreviewOrigin();
    *left = o.x;
    *top = o.y;
    return ColorPreviewFits();
}

void PaintPreview(Window*, void*) { DrawColorPreview(); }

// The picker's painter: the colour's name and the help line (the sample is the loop's).
void PaintPicker(Window* window, void* context) {
    const uint16_t interior = configArea.colors[a_kp];
    ClearWindow(interior, window);
    WindowText(1, 0, interior, static_cast<const char*>(context), window);
    WindowText(1, 2, interior, kHelp, window);
}

}  // namespace

uint16_t StepColor(uint16_t color, uint8_t key) {
    uint16_t background = (color >> 4) & 0x0F;
    uint16_t foreground = color & 0x0F;
    switch (key) {
    case KEY_UP: foreground = (foreground + 15) & 0x0F; break;
    case KEY_DOWN: foreground = (foreground + 1) & 0x0F; break;
    case KEY_LEFT: background = (background + 15) & 0x0F; break;
    case KEY_RIGHT: background = (background + 1) & 0x0F; break;
    default: break;
    }
    return uint16_t(background << 4 | foreground);
}

uint16_t ColorPicker(int16_t x, int16_t y, uint16_t* word, const char* name) {
    const int16_t length = Length(name);
    const int16_t w = length > kPickerMinWidth ? length : kPickerMinWidth;
    // The box keeps the screen's last row free, like every window.
    if (w + 4 > displayState.screenColumns || 5 > displayState.screenRows - 1) return 0;
    const bool centred = x < 0 || y < 0;
    const int16_t left = centred ? 0 : x, top = centred ? 0 : y;
    Window* window = OpenWindow(left, top, int16_t(left + w + 3), int16_t(top + 4),
                                uint16_t(WINDOW_SAVE | (centred ? WINDOW_CENTRED : 0)),
                                FRAME_DOUBLE, configArea.colors[a_bp]);
    if (window == nullptr) return 0;
    SetWindowPainter(window, PaintPicker, const_cast<char*>(name));
    PaintPicker(window, const_cast<char*>(name));
    uint16_t candidate = *word;
    for (;;) {
        // Rewritten on every pass: the same cells unless the candidate changed, so an idle
        // picker changes nothing on the screen; and where the box lies now, after a resize.
        int16_t cells = int16_t(window->right - window->left - 2);
        if (cells > kSampleCells) cells = kSampleCells;
        PutField(int16_t(window->left + 2), int16_t(window->top + 2), candidate, cells, kSample);
        const uint8_t c = uint8_t(ReadWholeKey());
        if (c == KEY_ENTER) {
            *word = candidate;
            break;
        }
        if (c == KEY_ESC) break;
        candidate = StepColor(candidate, c);
    }
    CloseWindow(window);
    return 1;
}

void OnColorChosen(MenuPick* pick) {
    pick->done = 0;
    ColorPicker(pick->x, pick->y, kColorNameTable[pick->index].word, colorItems[pick->index]);
    DrawColorPreview();
}

void ColorPage() {
    FillItems();
    PlaceWindowBy(PlacePreview, kSavedWidth, kSavedHeight, WINDOW_SAVE, kNoFrame, 0, savedBlock,
                  &previewWindow);
    SetWindowPainter(&previewWindow, PaintPreview, nullptr);
    DrawColorPreview();
    for (;;) {
        // Beside the preview, which the list follows; centred while the preview is hidden.
        const uint16_t result = PopupMenu(
            int16_t(previewWindow.left - kListBesidePreview), previewWindow.top, OnColorChosen,
            FRAME_DOUBLE, configArea.colors[a_ca], configArea.colors[a_kp],
            configArea.colors[a_bp], kTitle, colorItems);
        if (result == 0) break;
    }
    RestoreWindow(&previewWindow);
}

}  // namespace zq
