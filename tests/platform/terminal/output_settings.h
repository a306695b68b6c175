// Terminal settings the terminal machine's tests play: ISO-8859-1's upper half as the characters
// an 8-bit codeset holds from A0h on, and xterm's line-drawing pairs as terminfo's acsc gives them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/codeset.h"

namespace zq::term {

inline const std::string kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// ISO-8859-1: every byte from A0h on is the character of the same number.
inline UpperHalf Latin1UpperHalf() {
    UpperHalf upper{};
    for (uint32_t b = 0xA0; b <= 0xFF; ++b) upper[b - 0x80] = b;
    return upper;
}

}  // namespace zq::term
