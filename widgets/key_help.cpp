// The keys' help box: its size from its lines, its drawing, the key that closes it, and the
// helps of a list and a field.
#include "widgets/key_help.h"

#include <cstring>
#include <iterator>

#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

namespace {

constexpr TextId kListLines[] = {kTextHelpList1, kTextHelpListEnds, kTextHelpListPages,
                                 kTextHelpList2, kTextHelpList3,    kTextHelpList4,
                                 kTextHelpSuspend, kTextHelpList5};
constexpr TextId kFieldLines[] = {kTextHelpField1,     kTextHelpField2, kTextHelpField3,
                                  kTextHelpField4,     kTextHelpFieldEmpty, kTextHelpField5,
                                  kTextHelpField6,     kTextHelpField7, kTextHelpField8,
                                  kTextHelpFieldSuspend, kTextHelpField9};

int Length(TextId id) { return int(std::strlen(ProgramText(id))); }

// An open help: its lines, and the first of its rows shown.
struct HelpView {
    const KeyHelp* help;
    int first;
};

constexpr int kNoWrap = 0x7FFF;
constexpr int kMostRows = 96;

// The width the box asks for: its widest line with a blank at either side, and the frame.
int AskedWidth(const KeyHelp& help) {
    int widest = Length(kTextHelpClose);
    for (int i = 0; i < help.count; ++i)
        if (Length(help.lines[i]) > widest) widest = Length(help.lines[i]);
    return widest + 4;
}

// The box's rows at wrapping width `wrap`: the keys, a blank row (a null text), the closing line.
int HelpRows(const KeyHelp& help, int wrap, TextLine* rows) {
    int n = 0;
    for (int i = 0; i <= help.count + 1 && n < kMostRows; ++i) {
        if (i == help.count) {
            rows[n++] = TextLine{nullptr, 0};
            continue;
        }
        const char* text = ProgramText(i < help.count ? help.lines[i] : kTextHelpClose);
        const int count = WrapText(text, wrap, rows + n, kMostRows - n);
        if (count == 1) rows[n].length = int16_t(std::strlen(text));
        n += count < kMostRows - n ? count : kMostRows - n;
    }
    return n;
}

// Nothing wraps in a box as wide as it asks; in a narrowed one the lines wrap within the
// interior less a blank at either side.
int WrapWidth(const KeyHelp& help, int width) {
    return width >= AskedWidth(help) ? kNoWrap : width - 4;
}
int WrapWidth(const KeyHelp& help, const Window* window) {
    return WrapWidth(help, window->right - window->left + 1);
}

// As wide as its widest line, narrowed to the screen; as tall as its rows, shortened to the
// rows above the screen's last, the rest shown a page at a time.
void SizeHelp(Window*, void* context, int16_t* width, int16_t* height) {
    const KeyHelp& help = *static_cast<const HelpView*>(context)->help;
    int w = AskedWidth(help);
    if (w > Display().screenColumns) w = Display().screenColumns;
    TextLine rows[kMostRows];
    int h = HelpRows(help, WrapWidth(help, w), rows) + 2;
    if (h > Display().screenRows - 1 && Display().screenRows - 1 >= 3)
        h = Display().screenRows - 1;
    *width = int16_t(w);
    *height = int16_t(h);
}

// The box's painter: the title on the top frame, the rows it has room for from the first shown,
// marks where more lie above or below, all cut at the frame of a box the screen narrowed.
void PaintHelp(Window* window, void* context) {
    HelpView* view = static_cast<HelpView*>(context);
    const uint16_t interior = WindowColor(a_kp);
    TextLine rows[kMostRows];
    const int count = HelpRows(*view->help, WrapWidth(*view->help, window), rows);
    const int shown = window->bottom - window->top - 1;
    // Pages follow each other without overlapping; a screen that holds them all shows them all.
    if (count <= shown) view->first = 0;
    ClearWindow(interior, window);
    if (count > shown) FrameMarks(window, view->first > 0, view->first + shown < count,
                                  window->frameColor);
    FrameText(window, window->top, window->frameColor, ProgramText(kTextHelpTitle));
    for (int i = 0; i < shown && view->first + i < count; ++i) {
        const TextLine& row = rows[view->first + i];
        if (row.text == nullptr) continue;
        char line[256];
        const int n = row.length < int(sizeof line) - 1 ? row.length : int(sizeof line) - 1;
        std::memcpy(line, row.text, size_t(n));
        line[n] = '\0';
        WindowText(1, int16_t(i), interior, line, window);
    }
}

// The closing key: any key but "no key"; where the box shows only part of its rows, any key but
// ESC shows the next of them first. A lead byte's second byte, sent with it, goes too, so that
// it cannot arrive on its own as a typed character.
void WaitForClosingKey(Window* window, HelpView* view) {
    for (;;) {
        uint16_t key = 0;
        while (key == 0) key = ReadWholeKey();
        if (IsLeadByte(uint8_t(key)) && !KeysEnded()) ReadWholeKey();
        TextLine rows[kMostRows];
        const int count = HelpRows(*view->help, WrapWidth(*view->help, window), rows);
        const int shown = window->bottom - window->top - 1;
        // Once the input has ended every key is ESC.
        if (uint8_t(key) == KEY_ESC || view->first + shown >= count) return;
        view->first += shown;
        PaintHelp(window, view);
    }
}

}  // namespace

const KeyHelp kListHelp = {kListLines, int(std::size(kListLines))};
const KeyHelp kFieldHelp = {kFieldLines, int(std::size(kFieldLines))};

void ShowKeyHelp(const KeyHelp& help) {
    HelpView view{&help, 0};
    Window probe{};
    int16_t width = 0, height = 0;
    SizeHelp(&probe, &view, &width, &height);
    // Centred, now and after every resize; on a narrower screen the box is narrowed and its
    // lines wrapped, on a shorter one shortened.
    Window* window = OpenWindow(0, 0, int16_t(width - 1), int16_t(height - 1),
                                WINDOW_SAVE | WINDOW_CENTRED, FRAME_DOUBLE, WindowColor(a_bp));
    if (window == nullptr) return;
    SetWindowPainter(window, PaintHelp, &view);
    SetWindowSizer(window, SizeHelp);
    PaintHelp(window, &view);
    WaitForClosingKey(window, &view);
    CloseWindow(window);
}

}  // namespace zq
