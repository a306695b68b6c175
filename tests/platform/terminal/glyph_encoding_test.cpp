// Glyphs as bytes of each codeset: what each kind of glyph becomes, lines through the alternate
// character set or ASCII, and EUC-JP pairs against the C library's EUC-JP converter.
#include "platform/terminal/glyph_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "platform/terminal/shift_jis.h"
#include "tests/platform/terminal/output_settings.h"

namespace zq::term {
namespace {

// An acsc string is read as pairs, the VT100 shape letter first and then the byte that draws it.
// Here each letter maps to itself, and the pair 00 gives the full block a byte.
const std::string kLinuxAcsc = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// Settings for one case. With alternate false, lines stays as default-constructed, so line glyphs
// have to fall back to ASCII. The upper half is filled for the 8-bit codeset alone, as Latin-1.
OutputCodeset Output(Codeset codeset, bool alternate = true) {
    OutputCodeset o;
    o.codeset = codeset;
    if (alternate) o.lines = MakeAlternateCharset("\x1b(0", "\x1b(B", kXtermAcsc);
    if (codeset == Codeset::kEightBit) o.upper = Latin1UpperHalf();
    return o;
}

// Bytes as hex, so that a failed comparison prints readably: C6 FC becomes "C6 FC " with a
// trailing space. The cast to uint8_t matters where char is signed: C6 would otherwise widen to
// FFFFFFC6 and be cut to fit h, which holds two digits, a space and the NUL.
std::string Hex(const std::string& bytes) {
    std::string s;
    for (char c : bytes) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X ", uint8_t(c));
        s += h;
    }
    return s;
}

TEST(GlyphEncoding, EachGlyphInEachCodeset) {
    const Codeset utf8 = Codeset::kUtf8, euc = Codeset::kEucJp, sjis = Codeset::kShiftJis,
                  latin = Codeset::kEightBit, ascii = Codeset::kAscii;
    struct {
        const char* what;
        Codeset codeset;
        bool alternate;  // the terminal has an alternate character set
        uint32_t cp;
        // Columns the glyph takes on the screen, not its byte count: half-width katakana in EUC-JP
        // is two bytes in one column. A glyph with no form in the codeset gives one question mark
        // per column, which keeps the rest of the row in place.
        int columns;
        std::string bytes;
        bool inAlternate;
    } cases[] = {
        {"UTF-8 as it is", utf8, true, 0x65E5, 2, "\xe6\x97\xa5", false},
        {"UTF-8 lines stay glyphs", utf8, true, 0x2500, 1, "\xe2\x94\x80", false},
        {"ASCII everywhere", ascii, true, 'A', 1, "A", false},
        {"kanji in EUC-JP", euc, true, 0x65E5, 2, "\xc6\xfc", false},
        {"kanji in Shift-JIS", sjis, true, 0x65E5, 2, "\x93\xfa", false},
        {"kanji in Latin-1", latin, true, 0x65E5, 2, "??", false},
        {"kanji in ASCII", ascii, true, 0x65E5, 2, "??", false},
        {"Greek alpha, a JIS X 0208 pair", euc, true, 0x0391, 2, "\xa6\xa1", false},
        {"row 13 circled one: no EUC-JP pair", euc, true, 0x2460, 2, "??", false},
        {"row 13 circled one in Shift-JIS", sjis, true, 0x2460, 2, "\x87\x40", false},
        {"extension-row kanji: no EUC-JP pair", euc, true, 0x7E8A, 2, "??", false},
        {"half-width katakana in EUC-JP", euc, true, 0xFF71, 1, "\x8e\xb1", false},
        {"half-width katakana in Shift-JIS", sjis, true, 0xFF71, 1, "\xb1", false},
        {"half-width katakana in Latin-1", latin, true, 0xFF71, 1, "?", false},
        {"e acute in Latin-1", latin, true, 0x00E9, 1, "\xe9", false},
        {"e acute in ASCII", ascii, true, 0x00E9, 1, "?", false},
        {"e acute in EUC-JP, one column", euc, true, 0x00E9, 1, "?", false},
        {"middle dot stand-in in Shift-JIS", sjis, true, 0x00B7, 1, "?", false},
        {"no Latin-1 C1 byte for U+0085", latin, true, 0x0085, 1, "?", false},
        {"a wide glyph never one byte", latin, true, 0x00E9, 2, "??", false},
        // Lines: the VT100 shape by the directions joined, whatever the weight or doubling.
        {"light horizontal", euc, true, 0x2500, 1, "q", true},
        {"light vertical", latin, true, 0x2502, 1, "x", true},
        {"down and right", ascii, true, 0x250C, 1, "l", true},
        {"double down and left", sjis, true, 0x2557, 1, "k", true},
        {"double up and right", latin, true, 0x255A, 1, "m", true},
        {"up single and left double", latin, true, 0x255B, 1, "j", true},
        {"vertical and right", latin, true, 0x251C, 1, "t", true},
        {"double vertical and left", latin, true, 0x2563, 1, "u", true},
        {"up and horizontal", latin, true, 0x2534, 1, "v", true},
        {"down and horizontal", latin, true, 0x252C, 1, "w", true},
        {"double cross", latin, true, 0x256C, 1, "n", true},
        {"heavy horizontal", latin, true, 0x2501, 1, "q", true},
        {"medium shade", latin, true, 0x2592, 1, "a", true},
        {"full block: xterm's acsc has none", latin, true, 0x2588, 1, "#", false},
        {"upper half block", latin, true, 0x2580, 1, "-", false},
        // Without an alternate set: ASCII.
        {"horizontal as ASCII", ascii, false, 0x2550, 1, "-", false},
        {"vertical as ASCII", euc, false, 0x2551, 1, "|", false},
        {"corner as ASCII", latin, false, 0x2510, 1, "+", false},
        {"shade as ASCII", ascii, false, 0x2591, 1, "#", false},
    };
    for (const auto& c : cases) {
        GlyphBytes g = EncodeGlyph(c.cp, c.columns, Output(c.codeset, c.alternate));
        std::string got(g.bytes, g.length);
        EXPECT_EQ(Hex(got), Hex(c.bytes)) << c.what;
        EXPECT_EQ(g.alternate, c.inAlternate) << c.what;
    }
}

TEST(GlyphEncoding, AlternateCharsetFromTerminfo) {
    // The map is indexed by the VT100 shape letter and holds the byte to send, with 0 for a shape
    // the terminal can't draw.
    AlternateCharset linux = MakeAlternateCharset("\x0e", "\x0f", kLinuxAcsc);
    EXPECT_EQ(linux.map['0'], '0') << "the Linux console has a full block";
    EXPECT_EQ(linux.map['q'], 'q');
    // Built without an alternate set, so that the Linux one assigned next is the only source of
    // line shapes. U+2588 then comes out as 0, where the xterm set in the test above gives #.
    OutputCodeset o = Output(Codeset::kAscii, false);
    o.lines = linux;
    EXPECT_EQ(std::string(EncodeGlyph(0x2588, 1, o).bytes), "0");
    // An acsc that draws a line with another byte, and one that names a control byte, which
    // is never sent.
    AlternateCharset mapped = MakeAlternateCharset("\x1b(0", "\x1b(B", "qQx\x01");
    EXPECT_EQ(mapped.map['q'], 'Q');
    EXPECT_EQ(mapped.map['x'], 0);
    // No way in or no way out: no alternate set at all.
    EXPECT_EQ(MakeAlternateCharset("", "\x1b(B", kXtermAcsc).map['q'], 0);
    EXPECT_EQ(MakeAlternateCharset("\x1b(0", "", kXtermAcsc).map['q'], 0);
}

// Every pair the DOS/V display can show, in EUC-JP: either a pair the system's EUC-JP converter
// reads as a character, or "??" for a character that EUC-JP has no two-byte form of.
TEST(GlyphEncoding, EucJpPairsAreWhatTheEucJpConverterReads) {
    // Owns both converters, so they are closed even when an ASSERT below returns early. A failed
    // iconv_open gives iconv_t(-1), which must not reach iconv_close.
    struct Converters {
        iconv_t fromEuc = iconv_open("UTF-32LE", "EUC-JP");
        iconv_t toEuc = iconv_open("EUC-JP", "UTF-32LE");
        ~Converters() {
            for (iconv_t cd : {fromEuc, toEuc})
                if (cd != iconv_t(-1)) iconv_close(cd);
        }
    } converters;
    iconv_t fromEuc = converters.fromEuc, toEuc = converters.toEuc;
    ASSERT_NE(fromEuc, iconv_t(-1));
    ASSERT_NE(toEuc, iconv_t(-1));
    // Converts a single character and returns its bytes, or an empty string if iconv fails or
    // leaves input unread. The input is taken by value because iconv wants a pointer to non-const
    // char.
    auto convert = [](iconv_t cd, std::string in) {
        char out[16];
        char* ip = in.data();
        char* op = out;
        size_t il = in.size(), ol = sizeof out;
        // Puts the converter back in its initial state, so that a failed conversion can't affect
        // the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0) return std::string();
        // iconv lowers ol by what it writes: two bytes of output leave 14 of 16, and the length is
        // 16 - 14 = 2.
        return std::string(out, sizeof out - ol);
    };
    const OutputCodeset euc = Output(Codeset::kEucJp);
    int pairs = 0, unknown = 0;
    // The ranges also take in byte combinations that are no character; those decode to 0 and are
    // skipped.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            uint32_t cp = DecodeSjisPair(uint8_t(lead), uint8_t(trail));
            if (cp == 0) continue;
            GlyphBytes g = EncodeGlyph(cp, 2, euc);
            std::string got(g.bytes, g.length);
            // Lowest byte first, as UTF-32LE asks: U+65E5 becomes E5 65 00 00.
            std::string utf32 = {char(cp), char(cp >> 8), char(cp >> 16), char(cp >> 24)};
            std::string iconvs = convert(toEuc, utf32);
            // Size alone isn't enough: half-width katakana is also two bytes, but starts with 8E,
            // below A1. The three-byte forms, which start with 8F, fail the size test.
            bool twoByte = iconvs.size() == 2 && uint8_t(iconvs[0]) >= 0xA1;
            SCOPED_TRACE(Hex({char(lead), char(trail)}) + "-> " + Hex(got));
            if (got == "??") {
                ++unknown;
                EXPECT_FALSE(twoByte) << "EUC-JP has " << Hex(iconvs);
            } else {
                ++pairs;
                ASSERT_EQ(got.size(), 2u);
                EXPECT_NE(convert(fromEuc, got), "") << "not a character of EUC-JP";
            }
        }
    }
    // The count is of Shift-JIS pairs, so a character that two pairs decode to counts twice.
    EXPECT_GT(pairs, 6800);  // JIS X 0208 has 6,879 characters
    EXPECT_GT(unknown, 0);
}

}  // namespace
}  // namespace zq::term
