// Text for standard output or error with every byte that could act on a terminal made visible. The
// configuration reader's error lines echo bytes of a file and names from the command line, which
// must not retitle, clear or otherwise drive the user's terminal.
#pragma once

#include <cstddef>
#include <string>

#include "platform/terminal/codeset.h"

namespace zq::term {

// `text` with each byte that is no printable text shown as a stand-in, \x and two lower-case hex
// digits, as a C string writes it: in every codeset the C0 controls but TAB, and DEL; in UTF-8
// also the C1 controls U+0080-U+009F (both bytes of each) and every byte that is no part of a
// well-formed character (raw 80h-9Fh are C1 controls to a terminal that takes 8-bit controls);
// in an 8-bit codeset the C1 controls 80h-9Fh; in ASCII every byte from 80h on. Everything else
// stays as it is, a backslash included: the Japanese codesets keep every byte from 80h on.
std::string VisibleText(const char* text, size_t length, Codeset codeset);

}  // namespace zq::term
