// Pop-up menus: a framed list with a title, a selection bar moved by the cursor keys and hot
// keys, either calling back on a pick (PopupMenu) or returning the item picked (ChoiceMenu).
#pragma once

#include <cstdint>

#include "widgets/key_help.h"
#include "widgets/window.h"

namespace zq {

// Handed to a PopupMenu callback; valid only during the call. x and y tell where the list and
// the row were when the callback was called: a resize during the callback may move the list or
// scroll it, and PickedRow then tells where the row is.
struct MenuPick {
    int16_t x;        // the list's first interior column
    int16_t y;        // the screen row of the chosen item
    uint16_t index;   // the chosen item, from 0
    uint16_t done;    // 0 on the call; the callback sets 1 to close the list
    Window* window;   // the list's window
    const void* list; // the list itself, for PickedRow and RedrawPick
};

// The screen row the picked item stands on now.
int16_t PickedRow(const MenuPick* pick);

// Draws the list again, the picked item from its text as the callback left it, with the bar.
void RedrawPick(const MenuPick* pick);

using MenuCallback = void (*)(MenuPick* pick);

// Both: x or y negative centres the list, now and after every resize; a list placed at (x, y)
// follows the window it opened over (see PlaceWindow). Items end with a null pointer; there is
// at least one. The list's window is as tall as its items, shortened to the rows the screen has
// above its last (see PlaceWindow); the items shown then scroll with the bar, which is always
// among them, and marks on the frame (FrameMarks) tell where more lie above or below. Laid out
// again, the list shows from the item it showed first after the last key, as far as the bar
// allows, so that a screen grown back shows what it showed.
// Up and Down move the bar by one item, wrapping round; Home and End put it on the first and the
// last item; PgUp and PgDn move it by the rows shown less one, stopping at either end.
// F1 shows `help` (kListHelp when null) and picks nothing.
// PopupMenu returns 0 after ESC or when its window failed to open, 1 when a callback set done.
uint16_t PopupMenu(int16_t x, int16_t y, MenuCallback callback, uint16_t frameKind,
                   uint16_t barMask, uint16_t interiorColor, uint16_t frameColor,
                   const char* title, const char* const* items,
                   const KeyHelp* help = nullptr);

// Returns 0 after ESC or when its window failed to open, else the chosen item's number 1-n. The
// bar opens on item `first` (from 0; the first item when the list has no such item).
uint16_t ChoiceMenu(int16_t x, int16_t y, uint16_t frameColor, uint16_t frameKind,
                    uint16_t barMask, uint16_t interiorColor, const char* title,
                    const char* const* items, const KeyHelp* help = nullptr,
                    uint16_t first = 0);

// What a list may show and answer besides its items: F1's help (kListHelp when null), a text
// on its bottom frame (none when null), cut there like the title, a function key (its
// letter as ReadWholeKey gives it, 'B' for F2; 0 for none) whose action runs over the list,
// which stays open, with the bar where it was, and the same for a key of its code (Tab, say;
// 0 for none), whose action is told the item under the bar.
struct ListExtras {
    const KeyHelp* help;
    const char* footer;
    uint8_t functionLetter;
    void (*functionAction)();
    uint8_t key = 0;
    void (*keyAction)(uint16_t item) = nullptr;
};

// PopupMenu with extras (see ListExtras).
uint16_t PopupMenu(int16_t x, int16_t y, MenuCallback callback, uint16_t frameKind,
                   uint16_t barMask, uint16_t interiorColor, uint16_t frameColor,
                   const char* title, const char* const* items, const ListExtras& extras);
uint16_t ChoiceMenu(int16_t x, int16_t y, uint16_t frameColor, uint16_t frameKind,
                    uint16_t barMask, uint16_t interiorColor, const char* title,
                    const char* const* items, const ListExtras& extras, uint16_t first = 0);

// The item's hot key: its first ASCII capital or digit outside double-byte characters; 0 when it
// has none.
uint8_t ItemHotKey(const char* text);

// Where a cursor key other than Up and Down puts the bar of a list whose last row is `last`
// (from 0): Home and End on the first and last row; PgUp and PgDn by `page` rows, to the end
// they head for at the most. -1 for any other key.
int BarAfterListKey(uint8_t key, int current, int last, int page);

// The first row a list of `count` rows that shows `shown` of them shows so that row `current`
// is among them: `first`, moved as little as that takes, and never so far that rows shown lie
// past the last.
int RowsInView(int first, int current, int shown, int count);

// Draws or removes (the same call) the selection bar of a list window on screen row `row`.
void ToggleMenuBar(const Window* window, int16_t row, uint16_t barMask);

}  // namespace zq
