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
    // Centred; on a screen too small for it the box keeps within the screen (and off its last
    // row, like every window), its lines cut at the right frame and the last ones left out.
    const int columns = displayState.screenColumns, screenRows = displayState.screenRows;
    const int width = widest + 4 < columns ? widest + 4 : columns;
    const int height = rows + 2 < screenRows - 1 ? rows + 2 : screenRows - 1;
    if (width < 4 || height < 3) return;
    const int left = (columns - width) / 2, top = (screenRows - height) / 2;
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
    const int shown = window->bottom - window->top - 1;
    for (int i = 0; i < help.count && i < shown; ++i)
        WindowText(1, int16_t(i), interior, ProgramText(help.lines[i]), window);
    if (help.count + 1 < shown)
        WindowText(1, int16_t(help.count + 1), interior, ProgramText(kTextHelpClose), window);
    WaitForClosingKey();
    CloseWindow(window);
}

}  // namespace zq
