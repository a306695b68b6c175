// The one stand-in for a byte that must not reach a terminal as itself, shared by every line
// the program writes to standard output or error: a file's bytes and a user's arguments must not
// retitle, clear or otherwise drive the user's terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zq {

// The bytes every codeset the program reads takes as controls: C0 but TAB, and DEL. They are
// ASCII everywhere and never part of a character.
constexpr bool IsControlByte(uint8_t c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// Appends c's stand-in: \x and two lower-case hex digits, as a C string writes it ("\x1b").
void AppendStandIn(uint8_t c, std::string& out);

// `text` with each control byte as its stand-in and every other byte as it stands. For text in
// the locale's codeset whose characters are known to be whole; term::VisibleText also judges the
// bytes from 80h on by the codeset.
std::string ControlBytesShown(std::string_view text);

}  // namespace zq
