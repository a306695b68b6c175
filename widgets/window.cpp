// Windows: fitting a rectangle on the screen, saving and restoring what it covers, its frame,
// the texts written at interior-relative positions, and the stack of open windows that a
// relayout places again.
#include "widgets/window.h"

#include <cstring>

#include "console/display.h"
#include "console/draw.h"
#include "errors/errors.h"
#include "widgets/error_box.h"
#include "widgets/records.h"

namespace zq {

namespace {

int16_t TextLength(const char* text) { return int16_t(std::strlen(text)); }

// Takes the window off the stack wherever it lies in it.
void Unlink(const Window* window) {
    for (Window** link = &Widgets().topWindow; *link != nullptr; link = &(*link)->below) {
        if (*link == window) {
            *link = window->below;
            return;
        }
    }
}

// Where the window asks to lie on the screen as it is now; 0 when its placer hides it.
int AskedCorner(const Window* w, int32_t* left, int32_t* top) {
    if (w->placer != nullptr) {
        int16_t l = 0, t = 0;
        const int shown = w->placer(&l, &t);
        *left = l;
        *top = t;
        return shown;
    }
    const Window* anchor = w->below;
    if ((w->flags & WINDOW_CENTRED) || (anchor != nullptr && (anchor->flags & WINDOW_HIDDEN))) {
        *left = (Display().screenColumns - w->width) / 2;
        *top = (Display().screenRows - w->height) / 2;
        return 1;
    }
    *left = w->offsetX + (anchor != nullptr ? anchor->left : 0);
    *top = w->offsetY + (anchor != nullptr ? anchor->top : 0);
    return 1;
}

// Cuts what passes the screen's right or bottom edge (the left and top edges are 0).
void CutToScreen(int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
    if (*l < 0) *l = 0;
    if (*t < 0) *t = 0;
    if (*r > Display().screenColumns - 1) *r = Display().screenColumns - 1;
    if (*b > Display().screenRows - 1) *b = Display().screenRows - 1;
    if (*r < *l) *r = *l;
    if (*b < *t) *b = *t;
}

// Moves the rectangle onto the screen, clear of the last row where it can be (shortening it
// to the rows above the last one, no further than `least` rows, when it may be shortened), then
// cuts it. In full-width arithmetic, so that a rectangle far off the screen cannot wrap round.
void FitOnScreen(int32_t* l, int32_t* t, int32_t* r, int32_t* b, int32_t least) {
    const int32_t lastColumn = Display().screenColumns - 1;
    const int32_t lastRow = Display().screenRows - 2;  // the last screen row stays uncovered
    if (least > 0 && *b - *t > lastRow) {
        const int32_t rows = lastRow + 1 > least ? lastRow + 1 : least;
        if (*b - *t + 1 > rows) *b = *t + rows - 1;
    }
    if (*r > lastColumn) { *l += lastColumn - *r; *r = lastColumn; }
    if (*l < 0) { *r -= *l; *l = 0; }
    if (*b > lastRow) { *t += lastRow - *b; *b = lastRow; }
    if (*t < 0) { *b -= *t; *t = 0; }
    CutToScreen(l, t, r, b);
}

// Places the window where it asks to be on the screen as it is now: saves what it covers there
// and draws its frame; a hidden window only takes its corners.
void Lay(Window* w) {
    if (w->sizer != nullptr) {
        w->leastHeight = 0;  // its height, unless the sizer says otherwise
        w->sizer(w, w->context, &w->width, &w->height);
        if (w->leastHeight <= 0 || w->leastHeight > w->height) w->leastHeight = w->height;
    }
    int32_t l = 0, t = 0;
    const int shown = AskedCorner(w, &l, &t);
    int32_t r = l + w->width - 1, b = t + w->height - 1;
    w->flags = uint16_t(w->flags & ~WINDOW_HIDDEN);
    if (!shown) w->flags |= WINDOW_HIDDEN;
    else if (w->placer != nullptr) CutToScreen(&l, &t, &r, &b);
    else FitOnScreen(&l, &t, &r, &b, w->leastHeight < w->height ? w->leastHeight : 0);
    w->left = int16_t(l);
    w->top = int16_t(t);
    w->right = int16_t(r);
    w->bottom = int16_t(b);
    if (!shown) return;
    if (w->flags & WINDOW_SAVE) SaveRect(w->left, w->top, w->right, w->bottom, w->savedBlock);
    if (w->frameKind == FRAME_BLANK) {
        DrawFrame(int16_t(l + 1), int16_t(t + 1), int16_t(r - 1), int16_t(b - 1), w->frameKind,
                  w->frameColor);
    } else {
        DrawFrame(w->left, w->top, w->right, w->bottom, w->frameKind, w->frameColor);
    }
}

// The least screen the window can be shown on; 0 x 0 for one whose placer decides.
void WindowNeeds(const Window* w, int16_t* columns, int16_t* rows) {
    *columns = w->placer != nullptr ? 0 : w->width < kNarrowestWindow ? w->width : kNarrowestWindow;
    *rows = w->placer != nullptr ? 0
            : w->leastHeight > 0 && w->leastHeight < w->height ? w->leastHeight
                                                                : w->height;
}

bool ScreenHolds(int16_t columns, int16_t rows) {
    return columns <= Display().screenColumns && rows <= Display().screenRows &&
           Display().screenColumns >= kSmallestColumns &&
           Display().screenRows >= kSmallestRows;
}

// Pushes the record (taken off the stack first, should it be placed again without a restore),
// places it, and has the size notice shown when the screen cannot hold it.
Window* Push(Window* record, int16_t left, int16_t top) {
    Unlink(record);
    Window*& stack = Widgets().topWindow;
    record->below = stack;
    record->offsetX = int16_t(left - (stack != nullptr ? stack->left : 0));
    record->offsetY = int16_t(top - (stack != nullptr ? stack->top : 0));
    stack = record;
    Lay(record);
    int16_t columns = 0, rows = 0;
    WindowNeeds(record, &columns, &rows);
    if (!ScreenHolds(columns, rows)) RunRelayout();
    return record;
}

Window* Describe(Window* record, int16_t width, int16_t height, uint16_t flags, uint16_t kind,
                 uint16_t color, uint16_t* block, int16_t leastHeight = 0) {
    record->width = width;
    record->height = height;
    record->leastHeight = leastHeight > 0 && leastHeight < height ? leastHeight : height;
    record->sizer = nullptr;
    record->frameColor = color;
    record->frameKind = kind;
    record->flags = uint16_t(flags & ~WINDOW_HIDDEN);
    record->savedBlock = (flags & WINDOW_SAVE) ? block : nullptr;
    record->placer = nullptr;
    record->painter = nullptr;
    record->context = nullptr;
    return record;
}

void LayFromBottom(Window* w) {
    if (w == nullptr) return;
    LayFromBottom(w->below);
    Lay(w);
    if (!(w->flags & WINDOW_HIDDEN) && w->painter != nullptr) w->painter(w, w->context);
}

}  // namespace

Window* PlaceWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t flags,
                    uint16_t kind, uint16_t color, uint16_t* block, Window* record,
                    int16_t leastHeight) {
    Describe(record, int16_t(right - left + 1), int16_t(bottom - top + 1), flags, kind, color,
             block, leastHeight);
    return Push(record, left, top);
}

