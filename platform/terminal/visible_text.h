// Text for standard output with every byte that could act on a terminal made visible. The
// configuration reader's error lines echo bytes of a file and names from the command line, which
// must not retitle, clear or otherwise drive the user's terminal.
#pragma once

#include <cstddef>
#include <string>

namespace zq::term {

// What the locale's characters are made of, as far as showing bytes safely goes.
enum class Codeset {
    kUtf8,   // UTF-8
    kAscii,  // the C and POSIX locales: no byte from 80h on is a character
    kOther,  // a locale whose 8-bit or multibyte characters may use any byte from 80h on
};

// `text` with each byte that is no printable text shown as a stand-in, \x and two lower-case hex
// digits, as a C string writes it: in every codeset the C0 controls but TAB, and DEL; in UTF-8
// also the C1 controls U+0080-U+009F (both bytes of each) and every byte that is no part of a
// well-formed character (raw 80h-9Fh are C1 controls to a terminal that takes 8-bit controls);
// in ASCII every byte from 80h on. Everything else stays as it is, a backslash included.
std::string VisibleText(const char* text, size_t length, Codeset codeset);

// The codeset of the locale the environment names (LC_ALL, LC_CTYPE, LANG). A locale the system
// does not have counts as UTF-8 when its name says so, else as ASCII. The process's own locale
// is left as it was.
Codeset LocaleCodeset();

}  // namespace zq::term
