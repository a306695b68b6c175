// The Shift-JIS (code page 932) data the program is built with, generated at build time by
// make_sjis_table.cpp from the build machine's converter: shift_jis.cpp reads it, nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zq::term::sjis {

// Double-byte pairs: 60 lead bytes (81h-9Fh, E0h-FCh) by 189 trail positions (40h-FCh; 7Fh is
// never a trail and stays 0). Every code point of the set is in the Basic Multilingual Plane.
constexpr int kLeadCount = 60;
constexpr int kTrailCount = 189;
constexpr int LeadIndex(uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }
constexpr uint8_t LeadOf(int index) {
    return uint8_t(index < 31 ? 0x81 + index : 0xE0 + index - 31);
}

// The code point of each pair, by LeadIndex(lead) * kTrailCount + trail - 40h; 0 for none.
extern const uint16_t kPairCodePoints[kLeadCount * kTrailCount];

// Encoding through the same table: indexes into kPairCodePoints in ascending order of their code
// points, one for each code point that has a pair. Where several pairs decode to one code point
// (characters that row 13 and the extension rows repeat), the one the converter encodes it to
// is listed.
extern const uint16_t kEncodeOrder[];
extern const size_t kEncodeOrderSize;

// Code points the converter encodes without decoding to them (U+00A5 as 5Ch, U+2212 as 817Ch
// ...), ascending. `bytes` is one byte below 100h, else lead << 8 | trail.
struct OneWay {
    uint32_t codePoint;
    uint16_t bytes;
};
extern const OneWay kOneWay[];
extern const size_t kOneWaySize;

}  // namespace zq::term::sjis
