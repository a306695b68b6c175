// Display detection and the text video buffer: which kind of display the machine has, where its
// buffer lies, the screen's size, and telling the display which cells changed.
#pragma once

#include <cstdint>

#include "console/console_state.h"
#include "platform/platform.h"

namespace zq {

// The display's part of the console's state (ConsoleState, console/console_state.h): written
// only by this module; read by everything that draws.
DisplayState& Display();

// Keeps DOS's lead-byte table for the lead-byte test. A failing call counts as an empty table.
void FetchLeadByteTable();

// Finds the display kind; changes nothing but videoBuffer (through the DOS/V buffer query).
DisplayKind DetectDisplay();

// Takes the screen over: saves the video mode, switches it on a DOS/V display by the mode table,
// records the screen size from the BIOS data area and clears every cell to a blank on 00h.
void SetUpDisplay();

// Records the screen size the BIOS data area holds now (after a resize, say).
void ReadScreenSize();


// The program's relayout (null: none, as the console's state starts).
void SetRelayout(RelayoutFunction relayout);

// Runs the installed relayout: after the screen's size changed (PollKey does it), and when a
// window opened that the screen cannot hold. While its last run answered 0 the screen is held:
// the drawing primitives change no cell and typed keys are dropped (all but the few that lead
// back out, see PollKey), so that nothing disturbs the size notice and nothing happens that the
// user cannot see, until a run answers 1 (after a resize, or when a window was taken away).
// Without a relayout installed nothing happens and nothing is held.
void RunRelayout();

// 1 while the screen is held (see RunRelayout).
int ScreenHeld();

// Sets the video mode found by SetUpDisplay again.
void RestoreDisplay();

// The mode SetUpDisplay sets on a DOS/V display for the mode it found (3 means stay in 3).
uint8_t DosVModeFor(uint8_t modeFound);

// Tells the display that `count` cells from (column, row) changed; the run goes on into the next
// rows past a row's end.
void RefreshCells(int16_t column, int16_t row, uint16_t count);

// The video buffer's bytes (character, attribute per cell); null before a buffer is known.
// CellCount() is how many whole cells the machine's video memory holds from the buffer on.
uint8_t* VideoCells();
uint32_t CellCount();

}  // namespace zq
