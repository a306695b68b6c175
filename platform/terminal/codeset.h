// The locale's codeset, which is the terminal's: which bytes are characters and which character
// each is. Found in one place, for the display kind, the bytes the screen is drawn in, the keys
// and the lines on standard output and error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zq::term {

enum class Codeset : uint8_t {
    kUtf8,
    kEucJp,     // JIS X 0208 in pairs of A1h-FEh, half-width katakana as 8Eh xx
    kShiftJis,  // the program's own character set
    kEightBit,  // one byte a character: ISO-8859-x and such
    kAscii,     // C, POSIX: no byte from 80h on is a character
};

// The code point of each byte 80h-FFh (indexed by byte - 80h) in an 8-bit codeset, 0 for bytes
// that are no character. 80h-9Fh are always 0: in ISO-8859 they are C1 controls, and a terminal
// taking them as such would be driven by them.
using UpperHalf = std::array<uint32_t, 128>;

struct LocaleCharacters {
    Codeset codeset = Codeset::kAscii;
    UpperHalf upper{};  // filled for kEightBit only
};

// The kind of a codeset by the name nl_langinfo(CODESET) gives it ("UTF-8", "EUC-JP",
// "SHIFT_JIS", "ANSI_X3.4-1968", "ISO-8859-1" ...). Case, '-' and '_' do not matter.
Codeset CodesetNamed(const char* name);

// The characters of the locale the environment names for LC_CTYPE, as setlocale(LC_CTYPE, "")
// finds it; the process's own locale is put back afterwards. A locale the system does not have
// counts as UTF-8 when the variable that names it (LC_ALL, LC_CTYPE or LANG, the first one set)
// says UTF-8, else as ASCII, which is what the C library falls back to.
LocaleCharacters ReadLocaleCharacters();

// What a byte starts in well-formed UTF-8: the length of the character (0 for a byte that starts
// none: a continuation byte, C0h, C1h, F5h-FFh) and the range its second byte must lie in, which
// rules out overlong forms, surrogates and code points past U+10FFFF. Later bytes are plain
// continuation bytes (80h-BFh).
struct Utf8Lead {
    size_t length;
    uint8_t low, high;
};
Utf8Lead Utf8LeadOf(uint8_t b);

}  // namespace zq::term
