// The changes list: its size from the changes found, its columns from the width it has, the
// rows it shows with the bar, its key table, and the helps that name F2.
#include "app/changes_list.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <iterator>

#include "app/program_state.h"
#include "config/changes.h"
#include "config/config_area.h"
#include "config/config_keys.h"
#include "config/loaded_file.h"
#include "config/merge.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/texts.h"
#include "widgets/popup_menu.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

namespace {

constexpr int kKeyCells = 10;     // the longest key, ZQSHUTTIME
constexpr int kGap = 2;           // blanks between the columns
constexpr int kEdges = 2;         // a blank at the interior's either end
constexpr int kChrome = 3;        // the two frame rows and the heading
constexpr int kShiftStep = 8;     // bytes Left and Right shift the values by
constexpr uint32_t kMostCells = 16000;  // what a window's saved block can hold

// The values a row shows, one column each: the loaded and the ConfigArea's, or from the
// changed-on-disk question the values at load, on disk and in the ConfigArea.
constexpr int kMostValueColumns = 3;

struct ChangesList {
    KeyChange changes[kFileKeyCount];
    int count;
    int values;  // the value columns
    const ConfigArea* areas[kMostValueColumns];
    TextId headings[kMostValueColumns];
    TextId title;
    bool takesBack;  // Del puts the loaded value back (the list of what a save would change)
    int current;  // the row under the bar
    int first;    // the first row shown
    int keptFirst;  // `first` as the last key left it: a relayout starts from it
    int shift;    // the bytes of every value hidden at its left
    int longest;  // the longest value, in bytes
};

// Where the columns lie in the interior as wide as the window is now.
struct Columns {
    int16_t key;
    int16_t value[kMostValueColumns];
    int16_t cells;  // of each value column
};

Columns ColumnsOf(const Window* w, int values) {
    const int interior = w->right - w->left - 1;
    int cells = (interior - kEdges - kKeyCells - values * kGap) / values;
    if (cells < 1) cells = 1;
    Columns c{1, {}, int16_t(cells)};
    for (int i = 0; i < values; ++i) c.value[i] = int16_t(1 + kKeyCells + kGap + i * (cells + kGap));
    return c;
}

int RowsShown(const Window* w) { return w->bottom - w->top - kChrome + 1; }

int Length(TextId id) { return int(std::strlen(ProgramText(id))); }

// Cells `n` from interior column `column` of interior row `row`.
void Put(const Window* w, int16_t row, int16_t column, int n, const char* text) {
    PutField(int16_t(w->left + 1 + column), int16_t(w->top + 1 + row), WindowColor(a_kp),
             int16_t(n), text);
}

// A value with its first `shift` bytes hidden: it shows from the first whole character there,
// a double-byte character cut by the shift leaving its cell blank.
void PutValue(const Window* w, int16_t row, int16_t column, int cells, const char* value,
              int shift) {
    int i = 0;
    while (value[i] != '\0' && i < shift)
        i += IsLeadByte(uint8_t(value[i])) && value[i + 1] != '\0' ? 2 : 1;
    const int pad = i > shift ? i - shift : 0;
    Put(w, row, column, pad, "");
    Put(w, row, int16_t(column + pad), cells - pad, value + i);
}

// A key the writer leaves out is marked: new in the first column, removed in a later one where
// the first has it, and blank where neither has.
void PaintRow(const Window* w, const ChangesList* list, int index, const Columns& c) {
    const KeyChange& change = list->changes[index];
    const int16_t row = int16_t(1 + index - list->first);
    const FileKey& key = kFileKeyTable[size_t(change.key)];
    Put(w, row, c.key, kKeyCells, key.name);
    const bool first = !ShownValue(key, *list->areas[0]).empty();
    for (int i = 0; i < list->values; ++i) {
        if (const std::string value = ShownValue(key, *list->areas[i]); !value.empty())
            PutValue(w, row, c.value[i], c.cells, value.c_str(), list->shift);
        else
            Put(w, row, c.value[i], c.cells,
                i == 0 ? ProgramText(kTextChangeNew) : first ? ProgramText(kTextChangeRemoved) : "");
    }
}

// The painter: the marks and the title, the headings, the rows shown and the bar.
void PaintChanges(Window* w, void* context) {
    ChangesList* list = static_cast<ChangesList*>(context);
    const int shown = RowsShown(w);
    list->first = RowsInView(list->keptFirst, list->current, shown, list->count);
    ClearWindow(WindowColor(a_kp), w);
    FrameMarks(w, list->first > 0, list->first + shown < list->count, w->frameColor);
    FrameText(w, w->top, w->frameColor, ProgramText(list->title));
    const Columns c = ColumnsOf(w, list->values);
    Put(w, 0, c.key, kKeyCells, ProgramText(kTextChangesKey));
    for (int i = 0; i < list->values; ++i)
        Put(w, 0, c.value[i], c.cells, ProgramText(list->headings[i]));
    if (list->count == 0) {
        Put(w, 1, c.key, w->right - w->left - 2, ProgramText(kTextChangesNone));
        return;
    }
    for (int i = list->first; i < list->count && i < list->first + shown; ++i)
        PaintRow(w, list, i, c);
    ToggleMenuBar(w, int16_t(w->top + 2 + list->current - list->first), WindowColor(a_ca));
}

// The bar to row `to`, within the rows; the rows shown follow it.
void MoveTo(ChangesList* list, Window* w, int to) {
    if (list->count == 0) return;
    if (to < 0) to = 0;
    if (to > list->count - 1) to = list->count - 1;
    list->current = to;
    list->keptFirst = RowsInView(list->first, to, RowsShown(w), list->count);
    PaintChanges(w, list);
}

// Left and Right: by a step, no further than shows the longest value's end.
void Shift(ChangesList* list, Window* w, int by) {
    int to = list->shift + by;
    const int most = list->longest - ColumnsOf(w, list->values).cells;
    if (to > most) to = most;
    if (to < 0) to = 0;
    if (to == list->shift) return;
    list->shift = to;
    PaintChanges(w, list);
}

// Del and Backspace: the key under the bar takes its loaded value back, in the record the pages
// show. The changes are found again, so that the row goes and the bar stays where it was (on
// the row after, or the last), and "No changes" shows once none remain.
void TakeBack(ChangesList* list, Window* w) {
    if (!list->takesBack || list->count == 0) return;
    ProgramState& p = Program();
    CopyKeyValue(list->changes[list->current].key, LoadedValues(p.loaded), &p.config);
    list->count = ListChanges(p.loaded, p.config, list->changes);
    if (list->current > list->count - 1) list->current = list->count > 0 ? list->count - 1 : 0;
    PaintChanges(w, list);
}

constexpr TextId kChangesHelpLines[] = {kTextHelpList1,        kTextHelpListEnds,
                                        kTextHelpListPages,    kTextHelpChangesShift,
                                        kTextHelpChangesUndo,  kTextHelpList4,
                                        kTextHelpSuspend,      kTextHelpList5};
constexpr KeyHelp kChangesHelp = {kChangesHelpLines, int(std::size(kChangesHelpLines))};
constexpr TextId kDiskChangesHelpLines[] = {kTextHelpList1,        kTextHelpListEnds,
                                            kTextHelpListPages,    kTextHelpChangesShift,
                                            kTextHelpList4,        kTextHelpSuspend,
                                            kTextHelpList5};
constexpr KeyHelp kDiskChangesHelp = {kDiskChangesHelpLines,
                                      int(std::size(kDiskChangesHelpLines))};

// Acts on one key; false for ESC, which closes the list.
bool HandleKey(ChangesList* list, Window* w) {
    uint8_t letter = 0;
    const uint16_t key = ReadWholeKey(&letter);
    if (IsHelpKey(key, letter)) {
        ShowKeyHelp(list->takesBack ? kChangesHelp : kDiskChangesHelp);
        return true;
    }
    if (letter != 0) return true;  // no other function key acts here
    const int page = RowsShown(w) > 1 ? RowsShown(w) - 1 : 1;
    if (const int to = BarAfterListKey(uint8_t(key), list->current, list->count - 1, page);
        to >= 0) {
        MoveTo(list, w, to);
        return true;
    }
    switch (uint8_t(key)) {
    case KEY_ESC: return false;
    case KEY_UP: MoveTo(list, w, list->current > 0 ? list->current - 1 : list->count - 1); break;
    case KEY_DOWN: MoveTo(list, w, list->current + 1 < list->count ? list->current + 1 : 0); break;
    case KEY_LEFT: Shift(list, w, -kShiftStep); break;
    case KEY_RIGHT: Shift(list, w, kShiftStep); break;
    case KEY_DEL:
    case KEY_BACKSPACE: TakeBack(list, w); break;
    default: break;
    }
    return true;
}

// The values' column width that shows every value whole, the headings and marks too.
int WidestValue(ChangesList* list) {
    int widest = 0;
    for (TextId id : {kTextChangeRemoved, kTextChangeNew})
        if (Length(id) > widest) widest = Length(id);
    for (int i = 0; i < list->values; ++i)
        if (Length(list->headings[i]) > widest) widest = Length(list->headings[i]);
    for (int i = 0; i < list->count; ++i) {
        for (int column = 0; column < list->values; ++column) {
            const FileKey& key = kFileKeyTable[size_t(list->changes[i].key)];
            const int n = int(ShownValue(key, *list->areas[column]).size());
            if (n > list->longest) list->longest = n;
        }
    }
    return list->longest > widest ? list->longest : widest;
}

// F1's help of a place: its own lines, then the F2 line.
struct AddedHelp {
    TextId lines[24];
    KeyHelp help;
};
const KeyHelp& Added(AddedHelp* added, const KeyHelp& base, TextId line) {
    if (added->help.lines == nullptr) {
        int n = 0;
        for (int i = 0; i < base.count && n < 23; ++i) added->lines[n++] = base.lines[i];
        added->lines[n++] = line;
        added->help = KeyHelp{added->lines, n};
    }
    return added->help;
}

// Opens the list and runs it until ESC.
void RunChangesList(ChangesList* list) {
    int width = 2 + kEdges + kKeyCells + list->values * (kGap + WidestValue(list));
    if (list->count == 0 && width < 2 + kEdges + Length(kTextChangesNone))
        width = 2 + kEdges + Length(kTextChangesNone);
    if (width > Display().screenColumns) width = Display().screenColumns;
    // As tall as its rows, shortened to the screen above its last row down to a single row; a
    // block for the whole of it.
    int rows = list->count > 0 ? list->count : 1;
    if (width < 1) width = 1;
    if (uint32_t(width) * uint32_t(rows + kChrome) > kMostCells)
        rows = int(kMostCells / uint32_t(width)) - kChrome;
    Window* w = OpenWindow(0, 0, int16_t(width - 1), int16_t(rows + kChrome - 1),
                           WINDOW_SAVE | WINDOW_CENTRED, FRAME_DOUBLE, WindowColor(a_bp),
                           kChrome + 1);
    if (w == nullptr) return;
    SetWindowPainter(w, PaintChanges, list);
    PaintChanges(w, list);
    while (HandleKey(list, w)) {
    }
    CloseWindow(w);
}

}  // namespace

