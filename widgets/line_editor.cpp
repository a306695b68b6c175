// The line editor: the working copy of a text with its cursor and the part of it the field
// shows, the key table that edits it, and the prefix recall that walks the input history in both
// directions, keeping the field's own line as a shell keeps the line being edited.
#include "widgets/line_editor.h"

#include <cstring>

#include "config/history.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/errors.h"
#include "widgets/error_box.h"
#include "widgets/key_help.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

namespace {

enum class Recall { kNone, kOlder, kNewer };
constexpr uint8_t kEmptyFieldKey = 0x19;  // Ctrl+Y, the classic editors' delete-line
enum class Outcome { kGoOn, kAccepted, kCancelled };

// A key as the loop reads it: the code and, for a function key, its letter.
struct Key {
    uint16_t code;
    uint8_t letter;
};

}  // namespace

// The field being edited (WidgetState::editing points at the innermost one).
struct Editor {
    int16_t column, row;
    int width;  // the field's cells
    int limit;  // the most bytes the text may hold
    int shown;  // the cells drawn: the width, cut at the window's right frame or the screen's edge
    const Window* host;  // the window the field lies in, or null
    int16_t hostColumn, hostRow;  // the field's place from the host's corner
    uint16_t color;
    // The cells beside the field that show its marks, as the host drew them; -1 for none.
    int16_t leftMarkColor, rightMarkColor;
    char text[kLongestEditText + 1];
    int cursor;  // on the first byte of a character, or at the end
    int first;   // the byte shown in the field's first cell: a character boundary
    // The first byte as the last key (or the opening) left it: a relayout starts from it, so
    // that a field widened and narrowed back shows again what it showed.
    int keptFirst;
    int recallPosition;
    Recall recallDirection;
    // The line that is the user's own, not an entry recalled from the history: kept when a
    // recall replaces it, so that Up after Down past the newest entry gives it back.
    char ownLine[kLongestEditText + 1];
    bool ownShown;  // the text is that line (the opened text, or one typed or edited since)
    bool emptied;   // Down past the newest entry emptied the field, and nothing was typed since
    Key carriedKey;  // read in place of a second byte; handled as the next key
};

namespace {

// The bytes of the character at offset i, a character boundary: a lead byte takes the byte
// after it along, unless it is the text's last byte.
int CharacterBytes(const char* text, int i) {
    return IsLeadByte(uint8_t(text[i])) && text[i + 1] != '\0' ? 2 : 1;
}

// Where the character before boundary p (p > 0) begins: found from the text's start, since a
// second byte can look like a lead byte.
int PreviousBoundary(const char* text, int p) {
    int i = 0, before = 0;
    while (i < p) {
        before = i;
        i += CharacterBytes(text, i);
    }
    return before;
}

// The length of the longest head of the text of at most n bytes made of whole characters: a
// cut there never leaves a lead byte without its second byte.
int WholeHead(const char* text, int n) {
    int i = 0;
    while (text[i] != '\0') {
        const int next = i + CharacterBytes(text, i);
        if (next > n) break;
        i = next;
    }
    return i;
}

// Replaces the working copy by the text's head of at most n bytes, cut between characters.
void SetText(Editor* e, const char* text, int n) {
    const int length = WholeHead(text, n);
    std::memmove(e->text, text, size_t(length));
    e->text[length] = '\0';
}

int TextLength(const Editor* e) { return int(std::strlen(e->text)); }

// The second byte of a Shift-JIS double-byte character.
bool IsSecondByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Half-width characters: ASCII blank to tilde, and half-width katakana with kana punctuation.
bool IsPrintable(uint8_t b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF); }

// Where the field must reach for the cursor at p to be seen: past the character at p, or past
// the end cell. A text at its limit takes no more typing, so its end cell may lie just past the
// field, and a full field never scrolls for it.
int CursorReach(const Editor* e, int p) {
    if (e->text[p] != '\0') return p + CharacterBytes(e->text, p);
    return TextLength(e) < e->limit ? p + 1 : p;
}

// Moves the shown part so that the cursor's character is in the field whole. After a deletion
// near the end it first steps back over hidden characters while the rest still fits (with the
// end cell when the cursor is there), so that a field is never left half empty beside a hidden
// head.
void Scroll(Editor* e) {
    const int length = TextLength(e);
    const int end = e->cursor < length ? length : CursorReach(e, length);
    while (e->first > 0) {
        const int before = PreviousBoundary(e->text, e->first);
        if (end - before > e->shown) break;
        e->first = before;
    }
    if (e->cursor < e->first) e->first = e->cursor;
    while (e->first < e->cursor && CursorReach(e, e->cursor) - e->first > e->shown)
        e->first += CharacterBytes(e->text, e->first);
}

