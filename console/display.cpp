// Display detection, set-up and restore, and the refresh call that shows changed cells.
#include "console/display.h"

namespace zq {

namespace {

// The state app/ handed down.
ConsoleState* consoleState = nullptr;

constexpr uint16_t kTextSegment = 0xB800;
constexpr uint8_t kJapanCountry = 81;
// Before asking for the country code BL holds a value no country has, so a BIOS without the
// call cannot be taken for a Japanese one.
constexpr uint8_t kNoCountry = 0;

// The table is pairs of first and last lead byte, ended by 0, 0; an end pair in first place means
// no ranges.
bool TableIsEmpty(const uint8_t* table) {
    return table == nullptr || (table[0] == 0 && table[1] == 0);
}
}  // namespace

void ShareConsoleState(ConsoleState* state) { consoleState = state; }

ConsoleState& Console() { return *consoleState; }

DisplayState& Display() { return consoleState->display; }

void FetchLeadByteTable() { Display().leadByteTable = Machine().LeadByteTable(); }

// The order of tests decides: without lead bytes the display is plain whatever the mode, and modes
// 08h and 0Eh return before the buffer query, leaving videoBuffer as it was. The country code
// counts only for a buffer still at B800h.
DisplayKind DetectDisplay() {
    Platform& m = Machine();
    if (TableIsEmpty(m.LeadByteTable())) return DISPLAY_PLAIN;
    uint8_t mode = m.GetVideoMode();
    if (mode == 0x08 || mode == 0x0E) return DISPLAY_DOSV;
    Display().videoBuffer = m.QueryVirtualBuffer(Display().videoBuffer);
    if (Display().videoBuffer.segment != kTextSegment) return DISPLAY_DOSV;
    if (m.CountryCode(kNoCountry) == kJapanCountry) return DISPLAY_JAPAN_BIOS;
    return DISPLAY_PLAIN;
}

uint8_t DosVModeFor(uint8_t modeFound) {
    switch (modeFound) {
    case 0x70: case 0x71: return 0x70;
    case 0x82: case 0x83: case 0x84: return 0x83;
    case 0x85: case 0x86: return 0x85;
    case 0x8B: case 0x8C: return 0x8B;
    default: return 0x03;
    }
}

void SetUpDisplay() {
    Platform& m = Machine();
    Display().savedVideoMode = m.GetVideoMode();
    Display().displayKind = DetectDisplay();
    // Mode 3 is left alone: a DOS/V display recognised by its moved buffer may already be in it.
    if (Display().displayKind == DISPLAY_DOSV && Display().savedVideoMode != 3) {
        m.SetVideoMode(DosVModeFor(uint8_t(Display().savedVideoMode)));
    }
    // Read after the mode switch, because the new mode can have other dimensions than the one
    // found.
    ReadScreenSize();
    uint8_t* cells = VideoCells();
    uint32_t n = uint32_t(Display().screenRows) * uint32_t(Display().screenColumns);
    // The BIOS size may claim more cells than the video memory holds; the clamp keeps the loop
    // inside the buffer.
    if (n > CellCount()) n = CellCount();
    for (uint32_t i = 0; i < n; ++i) {
        cells[2 * i] = ' ';
        cells[2 * i + 1] = 0x00;
    }
}

void ReadScreenSize() {
    Platform& m = Machine();
    Display().screenRows = int16_t(m.BiosRowsMinusOne() + 1);
    Display().screenColumns = int16_t(m.BiosColumns());
}

void SetRelayout(RelayoutFunction relayout) {
    Console().relayout = relayout;
    // Without a relayout RunRelayout returns at once and could never lift the hold, so it is
    // lifted here.
    if (relayout == nullptr) Console().screenHeld = 0;
}

void RunRelayout() {
    if (Console().relayout == nullptr) return;
    // The drawing primitives change no cell while this is 1, so it must be cleared before the
    // call; the answer is then inverted, 0 (does not fit) becoming 1 (held).
    Console().screenHeld = 0;  // the relayout draws, the notice too
    Console().screenHeld = Console().relayout() ? 0 : 1;
}

int ScreenHeld() { return Console().screenHeld; }

void RestoreDisplay() { Machine().SetVideoMode(uint8_t(Display().savedVideoMode)); }

void RefreshCells(int16_t column, int16_t row, uint16_t count) {
    // Two bytes per cell: column 5, row 2 on 80 columns is cell 165, byte 330 from the buffer's
    // start.
    int32_t index = int32_t(row) * Display().screenColumns + column;
    FarAddress first = AdvanceAddress(Display().videoBuffer, uint32_t(index) * 2);
    Machine().UpdateCells(first, count);
}

uint8_t* VideoCells() { return Machine().VideoMemory(Display().videoBuffer); }

uint32_t CellCount() { return Machine().VideoMemorySize(Display().videoBuffer) / 2; }

}  // namespace zq
