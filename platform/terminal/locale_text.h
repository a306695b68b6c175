// Text between the program's characters and the locale's codeset, both ways, for configuration
// values on the command line and for file names: one correspondence, character by character. A
// text converts whole or not at all, never with stand-ins or question marks that would change it.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/codeset.h"
#include "platform/terminal/key_decoder.h"

namespace zq::term {

// What every conversion here shares. The program's side is Shift-JIS (ASCII, half-width
// katakana, double-byte pairs) except for the bytes from 80h on in an 8-bit codeset, where the
// caller says what they are. The locale's side is UTF-8 by code point, EUC-JP by JIS X 0208
// position (katakana as 8Eh xx), Shift-JIS as it is, an 8-bit codeset byte by byte, ASCII only
// below 80h. A byte or pair that is no character on its side (80h, A0h, FDh-FFh, a lead byte
// without its trail, malformed UTF-8, JIS X 0212 in EUC-JP) or has no form on the other gives
// false, and `out` is left untouched. A character outside ASCII never becomes an ASCII byte:
// the yen sign is no backslash.

// Values: the file's Shift-JIS, an 8-bit codeset's characters by their code points. A character
// Shift-JIS reads as another but holds at the same JIS position (U+301C as the pair 8160h,
// which reads as U+FF5E; U+2212, U+00A2 ...) takes that pair: it is the same character to the
// filer.
bool ShiftJisToLocale(std::string_view sjis, const LocaleCharacters& locale, std::string* out);
bool LocaleToShiftJis(std::string_view text, const LocaleCharacters& locale, std::string* out);

// The file's Shift-JIS for a message line: each character as ShiftJisToLocale converts it, a
// control byte and the bytes of a character that does not convert (one byte where none starts)
// as their \xHH stand-ins. Never fails.
std::string ShiftJisShown(std::string_view sjis, const LocaleCharacters& locale);

// File names: the program's characters as the keys type them (`typed`, whose 8-bit map gives
// the display's byte for each of the codeset's bytes). A name from the system converts only when
// the result converts back to exactly the same name, since the file saved under it would
// otherwise be another one: U+301C does not convert, where a value would.
bool NameFromLocale(const std::string& name, const TypedCharacters& typed, std::string* out);
bool NameToLocale(const std::string& name, const TypedCharacters& typed, std::string* out);

}  // namespace zq::term
