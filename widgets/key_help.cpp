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

// The closing key: any key but "no key". A lead byte's second byte, sent with it, goes too, so
// that it cannot arrive on its own as a typed character.
void WaitForClosingKey() {
    uint16_t key = 0;
    while (key == 0) key = ReadWholeKey();
    if (IsLeadByte(uint8_t(key)) && !KeysEnded()) ReadWholeKey();
}

// The box's painter: the title on the top frame, the keys, and the closing line, all cut at the
// frame of a box the screen narrowed or shortened.
void PaintHelp(Window* window, void* context) {
    const KeyHelp& help = *static_cast<const KeyHelp*>(context);
    const uint16_t interior = WindowColor(a_kp);
    ClearWindow(interior, window);
    FrameText(window, window->top, window->frameColor, ProgramText(kTextHelpTitle));
    const int shown = window->bottom - window->top - 1;
    for (int i = 0; i < help.count && i < shown; ++i)
        WindowText(1, int16_t(i), interior, ProgramText(help.lines[i]), window);
    if (help.count + 1 < shown)
        WindowText(1, int16_t(help.count + 1), interior, ProgramText(kTextHelpClose), window);
}

}  // namespace

const KeyHelp kListHelp = {kListLines, int(std::size(kListLines))};
const KeyHelp kFieldHelp = {kFieldLines, int(std::size(kFieldLines))};

void ShowKeyHelp(const KeyHelp& help) {
    // A blank row between the keys and the closing line.
    const int rows = help.count + 2;
    int widest = Length(kTextHelpClose);
    for (int i = 0; i < help.count; ++i)
        if (Length(help.lines[i]) > widest) widest = Length(help.lines[i]);
    // Centred, now and after every resize; on a narrower screen the box is narrowed and its
    // lines cut at the right frame.
    Window* window = OpenWindow(0, 0, int16_t(widest + 3), int16_t(rows + 1),
                                WINDOW_SAVE | WINDOW_CENTRED, FRAME_DOUBLE, WindowColor(a_bp));
    if (window == nullptr) return;
    SetWindowPainter(window, PaintHelp, const_cast<KeyHelp*>(&help));
    PaintHelp(window, const_cast<KeyHelp*>(&help));
    WaitForClosingKey();
    CloseWindow(window);
}

}  // namespace zq
