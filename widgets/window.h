// Windows: screen rectangles drawn over what is there, which save the cells they cover and put
// them back when closed, with a frame and texts written at interior-relative positions; and the
// stack of open windows, which places every one of them again when the screen's size changes.
#pragma once

#include <cstdint>

#include "console/draw.h"

namespace zq {

constexpr uint16_t WINDOW_SAVE = 0x0001;     // save the covered cells when placing, restore later
constexpr uint16_t WINDOW_CENTRED = 0x0002;  // centred on the screen; the corners give its size
constexpr uint16_t WINDOW_HIDDEN = 0x0004;   // set by placing: its placer hid it (see WindowPlacer)

// The narrowest a window is made on a narrow screen: a wider one keeps at least this many
// columns (its texts cut at the right frame); with fewer the screen cannot hold it.
constexpr int16_t kNarrowestWindow = 40;

// The smallest screen the program is laid out for: every window it opens fits on it (lists
// scroll, fields scroll, boxes wrap). A smaller screen holds nothing while a window is open.
constexpr int16_t kSmallestColumns = 40;
constexpr int16_t kSmallestRows = 12;

enum Alignment : uint16_t { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTRE = 2 };

struct Window;

// Draws what the window shows inside its frame, where it lies now. Set by the window's owner
// (SetWindowPainter) and called by RelayoutWindows after the window was placed again.
using WindowPainter = void (*)(Window* window, void* context);

// Where a window of its own kind asks to lie on the screen as it is now: its top-left corner.
// Answers 0 to have it hidden: nothing is saved or drawn, and windows placed beside it are
// centred. The rectangle is taken as it is, only cut at the screen's edges (no fitting).
using WindowPlacer = int (*)(int16_t* left, int16_t* top);

// The outer size a window of its own kind asks for on the screen as it is now (a box whose
// lines wrap to the screen's width, say), and when it may be shortened, its least height
// (window->leastHeight, its height unless the sizer says otherwise). Set by the owner
// (SetWindowSizer) and asked, with the painter's context, whenever the window is placed.
using WindowSizer = void (*)(Window* window, void* context, int16_t* width, int16_t* height);

// The corners are those after fitting on the screen: they tell where the window really is. The
// rest is how it was asked for, kept so that a relayout can place it again.
struct Window {
    int16_t left;
    int16_t top;
    int16_t right;    // never less than left
    int16_t bottom;   // never less than top
    uint16_t frameColor;
    uint16_t frameKind;   // FRAME_SINGLE, FRAME_BLANK or FRAME_DOUBLE; any other draws none
    uint16_t* savedBlock; // meaningful only with WINDOW_SAVE
    uint16_t flags;
    int16_t width, height;      // the outer size asked for; the corners may be cut from it
    int16_t leastHeight;        // the fewest rows it may be shortened to (see PlaceWindow)
    int16_t offsetX, offsetY;   // the corner asked for, from `below`'s (or the screen's) corner
    Window* below;              // the window on top when this one was placed; null for none
    WindowPlacer placer;        // null: centred (WINDOW_CENTRED) or placed by its offset
    WindowPainter painter;
    WindowSizer sizer;          // null: the size it was placed with
    void* context;
};

// Bytes a caller-owned saved-screen block needs for a window of this outer size.
constexpr uint32_t WindowBlockBytes(uint32_t width, uint32_t height) {
    return 2 * SavedRectWords(width, height);
}

// Allocates a window (corners in any order) and places it; null when memory ran out (already
// reported to the user, nothing left allocated and nothing drawn). `leastHeight` as PlaceWindow's.
Window* OpenWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t flags,
                   uint16_t kind, uint16_t color, int16_t leastHeight = 0);

// Fits the rectangle on the screen by moving it (the last row stays uncovered while the window
// is not taller than the rows above it); a window that lets itself be shortened (`leastHeight`
// from 1 to less than its height: a list that scrolls, a box whose last rows are only help) and
// is taller than the rows above the last one is shortened to them, no further than leastHeight;
// then it cuts what still passes an edge: a window wider or
// taller than the screen lies within it, narrowed or shortened, never wrapping into other rows.
// Saves what it covers into `block` when WINDOW_SAVE is set, draws the frame, pushes the window
// on the stack of open windows and returns `record`. With WINDOW_CENTRED only the size counts:
// the window is centred, now and at every relayout. Otherwise its corner is kept as an offset
// from the window on top of the stack, which it follows when a relayout moves that one (a list
// or dialog opened under a row stays under it); beside a hidden window it is centred. A window
// the screen cannot hold (fewer rows than its height, or fewer columns than the narrower of its
// width and kNarrowestWindow; fewer rows than its least height), and any screen smaller than
// kSmallestColumns x kSmallestRows, has the relayout run (RunRelayout), which shows the size
// notice.
// Takes no memory: record and block are the caller's, and must outlive RestoreWindow; the block
// holds the window's whole size, so that any screen can be saved under it.
Window* PlaceWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t flags,
                    uint16_t kind, uint16_t color, uint16_t* block, Window* record,
                    int16_t leastHeight = 0);

