// The colour page: the colour name table, the list beside the preview with the rectangle it
// saves, the picker's box and key loop, and the stepping of a colour's two halves.
#include "pages/color_page.h"

#include <cstdio>
#include <cstring>

#include "config/file_keys.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/texts.h"
#include "pages/color_preview.h"
#include "pages/page_state.h"
#include "widgets/key_help.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

const ColorName kColorNameTable[kColorSlots + 1] = {
    {a_pf, kTextColorFunctionKeys},
    {a_gl, kTextColorGuideLine},
    {a_gm, kTextColorChdirGuideLine},
    {a_ms, kTextColorMessage},
    {a_bm, kTextColorMainBox},
    {a_be, kTextColorErrorBoxFrame},
    {a_ke, kTextColorErrorBoxBack},
    {a_bp, kTextColorPullBoxFrame},
    {a_kp, kTextColorPullBoxBack},
    {a_fm, kTextColorMainFooter},
    {a_tr, kTextColorTree},
    {a_dn, kTextColorNormalDirectory},
    {a_dp, kTextColorPathDirectory},
    {a_dc, kTextColorCurrentDirectory},
    {a_fn, kTextColorNormalFile},
    {a_fv, kTextColorVolumeLabel},
    {a_fs, kTextColorSystemFile},
    {a_fh, kTextColorHiddenFile},
    {a_fo, kTextColorReadOnly},
    {a_fd, kTextColorSubdirectory},
    {a_ca, kTextColorCursor},
    {a_cs, kTextColorSourceCursor},
    {-1, kTextCount},
};

