// Pop-up menus: the list's layout, its selection bar, its key table and the two ways a pick is
// answered (a callback while the list stays open, or the item's number as the result).
#include "widgets/popup_menu.h"

#include <cstring>

#include "console/draw.h"
#include "console/keys.h"

namespace zq {

namespace {

// What NextChoice found besides an item's index.
constexpr int16_t kNoChoice = -1;
constexpr int16_t kCancelled = -2;

// An open list: its window, the item under the bar, what its painter draws it with, and what
// F1 shows.
struct List {
    Window* window;
    int16_t current;
    int16_t count;
    int16_t first;      // the item on the first row shown
    int16_t keptFirst;  // `first` as the last key left it: a relayout starts from it
    uint16_t barMask, interiorColor, frameColor;
    const char* title;
    const char* const* items;
    const ListExtras* extras;  // never null: a list without extras has an empty one
};

int16_t RowsShown(const Window* w) { return int16_t(w->bottom - w->top - 1); }

int16_t RowOf(const List* list, int item) {
    return int16_t(list->window->top + 1 + item - list->first);
}

// The list's painter: the marks and the title in the top frame, the items shown, and the bar on
// the current item.
void PaintList(Window* w, void* context) {
    List* list = static_cast<List*>(context);
    const int16_t shown = RowsShown(w);
    list->first = int16_t(RowsInView(list->keptFirst, list->current, shown, list->count));
    ClearWindow(list->interiorColor, w);
    FrameMarks(w, list->first > 0, list->first + shown < list->count, list->frameColor);
    FrameText(w, w->top, list->frameColor, list->title);
    if (list->extras->footer != nullptr)
        FrameText(w, w->bottom, list->frameColor, list->extras->footer);
    for (int16_t row = 0; row < shown && list->first + row < list->count; ++row)
        WindowText(0, row, list->interiorColor, list->items[list->first + row], w);
    ToggleMenuBar(w, RowOf(list, list->current), list->barMask);
}

// Opens the list's window, centred when x or y is negative, and draws it with the bar on item
// `first` (the first item when there is no such item); false when the window could not be
// opened.
bool OpenList(List* list, int16_t x, int16_t y, uint16_t frameKind, uint16_t first = 0) {
    int16_t n = 0, widest = 0;
    for (; list->items[n] != nullptr; ++n) {
        int16_t length = int16_t(std::strlen(list->items[n]));
        if (length > widest) widest = length;
    }
    const bool centred = x < 0 || y < 0;
    const int16_t left = centred ? 0 : x, top = centred ? 0 : y;
    // Shortened to a single item at the most.
    list->window = OpenWindow(left, top, int16_t(left + widest + 1), int16_t(top + n + 1),
                              uint16_t(WINDOW_SAVE | (centred ? WINDOW_CENTRED : 0)), frameKind,
                              list->frameColor, 3);
    if (list->window == nullptr) return false;
    list->current = int(first) < n ? int16_t(first) : 0;
    list->count = n;
    list->first = list->keptFirst = 0;
    SetWindowPainter(list->window, PaintList, list);
    PaintList(list->window, list);
    return true;
}

// The bar to item `to`; the items shown scroll when it lies out of sight.
void MoveBar(List* list, int16_t to, uint16_t barMask) {
    const int16_t shown = RowsShown(list->window);
    const int first = RowsInView(list->first, to, shown, list->count);
    if (first != list->first) {
        list->current = to;
        list->keptFirst = int16_t(first);
        PaintList(list->window, list);
        return;
    }
    ToggleMenuBar(list->window, RowOf(list, list->current), barMask);
    list->current = to;
    list->keptFirst = list->first;
    ToggleMenuBar(list->window, RowOf(list, to), barMask);
}

// The first item whose hot key is the typed letter or digit, or -1.
int16_t ItemForHotKey(const char* const* items, uint8_t c) {
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    for (int16_t i = 0; items[i] != nullptr; ++i) {
        if (ItemHotKey(items[i]) == c) return i;
    }
    return -1;
}

bool IsLetterOrDigit(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Waits for a key and acts on it: moves the bar, or returns the item chosen (by Enter or a hot
// key, the bar then on it), kCancelled for ESC, or kNoChoice.
int16_t NextChoice(List* list, const char* const* items, uint16_t barMask) {
    const int16_t last = int16_t(list->count - 1);
    uint8_t letter = 0;
    const uint16_t key = ReadWholeKey(&letter);
    if (IsHelpKey(key, letter)) {
        ShowKeyHelp(list->extras->help != nullptr ? *list->extras->help : kListHelp);
        return kNoChoice;
    }
    const ListExtras* extras = list->extras;
    if (letter != 0 && letter == extras->functionLetter &&
        extras->functionAction != nullptr) {
        extras->functionAction();
        return kNoChoice;
    }
    const uint8_t c = uint8_t(key);
    if (letter == 0 && extras->key != 0 && c == extras->key &&
        extras->keyAction != nullptr) {
        extras->keyAction(uint16_t(list->current));
        return kNoChoice;
    }
    switch (c) {
    case KEY_ESC:
        return kCancelled;
    case KEY_UP:
        MoveBar(list, list->current == 0 ? last : int16_t(list->current - 1), barMask);
        return kNoChoice;
    case KEY_DOWN:
        MoveBar(list, list->current >= last ? 0 : int16_t(list->current + 1), barMask);
        return kNoChoice;
    case KEY_ENTER:
        return list->current;
    default:
        break;
    }
    // A page is the rows shown less one.
    const int page = RowsShown(list->window) > 1 ? RowsShown(list->window) - 1 : 1;
    if (const int to = BarAfterListKey(c, list->current, last, page); to >= 0) {
        MoveBar(list, int16_t(to), barMask);
        return kNoChoice;
    }
    if (!IsLetterOrDigit(c)) return kNoChoice;
    const int16_t j = ItemForHotKey(items, c);
    if (j < 0) return kNoChoice;
    MoveBar(list, j, barMask);
    return j;
}

}  // namespace

int RowsInView(int first, int current, int shown, int count) {
    if (shown < 1) shown = 1;
    if (current < first) first = current;
    if (current >= first + shown) first = current - shown + 1;
    if (first > count - shown) first = count - shown;
    return first < 0 ? 0 : first;
}

int16_t PickedRow(const MenuPick* pick) {
    return RowOf(static_cast<const List*>(pick->list), pick->index);
}

void RedrawPick(const MenuPick* pick) {
    List* list = const_cast<List*>(static_cast<const List*>(pick->list));
    PaintList(list->window, list);
}

int BarAfterListKey(uint8_t key, int current, int last, int page) {
    switch (key) {
    case KEY_HOME: return 0;
    case KEY_END: return last;
    case KEY_PGUP: return current - page < 0 ? 0 : current - page;
    case KEY_PGDN: return current + page > last ? last : current + page;
    default: return -1;
    }
}

void ToggleMenuBar(const Window* window, int16_t row, uint16_t barMask) {
    // A mask of 8 alone spares the interior's last column.
    const int16_t lastColumn = int16_t(barMask == 8 ? window->right - 2 : window->right - 1);
    XorAttributes(int16_t(window->left + 1), row, lastColumn, row, barMask);
}

uint16_t PopupMenu(int16_t x, int16_t y, MenuCallback callback, uint16_t frameKind,
                   uint16_t barMask, uint16_t interiorColor, uint16_t frameColor,
                   const char* title, const char* const* items, const KeyHelp* help) {
    const ListExtras extras{help, nullptr, 0, nullptr};
    return PopupMenu(x, y, callback, frameKind, barMask, interiorColor, frameColor, title, items,
                     extras);
}

uint16_t PopupMenu(int16_t x, int16_t y, MenuCallback callback, uint16_t frameKind,
                   uint16_t barMask, uint16_t interiorColor, uint16_t frameColor,
                   const char* title, const char* const* items, const ListExtras& extras) {
    List list{nullptr, 0, 0, 0, 0, barMask, interiorColor, frameColor, title, items, &extras};
    if (!OpenList(&list, x, y, frameKind)) return 0;
    uint16_t result = 0;
    for (;;) {
        const int16_t k = NextChoice(&list, items, barMask);
        if (k == kCancelled) break;
        if (k < 0 || callback == nullptr) continue;
        MenuPick pick{int16_t(list.window->left + 1), RowOf(&list, k), uint16_t(k), 0,
                      list.window, &list};
        callback(&pick);
        if (pick.done == 1) {
            result = 1;
            break;
        }
    }
    CloseWindow(list.window);
    return result;
}

uint16_t ChoiceMenu(int16_t x, int16_t y, uint16_t frameColor, uint16_t frameKind,
                    uint16_t barMask, uint16_t interiorColor, const char* title,
                    const char* const* items, const KeyHelp* help, uint16_t first) {
    const ListExtras extras{help, nullptr, 0, nullptr};
    return ChoiceMenu(x, y, frameColor, frameKind, barMask, interiorColor, title, items, extras,
                      first);
}

uint16_t ChoiceMenu(int16_t x, int16_t y, uint16_t frameColor, uint16_t frameKind,
                    uint16_t barMask, uint16_t interiorColor, const char* title,
                    const char* const* items, const ListExtras& extras, uint16_t first) {
    List list{nullptr, 0, 0, 0, 0, barMask, interiorColor, frameColor, title, items, &extras};
    if (!OpenList(&list, x, y, frameKind, first)) return 0;
    int16_t k = kNoChoice;
    while (k == kNoChoice) k = NextChoice(&list, items, barMask);
    CloseWindow(list.window);
    return k == kCancelled ? 0 : uint16_t(k + 1);
}

uint8_t ItemHotKey(const char* text) {
    for (const auto* t = reinterpret_cast<const uint8_t*>(text); *t != 0; ++t) {
        if (IsLeadByte(*t)) {
            if (t[1] == 0) return 0;
            ++t;
            continue;
        }
        if ((*t >= 'A' && *t <= 'Z') || (*t >= '0' && *t <= '9')) return *t;
    }
    return 0;
}

}  // namespace zq
