// File names between the locale's codeset, in which the system holds them, and the program's
// characters, in which the keys type them and the screen shows them: the same correspondence the
// key decoder uses for typed characters, both ways.
#pragma once

#include <string>

#include "platform/terminal/key_decoder.h"

namespace zq::term {

// A name in the locale's codeset as the program's characters: UTF-8 and EUC-JP characters as
// their Shift-JIS bytes, Shift-JIS as it is, an 8-bit codeset's bytes as `typed` maps them,
// ASCII as it is. False (`out` untouched) when a byte or character has no counterpart, or when
// the result would not convert back to exactly the same name (two characters sharing one
// Shift-JIS pair), since the file saved under it would then be another one.
bool NameFromLocale(const std::string& name, const TypedCharacters& typed, std::string* out);

// The program's characters as a name in the locale's codeset; false (`out` untouched) when a
// byte, or a double-byte pair, has no character there.
bool NameToLocale(const std::string& name, const TypedCharacters& typed, std::string* out);

}  // namespace zq::term
