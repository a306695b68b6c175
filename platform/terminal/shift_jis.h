// Shift-JIS (code page 932) both ways, through the C library's iconv: double-byte pairs from the
// video buffer become Unicode code points, typed Unicode becomes the bytes the program expects.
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

// The code point of a lead/trail pair, or 0 when the pair names no character (or the system has
// no Shift-JIS converter). Results are cached: the first call builds the table once.
uint32_t DecodeSjisPair(uint8_t lead, uint8_t trail);

// The Shift-JIS bytes of one code point: 1 or 2 bytes written to out, or 0 when Shift-JIS cannot
// hold the character.
size_t EncodeSjis(uint32_t codePoint, uint8_t out[2]);

}  // namespace zq::term
