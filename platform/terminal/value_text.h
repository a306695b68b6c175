// Configuration values between the file's Shift-JIS and the locale's codeset, character by
// character, for the command line's --get, --list and --set: a value either converts whole or
// not at all, never with stand-ins or question marks that would change it.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/codeset.h"

namespace zq::term {

// Shift-JIS bytes (ASCII, half-width katakana, double-byte pairs) as text in the codeset:
// UTF-8 by code point, EUC-JP by JIS X 0208 position (katakana as 8Eh xx), Shift-JIS as it
// is, an 8-bit codeset by its upper half, ASCII only below 80h. False when a byte or pair is no
// Shift-JIS character (80h, A0h, FDh-FFh, a lead byte without its trail) or the codeset has no
// form for it; `out` then holds no value.
bool ShiftJisToLocale(std::string_view sjis, const LocaleCharacters& locale, std::string* out);

// The reverse: text in the codeset as Shift-JIS. False for bytes that are no well-formed text
// in the codeset and for a character Shift-JIS cannot hold, or holds only as another one (a
// character outside ASCII never becomes an ASCII byte: the yen sign is no backslash).
bool LocaleToShiftJis(std::string_view text, const LocaleCharacters& locale, std::string* out);

}  // namespace zq::term
