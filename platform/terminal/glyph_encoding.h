// The bytes of each glyph in the terminal's codeset: UTF-8, EUC-JP, Shift-JIS, an 8-bit set or
// ASCII, with line characters through the terminal's alternate character set wherever the
// codeset has no one-column line characters of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/codeset.h"

namespace zq::term {

// A VT100's line-drawing set as terminfo describes the terminal's (smacs, rmacs, acsc): `enter`
// switches to it, `leave` back, and `map` gives the byte the terminal draws each VT100
// character with (0 where acsc has none, and all 0 without smacs and rmacs).
struct AlternateCharset {
    std::string enter, leave;
    std::array<char, 128> map{};
};
AlternateCharset MakeAlternateCharset(const std::string& enter, const std::string& leave,
                                      const std::string& acsc);

// What the screen writer needs to know about the terminal's codeset.
struct OutputCodeset {
    Codeset codeset = Codeset::kUtf8;
    UpperHalf upper{};       // kEightBit: the characters it can show from A0h on
    AlternateCharset lines;  // used in every codeset but UTF-8
    // Lines go out as UTF-8 glyphs, which a terminal may draw one column wide or two (so asking
    // it how wide is worth it); in every other codeset they are one column by construction.
    bool LinesAsUtf8() const { return codeset == Codeset::kUtf8; }
    // Every double-byte glyph takes both of its cells: a terminal in a Japanese codeset draws
    // each pair two columns wide, and elsewhere a pair goes out as "??".
    bool PairsFillTwoColumns() const { return codeset != Codeset::kUtf8; }
};

struct GlyphBytes {
    char bytes[4] = {};
    uint8_t length = 0;
    bool alternate = false;  // to go out while the alternate character set is on
    // A pair the terminal may draw narrower than counted: the codeset's own tables take some
    // full-width forms of code page 932 for their narrow twins (EUC-JP A2CCh is U+00AC, not
    // U+FFE2), and a terminal that goes through Unicode draws them one column wide.
    bool widthUnsure = false;
};

// The bytes of a glyph (never a control character) that the writer counts `columns` (1 or 2)
// terminal columns wide. UTF-8: its UTF-8 form. Other codesets: its form in the codeset where
// that form takes exactly that many columns (EUC-JP JIS X 0208 pairs and half-width katakana,
// Shift-JIS pairs and katakana, an 8-bit set's characters, ASCII); lines and blocks through
// the alternate character set, else as ASCII + - | #; anything else '?' in each column. No
// byte of an 8-bit codeset is ever a C1 control, and in ASCII none is above 7Fh.
GlyphBytes EncodeGlyph(uint32_t cp, int columns, const OutputCodeset& output);

}  // namespace zq::term
