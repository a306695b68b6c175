// What terminfo says about the terminal in use: how many colours it has, how it enters and
// leaves its alternate screen and how it draws lines outside UTF-8 (its alternate character
// set). The rest of the machine uses fixed ANSI sequences every terminal of interest (xterm,
// VTE, tmux, the Linux console) understands.
#pragma once

#include <string>

namespace zq::term {

struct Capabilities {
    int colours = 8;
    std::string enterScreen = "\x1b[?1049h";  // smcup, empty when the terminal has none
    std::string leaveScreen = "\x1b[?1049l";  // rmcup
    // The alternate character set: smacs, rmacs and acsc, empty when the terminal has none.
    std::string enterLines = "\x1b(0";
    std::string leaveLines = "\x1b(B";
    std::string linePairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
};

// Reads the terminfo entry of $TERM (the defaults above when there is none). Only the first call
// reads the database; terminfo keeps one entry per process.
Capabilities ReadCapabilities(int fd);

// Removes terminfo delay markers ($<5>, $<2*/>) from a capability string.
std::string WithoutDelays(const std::string& capability);

}  // namespace zq::term