namespace {

const char kTitle[] = "Color";
const char kSample[] = " 012345678 abcdfghi ";
constexpr int16_t kSampleCells = 20;
constexpr int16_t kPickerMinWidth = 20;
// The frame, the name, the sample, the attribute, the foreground, the background, the help line
// and the frame.
constexpr int16_t kPickerRows = 8;

// The 16 colours' names, by their number in an attribute's half.
constexpr TextId kShadeNames[16] = {
    kTextShadeBlack,    kTextShadeBlue,         kTextShadeGreen,      kTextShadeCyan,
    kTextShadeRed,      kTextShadeMagenta,      kTextShadeBrown,      kTextShadeLightGrey,
    kTextShadeDarkGrey, kTextShadeLightBlue,    kTextShadeLightGreen, kTextShadeLightCyan,
    kTextShadeLightRed, kTextShadeLightMagenta, kTextShadeYellow,     kTextShadeWhite,
};

constexpr TextId kPickerHelpLines[] = {kTextHelpPicker1, kTextHelpPicker2, kTextHelpPicker3,
                                       kTextHelpPicker4, kTextHelpPreviewView, kTextHelpPicker5};
constexpr KeyHelp kPickerHelp = {kPickerHelpLines, 6};
constexpr TextId kListHelpLines[] = {kTextHelpList1, kTextHelpListEnds,    kTextHelpListPages,
                                     kTextHelpList2, kTextHelpPreviewView, kTextHelpList3,
                                     kTextHelpList4, kTextHelpList5};
constexpr KeyHelp kColorListHelp = {kListHelpLines, 8};

// The preview's window, without a frame: it saves the rectangle under the preview, columns X to
// X + 40 (cut at the screen's right edge), rows Y to Y + 22, and is hidden while the preview
// does not fit.
constexpr int16_t kSavedWidth = kPreviewSavedWidth, kSavedHeight = kPreviewSavedHeight;
constexpr uint16_t kNoFrame = 0;
// The list stands this far left of the preview.
constexpr int16_t kListBesidePreview = 35;

int16_t Length(const char* text) { return int16_t(std::strlen(text)); }

void FillItems() {
    const char** items = Pages().colorItems;
    for (int n = 0; n < kColorSlots; ++n) items[n] = ProgramText(kColorNameTable[n].name);
    items[kColorSlots] = nullptr;
}

int PlacePreview(int16_t* left, int16_t* top) {
    const PreviewOrigin o = ColorPreviewOrigin();
    *left = o.x;
    *top = o.y;
    return ColorPreviewFits();
}

// The preview keeps the picker's candidate through a relayout (DrawColorPreviewWith).
void PaintPreview(Window*, void*) { DrawColorPreview(); }

// The preview's own view (Tab): the whole screen, blank around the preview, drawn from the row
// of the slot it was opened for. It saves nothing: closing it lays the screen out afresh.
constexpr uint16_t kViewBlank = 0x07;

int PlaceView(int16_t* left, int16_t* top) {
    *left = *top = 0;
    return 1;
}

void SizeView(Window*, void*, int16_t* width, int16_t* height) {
    *width = Display().screenColumns;
    *height = Display().screenRows;
}

void PaintView(Window*, void*) {
    PutField(0, 0, kViewBlank, int16_t(Display().screenColumns * Display().screenRows), "");
    DrawColorPreviewAt(PreviewViewOrigin(Pages().viewSlot));
}

void OpenView(int slot) {
    PageState& p = Pages();
    p.viewSlot = slot;
    PlaceWindowBy(PlaceView, Display().screenColumns, Display().screenRows, 0, kNoFrame, 0,
                  nullptr, &p.viewWindow);
    SetWindowPainter(&p.viewWindow, PaintView, nullptr);
    SetWindowSizer(&p.viewWindow, SizeView);
    PaintView(&p.viewWindow, nullptr);
}

void CloseView() {
    RestoreWindow(&Pages().viewWindow);
    RunRelayout();
}

// Tab in the list: the view for the slot under the bar, until Tab or ESC.
void ViewFromList(uint16_t slot) {
    OpenView(slot);
    for (;;) {
        const uint8_t c = uint8_t(ReadWholeKey());
        if (c == KEY_TAB || c == KEY_ESC) break;
    }
    CloseView();
}

// What an open picker shows: the colour's name and the candidate.
struct PickerView {
    const char* name;
    uint16_t candidate;
};

// A label and a value on an interior row of the picker.
void PickerLine(Window* window, int16_t row, TextId label, const char* value) {
    char line[32];
    std::snprintf(line, sizeof line, "%s%s", ProgramText(label), value);
    WindowText(1, row, WindowColor(a_kp), line, window);
}

// The rows that follow the candidate: the sample in its colour, its attribute as the file writes
// it (a word above FFh in decimal, until the loop's first pass keeps its low byte), and its two
// colours' names.
void PaintCandidate(Window* window, const PickerView& view) {
    int16_t cells = int16_t(window->right - window->left - 2);
    if (cells > kSampleCells) cells = kSampleCells;
    PutField(int16_t(window->left + 2), int16_t(window->top + 2), view.candidate, cells, kSample);
    char code[8];
    ColorValue(view.candidate, code, sizeof code);
    PickerLine(window, 2, kTextPickerAttribute, code);
    PickerLine(window, 3, kTextPickerForeground, ProgramText(kShadeNames[view.candidate & 0x0F]));
    PickerLine(window, 4, kTextPickerBackground,
               ProgramText(kShadeNames[(view.candidate >> 4) & 0x0F]));
}

// The picker's painter: everything it shows, the candidate too, so that a relayout under a box
// over the picker (its help) gives it back whole.
void PaintPicker(Window* window, void* context) {
    const PickerView& view = *static_cast<const PickerView*>(context);
    const uint16_t interior = WindowColor(a_kp);
    ClearWindow(interior, window);
    WindowText(1, 0, interior, view.name, window);
    PaintCandidate(window, view);
    WindowText(1, 5, interior, ProgramText(kTextPickerHelp), window);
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
    if (w + 4 > Display().screenColumns || kPickerRows > Display().screenRows - 1) return 0;
    const bool centred = x < 0 || y < 0;
    const int16_t left = centred ? 0 : x, top = centred ? 0 : y;
    Window* window =
        OpenWindow(left, top, int16_t(left + w + 3), int16_t(top + kPickerRows - 1),
                   uint16_t(WINDOW_SAVE | (centred ? WINDOW_CENTRED : 0)), FRAME_DOUBLE,
                   WindowColor(a_bp));
    if (window == nullptr) return 0;
    PickerView view{name, *word};
    SetWindowPainter(window, PaintPicker, &view);
    PaintPicker(window, &view);
    uint16_t& candidate = view.candidate;
    uint16_t previewed = *word;  // what the preview shows in the slot
    const bool previewing = previewSlot >= 0;
    bool viewing = false;  // the preview's own view is over the picker (Tab)
    for (;;) {
        uint8_t letter = 0;
        const uint16_t key = ReadWholeKey(&letter);
        if (IsHelpKey(key, letter)) {
            ShowKeyHelp(kPickerHelp);
            continue;
        }
        const uint8_t c = uint8_t(key);
        if (c == KEY_TAB && previewing) {
            viewing = !viewing;
            SetPreviewCandidate(previewSlot, candidate);
            if (viewing) OpenView(previewSlot);
            else CloseView();
            continue;
        }
        if (c == KEY_ENTER || c == KEY_ESC) {
            if (viewing) CloseView();
            if (c == KEY_ENTER) *word = candidate;
            break;
        }
        const uint16_t before = candidate;
        candidate = StepColor(candidate, c);
        if (candidate != before && !viewing) PaintCandidate(window, view);
        if (previewing && candidate != previewed) {
            if (viewing) {
                SetPreviewCandidate(previewSlot, candidate);
                PaintView(&Pages().viewWindow, nullptr);
            } else {
                DrawColorPreviewWith(previewSlot, candidate);
            }
            previewed = candidate;
        }
    }
    // The preview shows the configuration again: the word kept, or the old one after ESC.
    if (previewing) DrawColorPreviewWith(-1, 0);
    CloseWindow(window);
    return 1;
}

void OnColorChosen(MenuPick* pick) {
    pick->done = 0;
    uint16_t* word = &EditedConfig().colors[kColorNameTable[pick->index].slot];
    ColorPicker(pick->x, pick->y, word, Pages().colorItems[pick->index], pick->index);
    DrawColorPreview();
}

void ColorPage() {
    PageState& p = Pages();
    FillItems();
    PlaceWindowBy(PlacePreview, kSavedWidth, kSavedHeight, WINDOW_SAVE, kNoFrame, 0, p.savedBlock,
                  &p.previewWindow);
    SetWindowPainter(&p.previewWindow, PaintPreview, nullptr);
    DrawColorPreview();
    for (;;) {
        FillItems();
        // Beside the preview, which the list follows; centred while the preview is hidden.
        ListExtras extras{&kColorListHelp, nullptr, 0, nullptr};
        extras.key = KEY_TAB;
        extras.keyAction = ViewFromList;
        const uint16_t result = PopupMenu(
            int16_t(p.previewWindow.left - kListBesidePreview), p.previewWindow.top, OnColorChosen,
            FRAME_DOUBLE, WindowColor(a_ca), WindowColor(a_kp), WindowColor(a_bp), kTitle,
            p.colorItems, extras);
        if (result == 0) break;
    }
    RestoreWindow(&p.previewWindow);
}

}  // namespace zq
