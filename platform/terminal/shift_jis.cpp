// Shift-JIS conversion by look-up in the generated tables (tables/sjis_table.h): an index for
// decoding, binary searches for encoding.
#include "platform/terminal/shift_jis.h"

#include <algorithm>

#include "platform/terminal/tables/sjis_table.h"

namespace zq::term {

uint32_t DecodeSjisPair(uint8_t lead, uint8_t trail) {
    if (!IsSjisLead(lead) || !IsSjisTrail(trail)) return 0;
    // The checks above keep the index inside the table: E0h 41h gives 31 * 189 + 1 = 5860.
    return sjis::kPairCodePoints[sjis::LeadIndex(lead) * sjis::kTrailCount + (trail - 0x40)];
}

size_t EncodeSjis(uint32_t codePoint, uint8_t out[2]) {
    if (codePoint < 0x80) {
        out[0] = uint8_t(codePoint);
        return 1;
    }
    // A fixed offset needs no search: U+FF71 becomes A1h + 10h = B1h.
    if (codePoint >= 0xFF61 && codePoint <= 0xFF9F) {  // half-width katakana
        out[0] = uint8_t(0xA1 + (codePoint - 0xFF61));
        return 1;
    }
    const uint16_t* order = sjis::kEncodeOrder;
    const uint16_t* end = order + sjis::kEncodeOrderSize;
    // The list holds pair indexes, so the comparison looks up their code points. The search may
    // stop at the end or at a higher code point, hence the equality test after it.
    const uint16_t* at = std::lower_bound(order, end, codePoint, [](uint16_t index, uint32_t cp) {
        return sjis::kPairCodePoints[index] < cp;
    });
    if (at != end && sjis::kPairCodePoints[*at] == codePoint) {
        out[0] = sjis::LeadOf(*at / sjis::kTrailCount);
        // Undoes the decoder's index: 5860 is lead index 31 (E0h), remainder 1 (41h).
        out[1] = uint8_t(0x40 + *at % sjis::kTrailCount);
        return 2;
    }
    const sjis::OneWay* one = sjis::kOneWay;
    const sjis::OneWay* oneEnd = one + sjis::kOneWaySize;
    // Reached only when no listed pair decodes to the code point; needs kOneWay in ascending
    // order.
    one = std::lower_bound(one, oneEnd, codePoint, [](const sjis::OneWay& w, uint32_t cp) {
        return w.codePoint < cp;
    });
    if (one == oneEnd || one->codePoint != codePoint) return 0;
    if (one->bytes < 0x100) {
        out[0] = uint8_t(one->bytes);
        return 1;
    }
    // Lead byte first: 817Ch goes out as 81h, 7Ch.
    out[0] = uint8_t(one->bytes >> 8);
    out[1] = uint8_t(one->bytes);
    return 2;
}

}  // namespace zq::term
