// Shift-JIS (code page 932) both ways, from the tables the program is built with: double-byte
// pairs from the video buffer become Unicode code points, typed Unicode becomes the bytes the
// program expects. Nothing is converted or built at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zq::term {

// True for the lead bytes of double-byte characters (81h-9Fh, E0h-FCh).
constexpr bool IsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// True for bytes that may follow a lead byte (40h-7Eh, 80h-FCh).
constexpr bool IsSjisTrail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
// Half-width katakana and their punctuation (A1h-DFh) are single bytes.
constexpr bool IsHalfWidthKana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

// A JIS X 0208 position (row and cell, 1-94 each), which EUC-JP writes as A0h + row, A0h + cell.
// Shift-JIS pairs are the same positions rearranged; rows 9-15 and 85-120 hold characters only
// Shift-JIS has (row 13's specials, the extension rows, the user-defined ones).
struct JisPosition {
    int row, cell;
};
constexpr bool IsJisX0208Row(int row) { return (row >= 1 && row <= 8) || (row >= 16 && row <= 84); }
constexpr JisPosition JisOfSjis(uint8_t lead, uint8_t trail) {
    int row = (lead <= 0x9F ? lead - 0x81 : lead - 0xC1) * 2 + 1;
    if (trail >= 0x9F) return {row + 1, trail - 0x9E};
    return {row, trail - (trail <= 0x7E ? 0x3F : 0x40)};
}
// The Shift-JIS pair of a row and cell (rows 1-120).
constexpr void SjisOfJis(JisPosition at, uint8_t out[2]) {
    out[0] = uint8_t(((at.row - 1) >> 1) + (at.row <= 62 ? 0x81 : 0xC1));
    if (at.row % 2 == 0) out[1] = uint8_t(at.cell + 0x9E);
    else out[1] = uint8_t(at.cell + (at.cell <= 63 ? 0x3F : 0x40));
}

// The code point of a lead/trail pair, or 0 when the pair names no character.
uint32_t DecodeSjisPair(uint8_t lead, uint8_t trail);

// The Shift-JIS bytes of one code point: 1 or 2 bytes written to out, or 0 when Shift-JIS cannot
// hold the character. Where several pairs decode to the code point, the preferred one.
size_t EncodeSjis(uint32_t codePoint, uint8_t out[2]);

}  // namespace zq::term
