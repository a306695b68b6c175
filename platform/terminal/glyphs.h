// What each cell of the video buffer looks like on a terminal: the glyph tables of the three
// display kinds, Shift-JIS pairs, and the column widths that keep the terminal's columns in step
// with the buffer's cells.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zq::term {

// The display kinds the machine can be; each has its own character set.
enum class GlyphKind : uint8_t {
    kPlain,      // IBM PC characters, one byte per cell
    kDosV,       // Shift-JIS text with the DOS/V line characters 01h-06h and 19h
    kJapanBios,  // Shift-JIS text with the Japan-BIOS line characters 08h-18h
};

// How one buffer cell is drawn. A two-column glyph covers two cells: its first cell holds it
// (kWide) and the second is kCovered. A glyph whose terminal width is uncertain (East Asian
// "ambiguous") is kUnsure: the writer places the cursor again after it.
enum class SlotForm : uint8_t { kNarrow, kUnsure, kWide, kCovered };

struct Slot {
    uint32_t glyph = ' ';  // the code point drawn (never a control character)
    uint8_t attribute = 0;
    SlotForm form = SlotForm::kNarrow;
    bool operator==(const Slot&) const = default;
};

// The glyph for a cell byte nobody can draw: visible, narrow everywhere.
constexpr uint32_t kStandIn = 0x00B7;       // middle dot
constexpr uint32_t kAsciiStandIn = '.';

// Maps one row of `columns` cells (character byte, attribute byte each) to slots. Double-byte
// pairs are only formed inside the row. `asciiLines` is set on terminals that draw ambiguous
// characters two columns wide: single-byte glyphs then fall back to ASCII (+ - | for lines), and
// ambiguous double-byte glyphs fill both of their cells. `widePairs` makes every double-byte
// glyph fill both of its cells, as a terminal in a Japanese codeset draws each pair two columns
// wide. Every glyph written is printable.
void MapRow(const uint8_t* cells, int columns, GlyphKind kind, bool asciiLines, Slot* out,
            bool widePairs);

// The single-byte glyph of a byte in a kind (no pairing), as MapRow draws a lone byte.
uint32_t SingleByteGlyph(GlyphKind kind, uint8_t byte, bool asciiLines);

// Widths as terminals commonly measure them: 2 for East Asian wide and full-width characters.
bool IsWideCodePoint(uint32_t cp);
// East Asian "ambiguous" characters, one column in most terminals and two in CJK settings. The
// ranges cover every such character of the IBM PC set and of Shift-JIS (a few neutral ones too,
// which only costs an ASCII fallback on a CJK terminal).
bool IsAmbiguousCodePoint(uint32_t cp);

}  // namespace zq::term