Window* PlaceWindowBy(WindowPlacer placer, int16_t width, int16_t height, uint16_t flags,
                      uint16_t kind, uint16_t color, uint16_t* block, Window* record) {
    Describe(record, width, height, flags, kind, color, block)->placer = placer;
    return Push(record, 0, 0);
}

void SetWindowPainter(Window* window, WindowPainter painter, void* context) {
    window->painter = painter;
    window->context = context;
}

void SetWindowSizer(Window* window, WindowSizer sizer) { window->sizer = sizer; }

int RefitWindow(Window* window) {
    if (window != Widgets().topWindow || window->sizer == nullptr || ScreenHeld()) return 0;
    int16_t width = window->width, height = window->height;
    window->sizer(window, window->context, &width, &height);
    if (width == window->width && height == window->height) return 0;
    if ((window->flags & WINDOW_SAVE) && !(window->flags & WINDOW_HIDDEN))
        RestoreRect(window->left, window->top, window->savedBlock);
    Lay(window);
    if (!(window->flags & WINDOW_HIDDEN) && window->painter != nullptr)
        window->painter(window, window->context);
    return 1;
}

Window* TopWindow() { return Widgets().topWindow; }

void RelayoutWindows() { LayFromBottom(Widgets().topWindow); }

void WindowsNeed(int16_t* columns, int16_t* rows) {
    *columns = Widgets().topWindow != nullptr ? kSmallestColumns : 0;
    *rows = Widgets().topWindow != nullptr ? kSmallestRows : 0;
    for (const Window* w = Widgets().topWindow; w != nullptr; w = w->below) {
        int16_t c = 0, r = 0;
        WindowNeeds(w, &c, &r);
        if (c > *columns) *columns = c;
        if (r > *rows) *rows = r;
    }
}