// The attribute of a cell of the screen as it is now; -1 outside the screen.
int16_t CellColor(int16_t column, int16_t row) {
    if (column < 0 || row < 0 || column >= Display().screenColumns ||
        row >= Display().screenRows || VideoCells() == nullptr)
        return -1;
    const uint32_t index = uint32_t(row) * uint32_t(Display().screenColumns) + uint32_t(column);
    return index < CellCount() ? int16_t(VideoCells()[2 * index + 1]) : int16_t(-1);
}

// Takes the field's place and the cells shown from its window as it lies now, and the colours
// of the cells beside it where its marks go (as the window's painter left them).
void Place(Editor* e) {
    e->leftMarkColor = e->rightMarkColor = -1;
    if (e->host == nullptr) {
        const int room = Display().screenColumns - e->column;
        e->shown = room < 0 ? 0 : room < e->width ? room : e->width;
        return;
    }
    e->column = int16_t(e->host->left + e->hostColumn);
    e->row = int16_t(e->host->top + e->hostRow);
    e->shown = FieldCells(e->column, uint16_t(e->width), e->host);
    // A field shown whole needs no marks: it looks as it always has.
    if (e->shown >= e->width) return;
    if (e->column - 1 > e->host->left) e->leftMarkColor = CellColor(int16_t(e->column - 1), e->row);
    if (e->column + e->shown < e->host->right)
        e->rightMarkColor = CellColor(int16_t(e->column + e->shown), e->row);
}

// A mark beside the field where text lies out of sight, else a blank as the window has it.
void PutMark(int16_t column, int16_t row, int16_t color, bool hidden, int left) {
    if (color >= 0) PutCell(column, row, hidden ? FieldMark(left) : ' ', uint16_t(color));
}

void Redraw(const Editor* e) {
    PutField(e->column, e->row, e->color, int16_t(e->shown), e->text + e->first);
    const int rest = int(std::strlen(e->text + e->first));
    PutMark(int16_t(e->column - 1), e->row, e->leftMarkColor, e->first > 0, 1);
    PutMark(int16_t(e->column + e->shown), e->row, e->rightMarkColor, rest > e->shown, 0);
}

// On the cursor's character; no further than the cell just past the field, and in a field cut
// short at the screen's edge no further than its last cell shown.
void PlaceCursor(const Editor* e) {
    int at = e->cursor - e->first;
    if (e->host == nullptr && e->shown < e->width && at >= e->shown)
        at = e->shown > 0 ? e->shown - 1 : 0;
    SetCursorPosition(int16_t(e->column + at), e->row);
}

// Typing or deleting makes the text the user's own line again.
void Edited(Editor* e) {
    e->ownShown = true;
    e->emptied = false;
}

// Before a recall replaces the text: the user's own line is kept. An empty one holds nothing
// to give back, and leaves an earlier one kept.
void KeepOwnLine(Editor* e) {
    if (e->ownShown && e->text[0] != '\0') std::strcpy(e->ownLine, e->text);
    e->ownShown = false;
    e->emptied = false;
}

// Inserts a character of n bytes at the cursor and moves the cursor past it; the caller has
// made sure that the text has room for it.
void Insert(Editor* e, const uint8_t* bytes, int n) {
    const int length = TextLength(e);
    std::memmove(e->text + e->cursor + n, e->text + e->cursor, size_t(length - e->cursor + 1));
    std::memcpy(e->text + e->cursor, bytes, size_t(n));
    e->cursor += n;
    Edited(e);
}

bool HasRoom(const Editor* e, int n) { return TextLength(e) + n <= e->limit; }

// Removes n bytes at offset p.
void Delete(Editor* e, int p, int n) {
    std::memmove(e->text + p, e->text + p + n, size_t(TextLength(e) - p - n + 1));
    Edited(e);
}

// A history entry is shown when the text left of the cursor begins it.
bool Matches(const Editor* e, const char* entry) {
    return e->cursor == 0 || std::strncmp(entry, e->text, size_t(e->cursor)) == 0;
}

void Show(Editor* e, const char* entry) {
    KeepOwnLine(e);
    SetText(e, entry, e->limit);
    // An entry shorter than the prefix cannot match, but one cut at the limit can end before
    // the cursor.
    if (e->cursor > TextLength(e)) e->cursor = TextLength(e);
}