void ShowChanges() {
    ChangesList list{};
    list.count = ListChanges(Program().loaded, Program().config, list.changes);
    list.values = 2;
    list.areas[0] = &LoadedValues(Program().loaded);
    list.areas[1] = &Program().config;
    list.headings[0] = kTextChangesOld;
    list.headings[1] = kTextChangesNew;
    list.title = kTextChangesTitle;
    list.takesBack = true;
    RunChangesList(&list);
}

void ShowDiskChanges(const ConfigArea& base, const ConfigArea& disk) {
    ChangesList list{};
    list.count = ListChangesBetween(base, disk, list.changes);
    list.values = 3;
    list.areas[0] = &base;
    list.areas[1] = &disk;
    list.areas[2] = &Program().config;
    list.headings[0] = kTextDiskChangesBase;
    list.headings[1] = kTextDiskChangesDisk;
    list.headings[2] = kTextDiskChangesMine;
    list.title = kTextDiskChangesTitle;
    RunChangesList(&list);
}

const KeyHelp& ListHelpWithChanges() {
    static AddedHelp added;
    return Added(&added, kListHelp, kTextHelpListChanges);
}

const KeyHelp& FieldHelpWithChanges() {
    static AddedHelp added;
    return Added(&added, kFieldHelp, kTextHelpFieldChanges);
}

}  // namespace zq