Window* OpenWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t flags,
                   uint16_t kind, uint16_t color, int16_t leastHeight) {
    if (right < left) { int16_t s = left; left = right; right = s; }
    if (bottom < top) { int16_t s = top; top = bottom; bottom = s; }
    // The block's size is a 16-bit byte count; a window too big for it is as good as a lack of
    // memory, and must not get a block that wraps round to something smaller than it needs.
    const uint32_t blockBytes =
        WindowBlockBytes(uint32_t(right - left) + 1, uint32_t(bottom - top) + 1);
    if ((flags & WINDOW_SAVE) && blockBytes > 0xFFFF) {
        ShowError(kErrorNoMemory, nullptr);
        return nullptr;
    }
    auto* record = static_cast<Window*>(AllocOrReport(sizeof(Window)));
    if (record == nullptr) return nullptr;
    uint16_t* block = nullptr;
    if (flags & WINDOW_SAVE) {
        block = static_cast<uint16_t*>(AllocOrReport(uint16_t(blockBytes)));
        if (block == nullptr) {
            FreeOrReport(record);
            return nullptr;
        }
    }
    return PlaceWindow(left, top, right, bottom, flags, kind, color, block, record, leastHeight);
}

void RestoreWindow(Window* window) {
    if ((window->flags & WINDOW_SAVE) && !(window->flags & WINDOW_HIDDEN))
        RestoreRect(window->left, window->top, window->savedBlock);
    Unlink(window);
    // Under the size notice nothing was drawn nor saved: what is left open may fit now, and is
    // then drawn afresh.
    if (ScreenHeld()) RunRelayout();
}

void CloseWindow(Window* window) {
    RestoreWindow(window);
    if ((window->flags & WINDOW_SAVE) && window->savedBlock != nullptr) {
        FreeOrReport(window->savedBlock);
        window->savedBlock = nullptr;
    }
    FreeOrReport(window);
}

void ClearWindow(uint16_t color, Window* window) {
    const int16_t width = int16_t(window->right - window->left - 1);
    for (int16_t y = int16_t(window->top + 1); y < window->bottom; ++y) {
        PutField(int16_t(window->left + 1), y, color, width, "");
    }
}

void FrameText(const Window* window, int16_t row, uint16_t color, const char* text) {
    const int room = window->right - window->left - 2;
    int16_t cells = int16_t(std::strlen(text));
    if (cells > room) cells = int16_t(room);
    PutField(int16_t(window->left + 2), row, color, cells, text);
}

