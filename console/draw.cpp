// The drawing primitives: cells, fields with double-byte characters and line codes, attribute
// highlights, saved rectangles, frames, the lead-byte test and the hardware cursor.
#include "console/draw.h"

#include <initializer_list>

#include "console/display.h"
#include "platform/platform.h"

namespace zq {

namespace {

// Box characters by role, one column per display kind (plain, DOS/V, Japan BIOS).
constexpr uint8_t kBoxCharacters[BOX_ROLE_COUNT][3] = {
    {0xDA, 0x01, 0x0A}, {0xBF, 0x02, 0x0B}, {0xC0, 0x03, 0x0D}, {0xD9, 0x04, 0x0C},
    {0xB3, 0x05, 0x09}, {0xC4, 0x06, 0x08},
    {0xC9, 0x01, 0x15}, {0xBB, 0x02, 0x16}, {0xC8, 0x03, 0x18}, {0xBC, 0x04, 0x17},
    {0xBA, 0x05, 0x14}, {0xCD, 0x06, 0x13},
    {0xC3, 0x19, 0x0E},
};

constexpr uint8_t kLineCodeLead = 0x86;

// The two cells a line code is drawn with; false when (lead, second) is no line code.
bool LineCodeCells(uint8_t lead, uint8_t second, uint8_t* first, uint8_t* next) {
    if (lead != kLineCodeLead) return false;
    switch (second) {
    case 0xA2: *first = BoxCharacter(BOX_SINGLE_HORIZONTAL); break;
    case 0xA4: *first = BoxCharacter(BOX_SINGLE_VERTICAL); *next = ' '; return true;
    case 0xB6: *first = BoxCharacter(BOX_SINGLE_BOTTOM_LEFT); break;
    case 0xBE: *first = BoxCharacter(BOX_LEFT_TEE); break;
    default: return false;
    }
    *next = BoxCharacter(BOX_SINGLE_HORIZONTAL);
    return true;
}

// The cell `index` cells after the screen's first, or null past the screen's last cell (or the
// machine's video memory): nothing is ever written past the screen. Null for every cell while
// the screen is held, so that nothing draws over the size notice.
uint8_t* CellByIndex(int32_t index) {
    const int32_t cells = int32_t(Display().screenColumns) * Display().screenRows;
    if (index < 0 || index >= cells || uint32_t(index) >= CellCount() || ScreenHeld())
        return nullptr;
    return VideoCells() + 2 * index;
}

// The cell at (column, row), or null outside the screen: a column past the right edge must not
// land at the start of the next row.
uint8_t* CellAt(int16_t column, int16_t row) {
    if (column < 0 || column >= Display().screenColumns) return nullptr;
    return CellByIndex(int32_t(row) * Display().screenColumns + column);
}

void WriteCell(uint8_t* cell, uint8_t character, uint8_t attribute) {
    if (cell == nullptr) return;
    cell[0] = character;
    cell[1] = attribute;
}

// Whether cells column - 1 and column of the row hold one double-byte character, read as the
// display pairs them: from the row's first cell, a lead byte with the cell after it. False where
// either cell is off the screen.
bool PairEndsAt(int16_t row, int16_t column) {
    if (column <= 0 || column >= Display().screenColumns) return false;
    const uint8_t* before = CellAt(int16_t(column - 1), row);
    if (before == nullptr || CellAt(column, row) == nullptr || !IsLeadByte(before[0]))
        return false;
    int16_t c = 0;
    while (c < column - 1) c = int16_t(c + (IsLeadByte(CellAt(c, row)[0]) ? 2 : 1));
    return c == column - 1;
}

// Before cells first to last of a row are written: a double-byte character that the run covers
// only half of shows blanks in its other half, as terminals do for wide characters, so that its
// lone byte cannot show as another character. The blank keeps the cell's colour.
void CutPairsAtRunEdges(int16_t row, int16_t first, int16_t last) {
    // Both read before either is blanked: a blank changes how the row pairs after it.
    const bool left = PairEndsAt(row, first), right = PairEndsAt(row, int16_t(last + 1));
    for (const int16_t column : {left ? int16_t(first - 1) : int16_t(-1),
                                 right ? int16_t(last + 1) : int16_t(-1)}) {
        if (column < 0) continue;
        uint8_t* cell = CellAt(column, row);
        WriteCell(cell, ' ', cell[1]);
        RefreshCells(column, row, 1);
    }
}

// A saved rectangle's record of the cell beside one of its edges: the cell's character and
// attribute words, or kNoEdgeCell where no character crossed that edge.
constexpr uint16_t kNoEdgeCell = 0xFFFF;

void SaveEdgeCell(int16_t column, int16_t row, bool crossed, uint16_t* record) {
    const uint8_t* cell = crossed ? CellAt(column, row) : nullptr;
    record[0] = cell != nullptr ? cell[0] : kNoEdgeCell;
    record[1] = cell != nullptr ? cell[1] : 0;
}

// Only a half still blank: one drawn over since belongs to whatever drew it.
void RestoreEdgeCell(int16_t column, int16_t row, const uint16_t* record) {
    uint8_t* cell = CellAt(column, row);
    if (record[0] == kNoEdgeCell || cell == nullptr || cell[0] != ' ') return;
    WriteCell(cell, uint8_t(record[0]), uint8_t(record[1]));
    RefreshCells(column, row, 1);
}

}  // namespace

uint8_t BoxCharacter(BoxRole role) {
    int kind = Display().displayKind;
    if (kind < DISPLAY_PLAIN || kind > DISPLAY_JAPAN_BIOS) kind = DISPLAY_PLAIN;
    return kBoxCharacters[role][kind];
}

void PutCell(int16_t column, int16_t row, uint8_t character, uint16_t attribute) {
    CutPairsAtRunEdges(row, column, column);
    WriteCell(CellAt(column, row), character, uint8_t(attribute));
    RefreshCells(column, row, 1);
}

void PutField(int16_t column, int16_t row, uint16_t attribute, int16_t n, const char* text) {
    if (n <= 0 || column < 0 || row < 0) return;
    const auto* t = reinterpret_cast<const uint8_t*>(text != nullptr ? text : "");
    const uint8_t a = uint8_t(attribute);
    const int32_t start = int32_t(row) * Display().screenColumns + column;
    // Only the run's two ends can cut a character: the rows in between are written whole.
    if (const int16_t columns = Display().screenColumns; columns > 0) {
        const int32_t last = start + n - 1;
        const int16_t lastRow = int16_t(last / columns), lastColumn = int16_t(last % columns);
        CutPairsAtRunEdges(row, column, lastRow == row ? lastColumn : int16_t(columns - 1));
        if (lastRow != row) CutPairsAtRunEdges(lastRow, 0, lastColumn);
    }
    int i = 0;
    while (t[i] != 0 && i < n) {
        uint8_t first = 0, next = 0;
        bool line = t[i + 1] != 0 && LineCodeCells(t[i], t[i + 1], &first, &next);
        if (line || IsLeadByte(t[i])) {
            if (t[i + 1] == 0 || i + 1 >= n) {
                WriteCell(CellByIndex(start + i), ' ', a);  // half a character is never shown
                ++i;
                break;
            }
            if (!line) {
                first = t[i];
                next = t[i + 1];
            }
            WriteCell(CellByIndex(start + i), first, a);
            WriteCell(CellByIndex(start + i + 1), next, a);
            i += 2;
        } else {
            WriteCell(CellByIndex(start + i), t[i], a);
            ++i;
        }
    }
    for (; i < n; ++i) WriteCell(CellByIndex(start + i), ' ', a);
    RefreshCells(column, row, uint16_t(n));
}

void XorAttributes(int16_t c1, int16_t r1, int16_t c2, int16_t r2, uint16_t mask) {
    const uint8_t m = uint8_t(mask);
    for (int16_t r = r1; r <= r2; ++r) {
        for (int16_t c = c1; c <= c2; ++c) {
            if (uint8_t* cell = CellAt(c, r)) cell[1] ^= m;
        }
        RefreshCells(c1, r, uint16_t(c2 - c1 + 1));
    }
}

int SaveRect(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t* block) {
    block[0] = uint16_t(right - left + 1);
    block[1] = uint16_t(bottom - top + 1);
    uint16_t* w = block + 2;
    uint16_t* edges = block + 2 + 2 * block[0] * block[1];
    for (int16_t r = top; r <= bottom; ++r) {
        for (int16_t c = left; c <= right; ++c) {
            const uint8_t* cell = CellAt(c, r);
            *w++ = cell ? cell[0] : uint16_t(' ');
            *w++ = cell ? cell[1] : uint16_t(0);
        }
        SaveEdgeCell(int16_t(left - 1), r, PairEndsAt(r, left), edges);
        SaveEdgeCell(int16_t(right + 1), r, PairEndsAt(r, int16_t(right + 1)), edges + 2);
        edges += 4;
    }
    return 1;
}

int RestoreRect(int16_t left, int16_t top, const uint16_t* block) {
    const int16_t width = int16_t(block[0]);
    const int16_t height = int16_t(block[1]);
    const uint16_t* w = block + 2;
    const uint16_t* edges = block + 2 + 2 * block[0] * block[1];
    for (int16_t r = top; r < top + height; ++r) {
        for (int16_t c = left; c < left + width; ++c) {
            WriteCell(CellAt(c, r), uint8_t(w[0]), uint8_t(w[1]));
            w += 2;
        }
        RefreshCells(left, r, uint16_t(width));
        RestoreEdgeCell(int16_t(left - 1), r, edges);
        RestoreEdgeCell(int16_t(left + width), r, edges + 2);
        edges += 4;
    }
    return 1;
}

void DrawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t kind,
               uint16_t attribute) {
    if (kind == FRAME_BLANK) {
        const int16_t width = int16_t(right - left + 1);
        for (int16_t y = top; y <= bottom; ++y) PutField(left, y, attribute, width, "");
        return;
    }
    if (kind != FRAME_SINGLE && kind != FRAME_DOUBLE) return;
    const int base = kind == FRAME_SINGLE ? BOX_SINGLE_TOP_LEFT : BOX_DOUBLE_TOP_LEFT;
    auto ch = [base](int offset) { return BoxCharacter(BoxRole(base + offset)); };
    PutCell(left, top, ch(0), attribute);
    PutCell(right, top, ch(1), attribute);
    PutCell(left, bottom, ch(2), attribute);
    PutCell(right, bottom, ch(3), attribute);
    for (int16_t x = int16_t(left + 1); x < right; ++x) {
        PutCell(x, top, ch(5), attribute);
        PutCell(x, bottom, ch(5), attribute);
    }
    for (int16_t y = int16_t(top + 1); y < bottom; ++y) {
        PutCell(left, y, ch(4), attribute);
        PutCell(right, y, ch(4), attribute);
    }
}

int IsLeadByte(uint8_t b) {
    const uint8_t* t = Display().leadByteTable;
    if (t == nullptr) return 0;
    for (; t[0] != 0 || t[1] != 0; t += 2) {
        if (t[0] <= b && b <= t[1]) return 1;
    }
    return 0;
}

void SetCursorVisible(uint16_t on) { Machine().SetCursorShape(on != 0 ? 0x0407 : 0x2000); }

void SetCursorPosition(int16_t column, int16_t row) {
    Machine().SetCursorPosition(0, uint8_t(row), uint8_t(column));
}

}  // namespace zq