// After an older recall the position is the shown entry's index + 1, after a newer one its
// index, so that the two keys alternate without skipping or repeating an entry.
void RecallOlder(Editor* e) {
    // The field emptied by Down: first the own line comes back, with the cursor at its start
    // as when the field opened, and the next Up walks into the history from its newest entry.
    if (e->emptied && e->ownLine[0] != '\0') {
        SetText(e, e->ownLine, kLongestEditText);
        e->ownShown = true;
        e->emptied = false;
        return;
    }
    if (e->recallDirection == Recall::kNewer) ++e->recallPosition;
    e->recallDirection = Recall::kOlder;
    for (int k = e->recallPosition;; ++k) {
        const char* entry = HistoryGet(InputHistory(), k);
        if (entry == nullptr) return;  // nothing older matches: the text stays
        if (Matches(e, entry)) {
            Show(e, entry);
            e->recallPosition = k + 1;
            return;
        }
    }
}

void RecallNewer(Editor* e) {
    int k = e->recallPosition - (e->recallDirection == Recall::kOlder ? 1 : 0);
    e->recallDirection = Recall::kNewer;
    const int start = k;
    for (; k > 0; --k) {
        const char* entry = HistoryGet(InputHistory(), k - 1);
        if (entry == nullptr) {
            e->recallPosition = start;
            return;
        }
        if (Matches(e, entry)) {
            Show(e, entry);
            e->recallPosition = k - 1;
            return;
        }
    }
    // Down past the newest matching entry: back to an empty field.
    KeepOwnLine(e);
    e->emptied = true;
    e->text[0] = '\0';
    e->cursor = 0;
    e->recallPosition = 0;
    e->recallDirection = Recall::kNone;
}

// Ctrl+Y empties the field. What it held becomes the line Up gives back, as after Down past the
// newest entry, recalled entry or not.
void EmptyField(Editor* e) {
    if (e->text[0] != '\0') std::strcpy(e->ownLine, e->text);
    e->ownShown = false;
    e->emptied = true;
    e->text[0] = '\0';
    e->cursor = 0;
    e->recallPosition = 0;
    e->recallDirection = Recall::kNone;
}

// A lead byte: its second byte is the key code that follows, read at once. When no second byte
// is there (nothing waiting, or a key that cannot be one), the lead byte is dropped, and a key
// read in its place is handled as a key of its own.
void TypeLeadByte(Editor* e, uint8_t lead) {
    uint8_t letter = 0;
    const uint16_t next = ReadWholeKey(&letter);
    if (!IsSecondByte(uint8_t(next))) {
        e->carriedKey = Key{next, letter};
        return;
    }
    if (!HasRoom(e, 2)) return;  // does not fit: dropped whole
    const uint8_t pair[2] = {lead, uint8_t(next)};
    Insert(e, pair, 2);
}

Outcome HandleKey(Editor* e, uint8_t c) {
    const bool shift = (ShiftState() & 0x01) != 0;
    switch (c) {
    case KEY_HOME: e->cursor = 0; break;
    case KEY_END: e->cursor = TextLength(e); break;
    case KEY_RIGHT:
        if (shift) e->cursor = TextLength(e);
        else if (e->text[e->cursor] != '\0') e->cursor += CharacterBytes(e->text, e->cursor);
        break;
    case KEY_LEFT:
        if (shift) e->cursor = 0;
        else if (e->cursor > 0) e->cursor = PreviousBoundary(e->text, e->cursor);
        break;
    case KEY_DEL:
        if (e->text[e->cursor] != '\0') Delete(e, e->cursor, CharacterBytes(e->text, e->cursor));
        break;
    case KEY_BACKSPACE:
        if (e->cursor > 0) {
            const int before = PreviousBoundary(e->text, e->cursor);
            Delete(e, before, e->cursor - before);
            e->cursor = before;
        }
        break;
    case kEmptyFieldKey: EmptyField(e); break;
    case KEY_UP: RecallOlder(e); break;
    case KEY_DOWN: RecallNewer(e); break;
    case KEY_ENTER: return Outcome::kAccepted;
    case KEY_ESC:
        e->text[0] = '\0';
        return Outcome::kCancelled;
    default:
        if (IsLeadByte(c)) {
            TypeLeadByte(e, c);
        } else if (IsPrintable(c) && HasRoom(e, 1)) {
            Insert(e, &c, 1);
        }
        // Anything else (Tab, Ins, PgUp, PgDn, Ctrl with an arrow, Shift+Enter, Shift+ESC, a
        // function key) does nothing.
        break;
    }
    return Outcome::kGoOn;
}

Key NextKey(Editor* e) {
    Key key = e->carriedKey;
    if (key.code == 0) key.code = ReadWholeKey(&key.letter);
    e->carriedKey = Key{0, 0};
    return key;
}