void WindowText(int16_t column, int16_t row, uint16_t color, const char* text, Window* window) {
    // A window shortened to the screen shows the rows it has room for, never its frame's.
    if (row < 0 || window->top + 1 + row >= window->bottom) return;
    if (column < 0) {
        if (TextLength(text) + column <= 0) return;
        text -= column;
        column = 0;
    }
    PutField(int16_t(window->left + 1 + column), int16_t(window->top + 1 + row), color,
             int16_t(window->right - window->left - 1 - column), text);
}

void FrameMarks(const Window* window, int above, int below, uint16_t color) {
    // Two cells left of the corner, as wide as the display's arrows are: a Japanese display
    // has them as double-byte characters.
    const bool japanese = Display().displayKind != DISPLAY_PLAIN;
    const int16_t column = int16_t(window->right - (japanese ? 3 : 2));
    if (column <= window->left + 1 || window->bottom - window->top < 2) return;
    const BoxRole line =
        window->frameKind == FRAME_DOUBLE ? BOX_DOUBLE_HORIZONTAL : BOX_SINGLE_HORIZONTAL;
    const char frame[3] = {char(BoxCharacter(line)), char(BoxCharacter(line)), '\0'};
    const char* up = japanese ? "\x81\xa3" : "\x1e";    // a triangle pointing up
    const char* down = japanese ? "\x81\xa5" : "\x1f";  // and down
    const int16_t cells = japanese ? 2 : 1;
    PutField(column, window->top, color, cells, above ? up : frame);
    PutField(column, window->bottom, color, cells, below ? down : frame);
}

uint8_t FieldMark(int left) {
    if (Display().displayKind != DISPLAY_PLAIN) return left ? '<' : '>';
    return left ? 0x11 : 0x10;  // triangles pointing left and right
}

namespace {

int WrapBytes(const char* text, int i) {
    return IsLeadByte(uint8_t(text[i])) && text[i + 1] != '\0' ? 2 : 1;
}

}  // namespace

int WrapText(const char* text, int width, TextLine* lines, int most) {
    if (width < 2) width = 2;
    int count = 0;
    const char* p = text;
    do {
        if (count > 0)
            while (*p == ' ') ++p;
        if (count > 0 && *p == '\0') break;
        // The longest head that fits and ends where a line may break; else all that fits.
        // Two blanks part the items of a list of answers: a break there keeps each whole.
        int j = 0, cut = 0, parted = 0;
        while (p[j] != '\0') {
            const int n = WrapBytes(p, j);
            if (j + n > width) break;
            j += n;
            const bool breaks = p[j] == '\0' || p[j] == ' ' || p[j - 1] == ' ' ||
                                p[j - 1] == '/' || n == 2 || IsLeadByte(uint8_t(p[j]));
            if (breaks) cut = j;
            if (p[j] == ' ' && p[j + 1] == ' ' && p[j - 1] != ' ') parted = j;
        }
        int end = cut > 0 ? cut : j;
        if (p[j] != '\0' && parted > 0 && parted >= width / 2) end = parted;
        int length = end;
        if (p[end] != '\0')
            while (length > 0 && p[length - 1] == ' ') --length;
        if (lines != nullptr && count < most) lines[count] = TextLine{p, int16_t(length)};
        ++count;
        p += end;
    } while (*p != '\0');
    return count;
}

void WindowList(int16_t firstRow, uint16_t alignment, uint16_t color, const char* const* list,
                Window* window) {
    const int16_t width = int16_t(window->right - window->left - 1);
    for (int16_t i = 0; list[i] != nullptr; ++i) {
        const int16_t length = TextLength(list[i]);
        int16_t column = 0;
        if (alignment == ALIGN_RIGHT) column = int16_t(width - length);
        // A centred text wider than the interior keeps its head, like a left-aligned one: the
        // head is where an item's meaning (and its hot key) is.
        if (alignment == ALIGN_CENTRE && length < width) column = int16_t((width - length) / 2);
        WindowText(column, int16_t(firstRow + i), color, list[i], window);
    }
}

}  // namespace zq
