// A small program on the console primitives and the terminal machine, for the end-to-end tests
// and for trying the machine by hand: it draws a framed screen, shows the codes of the keys it
// reads, and ends on Q (or after ESC twice in a row).
//
// Screen: row 0 the title, row 1 the screen size, a frame over rows 3-7 with text in it
// (Japanese on a DOS/V display), row 9 "keys:" and the last eight key codes in hex. A resize
// draws it all again for the new size.
#include <cstdio>
#include <cstring>

#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/error_state.h"
#include "platform/terminal/terminal_machine.h"

namespace {

constexpr int kShownKeys = 8;
uint16_t shownKeys[kShownKeys];
int keyCount = 0;

void DrawKeys() {
    char line[128] = "keys:";
    int first = keyCount > kShownKeys ? keyCount - kShownKeys : 0;
    for (int i = first; i < keyCount; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, " %04X", shownKeys[i % kShownKeys]);
        std::strcat(line, code);
    }
    zq::PutField(0, 9, 0x07, zq::Display().screenColumns, line);
}

void DrawScreen() {
    int16_t columns = zq::Display().screenColumns;
    zq::PutField(0, 0, 0x1F, columns, " zq console driver ");
    char size[32];
    std::snprintf(size, sizeof size, "screen %dx%d", columns, zq::Display().screenRows);
    zq::PutField(0, 1, 0x07, columns, size);
    zq::DrawFrame(2, 3, 40, 7, zq::FRAME_SINGLE, 0x1E);
    zq::DrawFrame(3, 4, 39, 6, zq::FRAME_BLANK, 0x1E);
    bool japanese = zq::Display().displayKind != zq::DISPLAY_PLAIN;
    // "日本語のテキスト" in Shift-JIS.
    const char* text = japanese ? "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67"
                                : "plain text in a frame";
    zq::PutField(4, 5, 0x1E, 30, text);
    zq::PutField(0, 8, 0x70, 20, "Q quits");
    DrawKeys();
}

int Relayout() {
    DrawScreen();
    return 1;
}

}  // namespace

int main() {
    zq::TerminalMachine machine;
    zq::InstallPlatform(&machine);
    // The driver's own state of the layers it uses, handed down as start-up hands down the
    // program's.
    zq::ErrorState errors;
    zq::ConsoleState console;
    zq::ShareErrorState(&errors);
    zq::ShareConsoleState(&console);
    zq::FetchLeadByteTable();
    zq::SetUpDisplay();
    machine.SetBreakFlag(0);
    zq::SetCursorVisible(0);
    zq::SetRelayout(Relayout);
    DrawScreen();
    int escapes = 0;
    for (;;) {
        uint16_t key = zq::ReadKey();
        if (key == 0) continue;
        shownKeys[keyCount % kShownKeys] = key;
        ++keyCount;
        DrawKeys();
        if ((key & 0xFF) == 'Q') break;
        escapes = (key & 0xFF) == zq::KEY_ESC ? escapes + 1 : 0;
        if (escapes == 2) break;
    }
    zq::SetCursorVisible(1);
    zq::RestoreDisplay();
    machine.GiveBack();
    zq::InstallPlatform(nullptr);
    std::printf("console driver: %d keys\n", keyCount);
    return 0;
}
