// Shift-JIS conversion: a lazily built table for decoding, an iconv call per character for
// encoding (typing is slow enough that caching would buy nothing).
#include "platform/terminal/shift_jis.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <mutex>

namespace zq::term {

namespace {

// Converter names differ between C libraries; the first that opens wins.
iconv_t OpenConverter(const char* to, bool toSjis) {
    static const char* const kNames[] = {"CP932", "WINDOWS-31J", "SHIFT_JIS", "SJIS"};
    for (const char* name : kNames) {
        iconv_t cd = toSjis ? iconv_open(name, to) : iconv_open(to, name);
        if (cd != iconv_t(-1)) return cd;
    }
    return iconv_t(-1);
}

uint32_t ConvertPair(iconv_t cd, uint8_t lead, uint8_t trail) {
    char in[2] = {char(lead), char(trail)};
    uint8_t out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || ol != 4) return 0;
    return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 |
           uint32_t(out[3]) << 24;
}

// Indexed by (lead << 8 | trail); only lead-byte rows are filled.
using PairTable = std::array<uint32_t, 0x10000>;

const PairTable& Pairs() {
    static PairTable table{};
    static std::once_flag once;
    std::call_once(once, [] {
        iconv_t cd = OpenConverter("UTF-32LE", false);
        if (cd == iconv_t(-1)) return;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsSjisLead(uint8_t(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsSjisTrail(uint8_t(trail))) continue;
                table[size_t(lead << 8 | trail)] = ConvertPair(cd, uint8_t(lead), uint8_t(trail));
            }
        }
        iconv_close(cd);
    });
    return table;
}

}  // namespace

uint32_t DecodeSjisPair(uint8_t lead, uint8_t trail) {
    if (!IsSjisLead(lead) || !IsSjisTrail(trail)) return 0;
    return Pairs()[size_t(lead << 8 | trail)];
}

size_t EncodeSjis(uint32_t codePoint, uint8_t out[2]) {
    if (codePoint < 0x80) {
        out[0] = uint8_t(codePoint);
        return 1;
    }
    static iconv_t cd = OpenConverter("UTF-32LE", true);
    static std::mutex lock;
    if (cd == iconv_t(-1)) return 0;
    std::lock_guard<std::mutex> guard(lock);
    uint8_t in[4] = {uint8_t(codePoint), uint8_t(codePoint >> 8), uint8_t(codePoint >> 16),
                     uint8_t(codePoint >> 24)};
    char buffer[4] = {};
    char* ip = reinterpret_cast<char*>(in);
    char* op = buffer;
    size_t il = 4, ol = sizeof buffer;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0) return 0;
    size_t n = sizeof buffer - ol;
    if (n == 0 || n > 2) return 0;
    std::memcpy(out, buffer, n);
    return n;
}

}  // namespace zq::term
