// Value conversion both ways: Shift-JIS read one character at a time, each character written in
// the locale's form, and the locale's text read back the same way.
#include "platform/terminal/value_text.h"

#include <cstdint>

#include "platform/terminal/shift_jis.h"

namespace zq::term {

namespace {

constexpr uint32_t kHalfWidthBase = 0xFF61;  // U+FF61 is Shift-JIS A1h
constexpr uint8_t kEucKana = 0x8E;
constexpr uint8_t kEucOffset = 0xA0;

// One Shift-JIS character at `at`: its bytes and its code point.
struct SjisCharacter {
    size_t length = 0;  // 0: no character starts here
    uint8_t bytes[2] = {};
    uint32_t codePoint = 0;
};

SjisCharacter SjisAt(std::string_view s, size_t at) {
    SjisCharacter c;
    const uint8_t b = uint8_t(s[at]);
    c.bytes[0] = b;
    if (b < 0x80 || IsHalfWidthKana(b)) {
        c.length = 1;
        c.codePoint = b < 0x80 ? b : kHalfWidthBase + (b - 0xA1);
    } else if (IsSjisLead(b) && at + 1 < s.size()) {
        c.bytes[1] = uint8_t(s[at + 1]);
        c.codePoint = DecodeSjisPair(b, c.bytes[1]);
        if (c.codePoint != 0) c.length = 2;
    }
    return c;
}

void AppendUtf8(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
        *out += char(cp);
    } else if (cp < 0x800) {
        *out += char(0xC0 | (cp >> 6));
        *out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += char(0xE0 | (cp >> 12));
        *out += char(0x80 | ((cp >> 6) & 0x3F));
        *out += char(0x80 | (cp & 0x3F));
    } else {
        *out += char(0xF0 | (cp >> 18));
        *out += char(0x80 | ((cp >> 12) & 0x3F));
        *out += char(0x80 | ((cp >> 6) & 0x3F));
        *out += char(0x80 | (cp & 0x3F));
    }
}

// One Shift-JIS character in the codeset; false when the codeset has no form for it.
bool AppendInLocale(const SjisCharacter& c, const LocaleCharacters& locale, std::string* out) {
    if (c.codePoint < 0x80) {
        *out += char(c.codePoint);
        return true;
    }
    switch (locale.codeset) {
    case Codeset::kUtf8:
        AppendUtf8(c.codePoint, out);
        return true;
    case Codeset::kShiftJis:
        out->append(reinterpret_cast<const char*>(c.bytes), c.length);
        return true;
    case Codeset::kEucJp: {
        if (c.length == 1) {
            *out += char(kEucKana);
            *out += char(c.bytes[0]);
            return true;
        }
        const JisPosition at = JisOfSjis(c.bytes[0], c.bytes[1]);
        if (!IsJisX0208Row(at.row)) return false;
        *out += char(kEucOffset + at.row);
        *out += char(kEucOffset + at.cell);
        return true;
    }
    case Codeset::kEightBit:
        for (size_t i = 0; i < locale.upper.size(); ++i) {
            if (locale.upper[i] == c.codePoint) {
                *out += char(0x80 + i);
                return true;
            }
        }
        return false;
    case Codeset::kAscii:
        return false;
    }
    return false;
}

// The code point of the well-formed UTF-8 character at `at` and its length; length 0 when none.
size_t Utf8At(std::string_view s, size_t at, uint32_t* cp) {
    const uint8_t b = uint8_t(s[at]);
    const Utf8Lead lead = Utf8LeadOf(b);
    if (lead.length == 0 || at + lead.length > s.size()) return 0;
    const uint8_t second = uint8_t(s[at + 1]);
    if (second < lead.low || second > lead.high) return 0;
    uint32_t value = b & (0x7F >> lead.length);
    for (size_t i = 1; i < lead.length; ++i) {
        const uint8_t next = uint8_t(s[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    *cp = value;
    return lead.length;
}

// The Shift-JIS form of a code point from 80h on; false when there is none that is itself.
bool AppendSjis(uint32_t cp, std::string* out) {
    uint8_t bytes[2];
    const size_t n = EncodeSjis(cp, bytes);
    if (n == 0 || bytes[0] < 0x80) return false;
    out->append(reinterpret_cast<const char*>(bytes), n);
    return true;
}

// The locale's character at `at` into Shift-JIS; its length, or 0 when it does not convert.
size_t AppendFromLocale(std::string_view s, size_t at, const LocaleCharacters& locale,
                        std::string* out) {
    const uint8_t b = uint8_t(s[at]);
    if (b < 0x80) {
        *out += char(b);
        return 1;
    }
    switch (locale.codeset) {
    case Codeset::kUtf8: {
        uint32_t cp = 0;
        const size_t n = Utf8At(s, at, &cp);
        return n != 0 && AppendSjis(cp, out) ? n : 0;
    }
    case Codeset::kShiftJis: {
        const SjisCharacter c = SjisAt(s, at);
        out->append(reinterpret_cast<const char*>(c.bytes), c.length);
        return c.length;
    }
    case Codeset::kEucJp: {
        if (at + 1 >= s.size()) return 0;
        const uint8_t second = uint8_t(s[at + 1]);
        if (b == kEucKana) {
            if (!IsHalfWidthKana(second)) return 0;
            *out += char(second);
            return 2;
        }
        if (b <= kEucOffset || b == 0xFF || second <= kEucOffset || second == 0xFF) return 0;
        const JisPosition position{b - kEucOffset, second - kEucOffset};
        if (!IsJisX0208Row(position.row)) return 0;
        uint8_t pair[2];
        SjisOfJis(position, pair);
        if (DecodeSjisPair(pair[0], pair[1]) == 0) return 0;
        out->append(reinterpret_cast<const char*>(pair), 2);
        return 2;
    }
    case Codeset::kEightBit: {
        const uint32_t cp = locale.upper[b - 0x80];
        return cp != 0 && AppendSjis(cp, out) ? 1 : 0;
    }
    case Codeset::kAscii:
        return 0;
    }
    return 0;
}

}  // namespace

bool ShiftJisToLocale(std::string_view sjis, const LocaleCharacters& locale, std::string* out) {
    out->clear();
    for (size_t at = 0; at < sjis.size();) {
        const SjisCharacter c = SjisAt(sjis, at);
        if (c.length == 0 || !AppendInLocale(c, locale, out)) return false;
        at += c.length;
    }
    return true;
}

bool LocaleToShiftJis(std::string_view text, const LocaleCharacters& locale, std::string* out) {
    out->clear();
    for (size_t at = 0; at < text.size();) {
        const size_t n = AppendFromLocale(text, at, locale, out);
        if (n == 0) return false;
        at += n;
    }
    return true;
}

}  // namespace zq::term