// A box over the field (the help, a refusal): the hardware cursor is hidden while it is up.
void ShowHelp(const Editor* e, const KeyHelp& help) {
    SetCursorVisible(0);
    ShowKeyHelp(help);
    SetCursorVisible(1);
    PlaceCursor(e);
}

// The caller's function key: its action runs with the cursor hidden, like a box over the field.
bool RanExtraKey(const Editor* e, const FieldExtras* extras, const Key& key) {
    if (extras == nullptr || key.letter == 0 || key.letter != extras->functionLetter ||
        extras->functionAction == nullptr)
        return false;
    SetCursorVisible(0);
    extras->functionAction();
    SetCursorVisible(1);
    PlaceCursor(e);
    return true;
}

// Whether `check` refuses the text; its message is shown first.
bool Refused(const Editor* e, EntryCheck check) {
    const char* message = check != nullptr ? check(e->text) : nullptr;
    if (message == nullptr) return false;
    SetCursorVisible(0);
    ShowErrorText(message);
    SetCursorVisible(1);
    return true;
}

// A field inside the top window as it was asked for belongs to it: one that the size notice's
// screen cuts short still holds its field, which follows it once the screen does.
void HostInTopWindow(Editor* e) {
    const Window* top = TopWindow();
    if (top == nullptr || e->column <= top->left || e->column >= top->left + top->width - 1 ||
        e->row <= top->top || e->row >= top->top + top->height - 1)
        return;
    e->host = top;
    e->hostColumn = int16_t(e->column - top->left);
    e->hostRow = int16_t(e->row - top->top);
}

}  // namespace

int16_t FieldCells(int16_t column, uint16_t width, const Window* host) {
    const int room = host->right - column;  // the cells up to the right frame
    if (room >= width) return int16_t(width);
    return int16_t(room - 1 > 0 ? room - 1 : 0);  // one left for the mark
}

void RedrawEditedField(int16_t hostRow) {
    Editor* editing = Widgets().editing;
    if (editing == nullptr) return;
    if (hostRow >= 0 && editing->host != nullptr) editing->hostRow = hostRow;
    Place(editing);
    editing->first = editing->keptFirst;
    Scroll(editing);
    Redraw(editing);
    PlaceCursor(editing);
}

uint16_t EditCheckedLine(int16_t column, int16_t row, uint16_t width, uint16_t maxLength,
                         uint16_t color, char* text, EntryCheck check,
                         const FieldExtras* extras) {
    CheckHeap(1);
    Editor e{};
    e.column = column;
    e.row = row;
    e.width = width;
    e.limit = maxLength < kLongestEditText ? maxLength : kLongestEditText;
    e.color = color;
    HostInTopWindow(&e);
    Place(&e);
    // Kept whole even beyond the limit: the buffer that holds it takes it back, and typing waits
    // until deletions bring it under the limit.
    SetText(&e, text, kLongestEditText);
    e.ownShown = true;
    Scroll(&e);
    e.keptFirst = e.first;
    Redraw(&e);
    PlaceCursor(&e);
    SetCursorVisible(1);

    Editor* outer = Widgets().editing;
    Widgets().editing = &e;
    Outcome outcome = Outcome::kGoOn;
    while (outcome == Outcome::kGoOn) {
        const Key key = NextKey(&e);
        if (uint8_t(key.code) == 0) continue;
        if (IsHelpKey(key.code, key.letter)) {
            ShowHelp(&e, extras != nullptr && extras->help != nullptr ? *extras->help
                                                                       : kFieldHelp);
            continue;
        }
        if (RanExtraKey(&e, extras, key)) continue;
        outcome = HandleKey(&e, uint8_t(key.code));
        if (outcome == Outcome::kAccepted && Refused(&e, check)) outcome = Outcome::kGoOn;
        if (outcome != Outcome::kGoOn) break;
        Scroll(&e);
        e.keptFirst = e.first;
        Redraw(&e);
        PlaceCursor(&e);
    }
    Widgets().editing = outer;

    SetCursorVisible(0);
    std::strcpy(text, e.text);
    if (e.text[0] != '\0' && outcome == Outcome::kAccepted) HistoryAdd(&InputHistory(), e.text);
    CheckHeap(6);
    return outcome == Outcome::kAccepted ? 1 : 0;
}

uint16_t EditLine(int16_t column, int16_t row, uint16_t width, uint16_t maxLength, uint16_t color,
                  char* text) {
    return EditCheckedLine(column, row, width, maxLength, color, text, nullptr);
}

}  // namespace zq
