// What terminfo says about the terminal in use: how many colours it has, whether it can move the
// cursor at all, how it enters and leaves its alternate screen, how it clears, its own sequences
// for the attributes a terminal without colours has, and how it draws lines outside UTF-8 (its
// alternate character set). The rest of the machine uses fixed ANSI sequences every terminal of
// interest (xterm, VTE, tmux, rxvt, the Linux console, VT100 and VT220) understands.
#pragma once

#include <string>

namespace zq::term {

struct Capabilities {
    int colours = 8;                // terminfo "colors"; 0 when the entry has none
    bool cursorAddressing = true;   // cup: without it no full screen can be drawn
    std::string enterScreen = "\x1b[?1049h";  // smcup, empty when the terminal has none
    std::string leaveScreen = "\x1b[?1049l";  // rmcup
    std::string clearScreen = "\x1b[H\x1b[2J";  // clear: the screen blank, the cursor top-left
    // sgr0, rev and bold. The first two fall back to their ANSI forms; bold is empty when the
    // entry has none.
    std::string normal = "\x1b[0m", reverse = "\x1b[7m", bold = "\x1b[1m";
    // The alternate character set: smacs, rmacs and acsc, empty when the terminal has none.
    std::string enterLines = "\x1b(0";
    std::string leaveLines = "\x1b(B";
    std::string linePairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    // enacs: what makes smacs work at all on terminals that switch to the line set by SO (it
    // puts the line set into G1 first); empty when the terminal needs nothing.
    std::string enableLines;
};

// Reads the terminfo entry of $TERM. An unset or empty TERM, or one without an entry, gives the
// xterm-like defaults above. Only the first call reads the database; terminfo keeps one entry
// per process.
Capabilities ReadCapabilities(int fd);

// Removes terminfo delay markers ($<5>, $<2*/>) from a capability string.
std::string WithoutDelays(const std::string& capability);

}  // namespace zq::term
