// File name conversion, character by character, through the Shift-JIS tables and the 8-bit map
// the keys use.
#include "platform/terminal/name_codeset.h"

#include <cstdint>

#include "platform/terminal/shift_jis.h"

namespace zq::term {

namespace {

// The lead byte carries the bits that the 80h-BFh bytes after it, six bits each, leave over.
// U+FF61 takes the three-byte form and becomes EFh BDh A1h.
void AppendUtf8(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
        *out += char(cp);
    } else if (cp < 0x800) {
        *out += char(0xC0 | cp >> 6);
        *out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += char(0xE0 | cp >> 12);
        *out += char(0x80 | (cp >> 6 & 0x3F));
        *out += char(0x80 | (cp & 0x3F));
    } else {
        *out += char(0xF0 | cp >> 18);
        *out += char(0x80 | (cp >> 12 & 0x3F));
        *out += char(0x80 | (cp >> 6 & 0x3F));
        *out += char(0x80 | (cp & 0x3F));
    }
}

// One UTF-8 character from `at` as Shift-JIS bytes; false for a malformed one or one that
// Shift-JIS cannot hold.
bool Utf8ToSjis(const std::string& name, size_t* at, std::string* out) {
    const uint8_t b = uint8_t(name[*at]);
    const Utf8Lead lead = Utf8LeadOf(b);
    // The length is checked against the end of the name first, so the loop below can read every
    // continuation byte without a further bounds test.
    if (lead.length == 0 || *at + lead.length > name.size()) return false;
    // Keeps only the lead's payload bits: the mask is 1Fh for two bytes, 0Fh for three and 07h for
    // four.
    uint32_t cp = b & (0x3F >> (lead.length - 1));
    for (size_t i = 1; i < lead.length; ++i) {
        const uint8_t c = uint8_t(name[*at + i]);
        // Only the second byte has a range that depends on the lead. UTF-8 needs this: after E0h,
        // for example, a second byte below A0h would spell a character that has a shorter form.
        const bool fits = i == 1 ? c >= lead.low && c <= lead.high : c >= 0x80 && c <= 0xBF;
        if (!fits) return false;
        cp = cp << 6 | (c & 0x3F);
    }
    uint8_t bytes[2];
    // `out` and `at` change only once the whole character has proved convertible.
    const size_t n = EncodeSjis(cp, bytes);
    if (n == 0) return false;
    out->append(reinterpret_cast<const char*>(bytes), n);
    *at += lead.length;
    return true;
}

// One EUC-JP character from `at` (a JIS X 0208 pair or 8Eh and a katakana byte).
bool EucToSjis(const std::string& name, size_t* at, std::string* out) {
    if (*at + 1 >= name.size()) return false;
    const uint8_t b = uint8_t(name[*at]), c = uint8_t(name[*at + 1]);
    if (b == 0x8E) {
        if (!IsHalfWidthKana(c)) return false;
        *out += char(c);
    } else {
        // A lead of 8Fh, which opens a three-byte JIS X 0212 character, falls below A1h and is
        // refused here.
        if (b < 0xA1 || b > 0xFE || c < 0xA1 || c > 0xFE) return false;
        // Row and cell count from 1: A4h A2h is row 4, cell 2, which is the Shift-JIS pair 82h
        // A0h.
        const JisPosition position{b - 0xA0, c - 0xA0};
        uint8_t pair[2];
        SjisOfJis(position, pair);
        // A position inside the 94 by 94 grid may still hold no character, so the row and the
        // decoded pair are both tested before anything is appended.
        if (!IsJisX0208Row(position.row) || DecodeSjisPair(pair[0], pair[1]) == 0) return false;
        out->append(reinterpret_cast<const char*>(pair), 2);
    }
    *at += 2;
    return true;
}

// One Shift-JIS character from `at` in the locale's codeset (UTF-8 or EUC-JP).
bool SjisToJapanese(const std::string& name, size_t* at, Codeset codeset, std::string* out) {
    const uint8_t b = uint8_t(name[*at]);
    if (IsHalfWidthKana(b)) {
        if (codeset == Codeset::kEucJp) {
            *out += char(0x8E);
            *out += char(b);
        } else {
            // Half-width katakana keep their order in Unicode: B1h is 10h past A1h and gives
            // U+FF71.
            AppendUtf8(0xFF61 + (b - 0xA1), out);
        }
        *at += 1;
        return true;
    }
    if (!IsSjisLead(b) || *at + 1 >= name.size()) return false;
    const uint8_t trail = uint8_t(name[*at + 1]);
    const uint32_t cp = DecodeSjisPair(b, trail);
    if (cp == 0) return false;
    if (codeset == Codeset::kEucJp) {
        const JisPosition position = JisOfSjis(b, trail);
        // Shift-JIS can also encode rows beyond JIS X 0208. EUC-JP refuses those pairs here, while
        // the UTF-8 branch needs only a code point.
        if (!IsJisX0208Row(position.row)) return false;
        *out += char(0xA0 + position.row);
        *out += char(0xA0 + position.cell);
    } else {
        AppendUtf8(cp, out);
    }
    *at += 2;
    return true;
}

// Appends as it goes, so `out` may hold part of a name when this returns false; the caller passes
// a scratch string. Each pass either advances `at` or returns.
bool ConvertFromLocale(const std::string& name, const TypedCharacters& typed, std::string* out) {
    for (size_t at = 0; at < name.size();) {
        const uint8_t b = uint8_t(name[at]);
        if (b < 0x80) {
            *out += char(b);
            ++at;
            continue;
        }
        switch (typed.codeset) {
        case Codeset::kUtf8:
            if (!Utf8ToSjis(name, &at, out)) return false;
            break;
        case Codeset::kEucJp:
            if (!EucToSjis(name, &at, out)) return false;
            break;
        case Codeset::kShiftJis:
            *out += char(b);
            ++at;
            break;
        case Codeset::kEightBit:
            // b is at least 80h here, so the index starts at 0. A zero entry means that the byte
            // has no counterpart.
            if (typed.eightBit[b - 0x80] == 0) return false;
            *out += char(typed.eightBit[b - 0x80]);
            ++at;
            break;
        case Codeset::kAscii:
            return false;
        }
    }
    return true;
}

// The 8-bit codeset's byte that `typed` maps to the program's byte b; 0 when none does.
uint8_t EightBitOf(uint8_t b, const TypedCharacters& typed) {
    // The lowest matching byte wins. If 85h and 90h both map to b, the answer is 85h, so a system
    // name holding 90h fails the comparison in NameFromLocale.
    for (size_t i = 0; i < typed.eightBit.size(); ++i)
        if (typed.eightBit[i] == b) return uint8_t(0x80 + i);
    // Zero cannot be mistaken for a match, since every match is 80h or more.
    return 0;
}

}  // namespace

