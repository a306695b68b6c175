// Visible stand-ins for control bytes, by the codeset that decides which bytes are text.
#include "platform/terminal/visible_text.h"

#include <cstdint>

#include "platform/visible_bytes.h"

namespace zq::term {

namespace {

bool Continuation(uint8_t c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at p (of `left` bytes), or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF.
size_t Utf8Length(const uint8_t* p, size_t left) {
    const Utf8Lead lead = Utf8LeadOf(p[0]);
    const size_t n = lead.length;
    if (n == 0 || left < n || p[1] < lead.low || p[1] > lead.high) return 0;
    for (size_t i = 2; i < n; ++i)
        if (!Continuation(p[i])) return 0;
    return n;
}

}  // namespace

std::string VisibleText(const char* text, size_t length, Codeset codeset) {
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length;) {
        const uint8_t c = p[i];
        if (IsControlByte(c)) {
            AppendStandIn(c, out);
            ++i;
            continue;
        }
        // From 80h on: each byte is text in the Japanese codesets, and in an 8-bit one but for
        // its C1 controls; none is in ASCII; UTF-8 is checked character by character.
        const bool keep = c < 0x80 || codeset == Codeset::kEucJp ||
                          codeset == Codeset::kShiftJis ||
                          (codeset == Codeset::kEightBit && c >= 0xA0);
        if (keep) {
            out += char(c);
            ++i;
            continue;
        }
        const size_t n = codeset == Codeset::kUtf8 ? Utf8Length(p + i, length - i) : 0;
        const bool utf8C1 = n == 2 && c == 0xC2 && p[i + 1] <= 0x9F;
        if (n == 0 || utf8C1) {
            for (size_t k = 0; k < (n == 0 ? 1 : n); ++k) AppendStandIn(p[i + k], out);
            i += n == 0 ? 1 : n;
            continue;
        }
        out.append(text + i, n);
        i += n;
    }
    return out;
}

}  // namespace zq::term
