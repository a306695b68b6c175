// Glyph encoding. Lines are drawn by the directions they join (up, down, left, right), which
// picks the VT100 line character of the same shape for every single, double, heavy or rounded
// variant, and the ASCII stand-in where the terminal has no alternate set.
#include "platform/terminal/glyph_encoding.h"

#include <initializer_list>

#include "platform/terminal/shift_jis.h"

namespace zq::term {

namespace {

constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

// The directions each box-drawing character U+2500-U+257F joins; 0 for the diagonals.
constexpr uint8_t kJoins[128] = {
    12, 12,  3,  3, 12, 12,  3,  3, 12, 12,  3,  3, 10, 10, 10, 10,
     6,  6,  6,  6,  9,  9,  9,  9,  5,  5,  5,  5, 11, 11, 11, 11,
    11, 11, 11, 11,  7,  7,  7,  7,  7,  7,  7,  7, 14, 14, 14, 14,
    14, 14, 14, 14, 13, 13, 13, 13, 13, 13, 13, 13, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 12, 12,  3,  3,
    12,  3, 10, 10, 10,  6,  6,  6,  9,  9,  9,  5,  5,  5, 11, 11,
    11,  7,  7,  7, 14, 14, 14, 13, 13, 13, 15, 15, 15, 10,  6,  5,
     9,  0,  0,  0,  4,  1,  8,  2,  4,  1,  8,  2, 12,  3, 12,  3,
};
static_assert(kJoins[0x0C] == (kDown | kRight) && kJoins[0x3C] == (kUp | kDown | kLeft | kRight));

// The VT100 line character joining each set of directions (a lone stub is a whole line).
constexpr char kVt100ByJoins[] = "?xxxqjkuqmltqvwn";

struct LineForm {
    char vt100;  // 0: none in the alternate set
    char ascii;
};

// The line or block a glyph is, if it is one; false for every other glyph.
bool LineFormOf(uint32_t cp, LineForm* form) {
    if (cp >= 0x2500 && cp <= 0x257F) {
        uint8_t joins = kJoins[cp - 0x2500];
        char vt100 = kVt100ByJoins[joins];
        *form = {joins == 0 ? char(0) : vt100, vt100 == 'q' ? '-' : vt100 == 'x' ? '|' : '+'};
        return true;
    }
    switch (cp) {
    case 0x2591: case 0x2592: case 0x2593: *form = {'a', '#'}; return true;  // shades
    case 0x2588: *form = {'0', '#'}; return true;                            // full block
    case 0x2580: case 0x2584: *form = {0, '-'}; return true;                 // half blocks
    case 0x258C: case 0x2590: *form = {0, '|'}; return true;
    default: return false;
    }
}

GlyphBytes Bytes(std::initializer_list<uint8_t> bytes, bool alternate = false) {
    GlyphBytes g;
    for (uint8_t b : bytes) g.bytes[g.length++] = char(b);
    g.alternate = alternate;
    return g;
}

GlyphBytes Unknown(int columns) { return columns == 2 ? Bytes({'?', '?'}) : Bytes({'?'}); }

GlyphBytes Utf8(uint32_t cp) {
    if (cp < 0x80) return Bytes({uint8_t(cp)});
    if (cp < 0x800) return Bytes({uint8_t(0xC0 | cp >> 6), uint8_t(0x80 | (cp & 0x3F))});
    if (cp < 0x10000)
        return Bytes({uint8_t(0xE0 | cp >> 12), uint8_t(0x80 | (cp >> 6 & 0x3F)),
                      uint8_t(0x80 | (cp & 0x3F))});
    return Bytes({uint8_t(0xF0 | cp >> 18), uint8_t(0x80 | (cp >> 12 & 0x3F)),
                  uint8_t(0x80 | (cp >> 6 & 0x3F)), uint8_t(0x80 | (cp & 0x3F))});
}

GlyphBytes Line(const LineForm& form, const AlternateCharset& lines) {
    char drawn = form.vt100 != 0 ? lines.map[size_t(uint8_t(form.vt100))] : char(0);
    if (drawn != 0) return Bytes({uint8_t(drawn)}, true);
    return Bytes({uint8_t(form.ascii)});
}

// EUC-JP from Shift-JIS: only JIS X 0208 is EUC-JP's two-byte set.
GlyphBytes EucJpPair(uint8_t lead, uint8_t trail, int columns) {
    JisPosition at = JisOfSjis(lead, trail);
    if (!IsJisX0208Row(at.row)) return Unknown(columns);
    return Bytes({uint8_t(0xA0 + at.row), uint8_t(0xA0 + at.cell)});
}

GlyphBytes Japanese(uint32_t cp, int columns, Codeset codeset) {
    uint8_t sjis[2];
    size_t n = EncodeSjis(cp, sjis);
    if (columns == 2) {
        if (n != 2) return Unknown(columns);
        GlyphBytes g = codeset == Codeset::kShiftJis ? Bytes({sjis[0], sjis[1]})
                                                     : EucJpPair(sjis[0], sjis[1], columns);
        g.widthUnsure = cp >= 0xFF00 && cp <= 0xFFEF && g.bytes[0] != '?';
        return g;
    }
    if (n == 1 && IsHalfWidthKana(sjis[0]))
        return codeset == Codeset::kShiftJis ? Bytes({sjis[0]}) : Bytes({0x8E, sjis[0]});
    return Unknown(columns);
}

GlyphBytes EightBit(uint32_t cp, int columns, const UpperHalf& upper) {
    if (columns == 1 && cp >= 0xA0)
        for (size_t i = 0x20; i < upper.size(); ++i)
            if (upper[i] == cp) return Bytes({uint8_t(0x80 + i)});
    return Unknown(columns);
}

}  // namespace

AlternateCharset MakeAlternateCharset(const std::string& enter, const std::string& leave,
                                      const std::string& acsc) {
    AlternateCharset set;
    if (enter.empty() || leave.empty()) return set;
    set.enter = enter;
    set.leave = leave;
    for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
        uint8_t vt100 = uint8_t(acsc[i]), drawn = uint8_t(acsc[i + 1]);
        // Only printable bytes: a control byte here would act on the terminal.
        if (vt100 < 0x80 && drawn > 0x20 && drawn < 0x7F) set.map[vt100] = char(drawn);
    }
    return set;
}

GlyphBytes EncodeGlyph(uint32_t cp, int columns, const OutputCodeset& output) {
    if (output.codeset == Codeset::kUtf8) return Utf8(cp);
    if (cp >= 0x20 && cp < 0x7F) return columns == 1 ? Bytes({uint8_t(cp)}) : Unknown(columns);
    LineForm line;
    if (columns == 1 && LineFormOf(cp, &line)) return Line(line, output.lines);
    switch (output.codeset) {
    case Codeset::kEucJp:
    case Codeset::kShiftJis: return Japanese(cp, columns, output.codeset);
    case Codeset::kEightBit: return EightBit(cp, columns, output.upper);
    default: return Unknown(columns);
    }
}

}  // namespace zq::term