// The result is built apart and assigned at the end, which keeps `out` unchanged on failure and
// lets `name` and `out` be the same string.
bool NameToLocale(const std::string& name, const TypedCharacters& typed, std::string* out) {
    std::string converted;
    for (size_t at = 0; at < name.size();) {
        const uint8_t b = uint8_t(name[at]);
        if (b < 0x80) {
            converted += char(b);
            ++at;
            continue;
        }
        switch (typed.codeset) {
        case Codeset::kUtf8:
        case Codeset::kEucJp:
            if (!SjisToJapanese(name, &at, typed.codeset, &converted)) return false;
            break;
        case Codeset::kShiftJis:
            // A pair is copied in two passes, and a trail below 80h, such as 5Ch, goes through the
            // ASCII branch. The bytes come out the same either way.
            converted += char(b);
            ++at;
            break;
        case Codeset::kEightBit:
            if (uint8_t c = EightBitOf(b, typed); c != 0) {
                converted += char(c);
                ++at;
                break;
            }
            return false;
        case Codeset::kAscii:
            return false;
        }
    }
    *out = converted;
    return true;
}

bool NameFromLocale(const std::string& name, const TypedCharacters& typed, std::string* out) {
    std::string converted, back;
    if (!ConvertFromLocale(name, typed, &converted)) return false;
    if (!NameToLocale(converted, typed, &back) || back != name) return false;
    *out = converted;
    return true;
}

}  // namespace zq::term
