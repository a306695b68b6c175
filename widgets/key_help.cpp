// The keys' help box: its size from its lines, its drawing, the key that closes it, and the
// helps of a list and a field.
#include "widgets/key_help.h"

#include <cstring>
#include <iterator>

#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "widgets/window.h"

namespace zq {

namespace {

constexpr TextId kListLines[] = {kTextHelpList1, kTextHelpList2, kTextHelpList3, kTextHelpList4,
                                 kTextHelpList5};
constexpr TextId kFieldLines[] = {kTextHelpField1, kTextHelpField2, kTextHelpField3,
                                  kTextHelpField4, kTextHelpField5, kTextHelpField6,
                                  kTextHelpField7, kTextHelpField8, kTextHelpField9};

int Length(TextId id) { return int(std::strlen(ProgramText(id))); }

// The closing key: any key but "no key". A lead byte's second byte, sent with it, goes too, so
// that it cannot arrive on its own as a typed character.
void WaitForClosingKey() {
    uint16_t key = 0;
    while (key == 0) key = ReadWholeKey();
    if (IsLeadByte(uint8_t(key)) && !KeysEnded()) ReadWholeKey();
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
    const int width = widest + 4, height = rows + 2;
    // Centred; a box larger than the screen starts at its edge and is fitted there.
    const int left = (displayState.screenColumns - width) / 2 > 0
                         ? (displayState.screenColumns - width) / 2 : 0;
    const int top = (displayState.screenRows - height) / 2 > 0
                        ? (displayState.screenRows - height) / 2 : 0;
    Window* window = OpenWindow(int16_t(left), int16_t(top), int16_t(left + width - 1),
                                int16_t(top + height - 1), WINDOW_SAVE, FRAME_DOUBLE,
                                configArea.colors[a_bp]);
    if (window == nullptr) return;
    const uint16_t interior = configArea.colors[a_kp];
    ClearWindow(interior, window);
    const char* title = ProgramText(kTextHelpTitle);
    int16_t titleCells = int16_t(std::strlen(title));
    if (titleCells > window->right - window->left - 2)
        titleCells = int16_t(window->right - window->left - 2);
    PutField(int16_t(window->left + 2), window->top, window->frameColor, titleCells, title);
    for (int i = 0; i < help.count; ++i)
        WindowText(1, int16_t(i), interior, ProgramText(help.lines[i]), window);
    WindowText(1, int16_t(help.count + 1), interior, ProgramText(kTextHelpClose), window);
    WaitForClosingKey();
    CloseWindow(window);
}

}  // namespace zq
