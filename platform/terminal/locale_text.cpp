// The conversion both ways: the program's text read one character at a time, each character
// written in the locale's form, and the locale's text read back the same way. Values and names
// differ only in what an 8-bit codeset's bytes stand for, and names check the way back.
#include "platform/terminal/locale_text.h"

#include <cstdint>
#include <utility>

#include "platform/terminal/shift_jis.h"
#include "platform/visible_bytes.h"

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

// What an 8-bit codeset's bytes 80h-FFh are among the program's characters.
class EightBitMap {
public:
    // The codeset's byte for the program's character at `at` (from 80h on), appended; the
    // character's length, 0 when it has none.
    virtual size_t ToLocale(std::string_view s, size_t at, std::string* out) const = 0;
    // The program's character for the codeset's byte b (80h-FFh), appended; false when none.
    virtual bool FromLocale(uint8_t b, std::string* out) const = 0;

protected:
    ~EightBitMap() = default;
};

// One Shift-JIS character (from 80h on) in UTF-8 or EUC-JP; false when the codeset has no form
// for it.
bool AppendJapanese(const SjisCharacter& c, Codeset codeset, std::string* out) {
    if (codeset == Codeset::kUtf8) {
        AppendUtf8(c.codePoint, out);
        return true;
    }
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

// The program's character at `at` in the codeset; its length, 0 when it does not convert.
size_t AppendInLocale(std::string_view s, size_t at, Codeset codeset, const EightBitMap& eightBit,
                      std::string* out) {
    const uint8_t b = uint8_t(s[at]);
    if (b < 0x80) {
        *out += char(b);
        return 1;
    }
    switch (codeset) {
    case Codeset::kUtf8:
    case Codeset::kEucJp: {
        const SjisCharacter c = SjisAt(s, at);
        return c.length != 0 && AppendJapanese(c, codeset, out) ? c.length : 0;
    }
    case Codeset::kShiftJis: {
        const SjisCharacter c = SjisAt(s, at);
        out->append(reinterpret_cast<const char*>(c.bytes), c.length);
        return c.length;
    }
    case Codeset::kEightBit:
        return eightBit.ToLocale(s, at, out);
    case Codeset::kAscii:
        return 0;
    }
    return 0;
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

// One EUC-JP character from its lead byte b at `at` (not ASCII) into Shift-JIS; its length, 0
// when it does not convert.
size_t AppendFromEuc(std::string_view s, size_t at, std::string* out) {
    if (at + 1 >= s.size()) return 0;
    const uint8_t b = uint8_t(s[at]), second = uint8_t(s[at + 1]);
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

// The locale's character at `at` as the program's; its length, 0 when it does not convert.
size_t AppendFromLocale(std::string_view s, size_t at, Codeset codeset,
                        const EightBitMap& eightBit, std::string* out) {
    const uint8_t b = uint8_t(s[at]);
    if (b < 0x80) {
        *out += char(b);
        return 1;
    }
    switch (codeset) {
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
    case Codeset::kEucJp:
        return AppendFromEuc(s, at, out);
    case Codeset::kEightBit:
        return eightBit.FromLocale(b, out) ? 1 : 0;
    case Codeset::kAscii:
        return 0;
    }
    return 0;
}

// Every character of `from` through `step`, into `out` only when all of them convert.
template <typename Step>
bool ConvertWhole(std::string_view from, std::string* out, Step step) {
    std::string converted;
    for (size_t at = 0; at < from.size();) {
        const size_t n = step(from, at, &converted);
        if (n == 0) return false;
        at += n;
    }
    *out = std::move(converted);
    return true;
}

bool ConvertToLocale(std::string_view program, Codeset codeset, const EightBitMap& eightBit,
              std::string* out) {
    return ConvertWhole(program, out, [&](std::string_view s, size_t at, std::string* o) {
        return AppendInLocale(s, at, codeset, eightBit, o);
    });
}

bool ConvertFromLocale(std::string_view text, Codeset codeset, const EightBitMap& eightBit,
                std::string* out) {
    return ConvertWhole(text, out, [&](std::string_view s, size_t at, std::string* o) {
        return AppendFromLocale(s, at, codeset, eightBit, o);
    });
}

// Values: each byte is the character of its code point, in Shift-JIS.
class ByCodePoint final : public EightBitMap {
public:
    explicit ByCodePoint(const UpperHalf& upper) : upper_(upper) {}
    size_t ToLocale(std::string_view s, size_t at, std::string* out) const override {
        const SjisCharacter c = SjisAt(s, at);
        if (c.length == 0) return 0;
        for (size_t i = 0; i < upper_.size(); ++i) {
            if (upper_[i] == c.codePoint) {
                *out += char(0x80 + i);
                return c.length;
            }
        }
        return 0;
    }
    bool FromLocale(uint8_t b, std::string* out) const override {
        const uint32_t cp = upper_[b - 0x80];
        return cp != 0 && AppendSjis(cp, out);
    }

private:
    const UpperHalf& upper_;
};

// Names: each byte is the display's byte the keys give for it.
class ByTypedByte final : public EightBitMap {
public:
    explicit ByTypedByte(const TypedCharacters& typed) : map_(typed.eightBit) {}
    size_t ToLocale(std::string_view s, size_t at, std::string* out) const override {
        for (size_t i = 0; i < map_.size(); ++i) {
            if (map_[i] == uint8_t(s[at])) {
                *out += char(0x80 + i);
                return 1;
            }
        }
        return 0;
    }
    bool FromLocale(uint8_t b, std::string* out) const override {
        if (map_[b - 0x80] == 0) return false;
        *out += char(map_[b - 0x80]);
        return true;
    }

private:
    const std::array<uint8_t, 128>& map_;
};

}  // namespace

bool ShiftJisToLocale(std::string_view sjis, const LocaleCharacters& locale, std::string* out) {
    return ConvertToLocale(sjis, locale.codeset, ByCodePoint(locale.upper), out);
}

bool LocaleToShiftJis(std::string_view text, const LocaleCharacters& locale, std::string* out) {
    return ConvertFromLocale(text, locale.codeset, ByCodePoint(locale.upper), out);
}

std::string ShiftJisShown(std::string_view sjis, const LocaleCharacters& locale) {
    const ByCodePoint eightBit(locale.upper);
    std::string out;
    for (size_t at = 0; at < sjis.size();) {
        const uint8_t b = uint8_t(sjis[at]);
        size_t n = IsControlByte(b) ? 0 : AppendInLocale(sjis, at, locale.codeset, eightBit, &out);
        if (n == 0) {
            n = SjisAt(sjis, at).length;
            if (n == 0) n = 1;
            for (size_t i = 0; i < n; ++i) AppendStandIn(uint8_t(sjis[at + i]), out);
        }
        at += n;
    }
    return out;
}

bool NameToLocale(const std::string& name, const TypedCharacters& typed, std::string* out) {
    return ConvertToLocale(name, typed.codeset, ByTypedByte(typed), out);
}

bool NameFromLocale(const std::string& name, const TypedCharacters& typed, std::string* out) {
    std::string converted, back;
    if (!ConvertFromLocale(name, typed.codeset, ByTypedByte(typed), &converted)) return false;
    if (!NameToLocale(converted, typed, &back) || back != name) return false;
    *out = std::move(converted);
    return true;
}

}  // namespace zq::term
