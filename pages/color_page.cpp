// The colour page: the colour name table, the list beside the preview with the rectangle it
// saves, the picker's box and key loop, and the stepping of a colour's two halves.
#include "pages/color_page.h"

#include <cstring>

#include "config/window_colors.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/texts.h"
#include "pages/color_preview.h"
#include "widgets/key_help.h"
#include "widgets/window.h"

namespace zq {

const ColorName kColorNameTable[kColorSlots + 1] = {
    {&configArea.colors[a_pf], kTextColorFunctionKeys},
    {&configArea.colors[a_gl], kTextColorGuideLine},
    {&configArea.colors[a_gm], kTextColorChdirGuideLine},
    {&configArea.colors[a_ms], kTextColorMessage},
    {&configArea.colors[a_bm], kTextColorMainBox},
    {&configArea.colors[a_be], kTextColorErrorBoxFrame},
    {&configArea.colors[a_ke], kTextColorErrorBoxBack},
    {&configArea.colors[a_bp], kTextColorPullBoxFrame},
    {&configArea.colors[a_kp], kTextColorPullBoxBack},
    {&configArea.colors[a_fm], kTextColorMainFooter},
    {&configArea.colors[a_tr], kTextColorTree},
    {&configArea.colors[a_dn], kTextColorNormalDirectory},
    {&configArea.colors[a_dp], kTextColorPathDirectory},
    {&configArea.colors[a_dc], kTextColorCurrentDirectory},
    {&configArea.colors[a_fn], kTextColorNormalFile},
    {&configArea.colors[a_fv], kTextColorVolumeLabel},
    {&configArea.colors[a_fs], kTextColorSystemFile},
    {&configArea.colors[a_fh], kTextColorHiddenFile},
    {&configArea.colors[a_fo], kTextColorReadOnly},
    {&configArea.colors[a_fd], kTextColorSubdirectory},
    {&configArea.colors[a_ca], kTextColorCursor},
    {&configArea.colors[a_cs], kTextColorSourceCursor},
    {nullptr, kTextCount},
};

namespace {

const char kTitle[] = "Color";
const char kSample[] = " 012345678 abcdfghi ";
constexpr int16_t kSampleCells = 20;
constexpr int16_t kPickerMinWidth = 20;

constexpr TextId kPickerHelpLines[] = {kTextHelpPicker1, kTextHelpPicker2, kTextHelpPicker3,
                                       kTextHelpPicker4, kTextHelpPicker5};
constexpr KeyHelp kPickerHelp = {kPickerHelpLines, 5};

// The rectangle under the preview: columns X to X + 40, rows Y to Y + 22.
constexpr int16_t kSavedWidth = 41, kSavedHeight = 23;
uint16_t savedBlock[2 + 2 * kSavedWidth * kSavedHeight];

// The list's items: the names that fit, then a null pointer.
const char* colorItems[kColorSlots + 1];

int16_t Length(const char* text) { return int16_t(std::strlen(text)); }

// Fills the items with the first names that fit on the screen (a list is its items plus a
// frame row above and below, and as wide as its widest item plus two); returns their number.
int16_t FillItems() {
    int16_t n = 0;
    const int16_t rowsForItems = int16_t(displayState.screenRows - 2);
    for (; n < kColorSlots && n < rowsForItems; ++n) {
        const char* name = ProgramText(kColorNameTable[n].name);
        if (Length(name) + 2 > displayState.screenColumns) break;
        colorItems[n] = name;
    }
    colorItems[n] = nullptr;
    return n;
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

uint16_t ColorPicker(int16_t x, int16_t y, uint16_t* word, const char* name, int previewSlot) {
    const int16_t length = Length(name);
    const int16_t w = length > kPickerMinWidth ? length : kPickerMinWidth;
    // The box keeps the screen's last row free, like every window.
    if (w + 4 > displayState.screenColumns || 5 > displayState.screenRows - 1) return 0;
    int16_t left = x, top = y;
    if (x < 0 || y < 0) {
        left = int16_t((displayState.screenColumns - w - 4) / 2);
        top = int16_t((displayState.screenRows - 5) / 2);
    }
    Window* window = OpenWindow(left, top, int16_t(left + w + 3), int16_t(top + 4), WINDOW_SAVE,
                                FRAME_DOUBLE, WindowColor(a_bp));
    if (window == nullptr) return 0;
    const uint16_t interior = WindowColor(a_kp);
    ClearWindow(interior, window);
    WindowText(1, 0, interior, name, window);
    WindowText(1, 2, interior, ProgramText(kTextPickerHelp), window);
    int16_t cells = int16_t(window->right - window->left - 2);
    if (cells > kSampleCells) cells = kSampleCells;
    uint16_t candidate = *word;
    uint16_t previewed = *word;  // what the preview shows in the slot
    for (;;) {
        // Rewritten on every pass: the same cells unless the candidate changed, so an idle
        // picker changes nothing on the screen.
        PutField(int16_t(window->left + 2), int16_t(window->top + 2), candidate, cells, kSample);
        uint8_t letter = 0;
        const uint16_t key = ReadWholeKey(&letter);
        if (IsHelpKey(key, letter)) {
            ShowKeyHelp(kPickerHelp);
            continue;
        }
        const uint8_t c = uint8_t(key);
        if (c == KEY_ENTER) {
            *word = candidate;
            break;
        }
        if (c == KEY_ESC) {
            if (previewed != *word) DrawColorPreview();
            break;
        }
        candidate = StepColor(candidate, c);
        if (previewSlot >= 0 && candidate != previewed) {
            DrawColorPreviewWith(previewSlot, candidate);
            previewed = candidate;
        }
    }
    CloseWindow(window);
    return 1;
}

void OnColorChosen(MenuPick* pick) {
    pick->done = 0;
    ColorPicker(pick->x, pick->y, kColorNameTable[pick->index].word, colorItems[pick->index],
                pick->index);
    DrawColorPreview();
}

void ColorPage() {
    if (FillItems() == 0) return;
    const int preview = ColorPreviewFits();
    const PreviewOrigin o = ColorPreviewOrigin();
    if (preview) {
        int16_t right = int16_t(o.x + kSavedWidth - 1);
        if (right > displayState.screenColumns - 1) right = int16_t(displayState.screenColumns - 1);
        SaveRect(o.x, o.y, right, int16_t(o.y + kSavedHeight - 1), savedBlock);
        DrawColorPreview();
    }
    // Beside the preview; centred when there is none.
    const int16_t x = preview ? int16_t(o.x - 35) : int16_t(-1);
    const int16_t y = preview ? o.y : int16_t(-1);
    for (;;) {
        FillItems();
        const uint16_t result =
            PopupMenu(x, y, OnColorChosen, FRAME_DOUBLE, WindowColor(a_ca),
                      WindowColor(a_kp), WindowColor(a_bp), kTitle, colorItems);
        if (result == 0) break;
    }
    if (preview) RestoreRect(o.x, o.y, savedBlock);
}

}  // namespace zq