// The same for a window placed by `placer`, now and at every relayout, of width x height cells.
Window* PlaceWindowBy(WindowPlacer placer, int16_t width, int16_t height, uint16_t flags,
                      uint16_t kind, uint16_t color, uint16_t* block, Window* record);

// Puts back the saved cells (WINDOW_SAVE only) and takes the window off the stack; releases
// nothing. While the size notice holds the screen it runs the relayout instead (RunRelayout),
// which draws what is left open when the screen holds it now.
void RestoreWindow(Window* window);

// From now on a relayout has `painter` draw the window's contents, with `context`; nothing is
// drawn now. Owners usually call the painter themselves for the first drawing, so that a window
// placed again looks as it did when opened.
void SetWindowPainter(Window* window, WindowPainter painter, void* context);

// From now on the window's size is asked of `sizer` (with the painter's context) whenever it is
// placed; nothing is placed now (see RefitWindow).
void SetWindowSizer(Window* window, WindowSizer sizer);

// The top window placed again at the size its sizer asks for now, when that differs from its
// size: the cells under it put back, saved again and its painter run; returns 1. Does nothing
// otherwise, and returns 0. For an owner whose contents changed what size it needs.
int RefitWindow(Window* window);

// The window placed last and not yet restored; null when none is open.
Window* TopWindow();

// Places every open window again for the screen size in Display(), from the first opened to
// the last, as when they were opened: each is fitted, saves what lies under it there (the screen
// under the first must have been drawn afresh), draws its frame and has its painter draw it.
void RelayoutWindows();

// The smallest screen that holds every open window (see PlaceWindow): the most columns and rows
// any one needs, and never less than kSmallestColumns x kSmallestRows while one is open; 0 x 0
// when none is open. Hidden windows need nothing.
void WindowsNeed(int16_t* columns, int16_t* rows);

// Restores the screen and releases a window from OpenWindow; the pointer is dead afterwards.
void CloseWindow(Window* window);

// Blanks the interior in `color`; the frame is untouched.
void ClearWindow(uint16_t color, Window* window);

// Writes text from interior (column, row) to the column before the right frame, blank-filled; a
// negative column drops the text's head. A row outside the interior is not written.
void WindowText(int16_t column, int16_t row, uint16_t color, const char* text, Window* window);

// Writes a title on the frame's screen row `row` (the top or bottom frame) from the window's
// third column, cut before the corner.
void FrameText(const Window* window, int16_t row, uint16_t color, const char* text);

// Marks on a list's frame where more lies above (on the top frame) and below (on the bottom
// frame) than it shows, near the right corner; a 0 draws the frame's own line there again.
void FrameMarks(const Window* window, int above, int below, uint16_t color);

// The mark a field shows beside itself where its text goes on out of sight: to the left
// (left != 0) or to the right; one cell on every display.
uint8_t FieldMark(int left);

// A line of a wrapped text: its first byte and its length in bytes (= cells), not ended.
struct TextLine {
    const char* text;
    int16_t length;
};

// Breaks the text into lines of at most `width` cells (2 at the least): after blanks and
// slashes, and before and after every double-byte character, so that English breaks between
// words and Japanese between any two characters; a run longer than a line without such a place
// is broken between characters. Never inside a double-byte character. Two blanks in a row
// part items that stay whole (a list of answers): a line breaks at the last such place it
// holds, when that lies in its second half. The blanks at a break are
// dropped; those at the text's end are kept on its last line when they fit. Fills at most
// `most` lines (none when `lines` is null) and returns how many the whole text takes (1 for an
// empty text).
int WrapText(const char* text, int width, TextLine* lines, int most);

// Writes a null-terminated list of texts on the rows from `firstRow`, aligned as asked.
void WindowList(int16_t firstRow, uint16_t alignment, uint16_t color, const char* const* list,
                Window* window);

}  // namespace zq
