// The console layer's state: the display, the relayout and whether the screen is held, and the
// keyboard's state between keys. app/ keeps the one instance in its state record and hands it
// down (ShareConsoleState); a test may hand its own. A fresh value is the state before set-up.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace zq {

enum DisplayKind : int16_t {
    DISPLAY_PLAIN = 0,       // no double-byte support: IBM PC box characters, English messages
    DISPLAY_DOSV = 1,        // DOS/V: video mode 8 or 0Eh, or a virtual buffer away from B800h
    DISPLAY_JAPAN_BIOS = 2,  // buffer at B800h and a BIOS reporting the country code 81
};

// Written only by console/display.cpp; read by everything that draws.
struct DisplayState {
    const uint8_t* leadByteTable = nullptr;   // DOS's table; null until fetched
    FarAddress videoBuffer{0xB800, 0x0000};
    int16_t displayKind = DISPLAY_PLAIN;
    uint16_t savedVideoMode = 0;
    int16_t screenColumns = 0;
    int16_t screenRows = 0;
};

// Lays out everything the program has open again for the screen size in Display(), drawing
// all of it afresh, as if it had been opened on this screen. Answers 1; or 0 when what is open
// cannot fit, having drawn instead the one line that says what size it needs.
using RelayoutFunction = int (*)();

struct ConsoleState {
    DisplayState display;
    RelayoutFunction relayout = nullptr;  // the program's relayout (SetRelayout)
    int screenHeld = 0;                   // 1 while the size notice holds the screen
    // A function key's letter still to be read, after its 0Fh, and the action to run before
    // the next key (BeforeNextKey).
    uint16_t pendingKey = 0;
    void (*beforeNextKey)() = nullptr;
    // Under the size notice: the letters that act besides ESC, and whether the next typed byte
    // is the second byte of a character whose first was dropped.
    const char* answersWhileHeld = nullptr;
    bool dropSecondByte = false;
};

// The state the console works on from now on; it must outlive its use.
void ShareConsoleState(ConsoleState* state);

// The state handed down. Only after ShareConsoleState.
ConsoleState& Console();

}  // namespace zq
