// What terminfo says about the terminal in use, and the terminal's own strings for everything
// the machine sends besides glyphs: how many colours it has and how it sets them, whether and how
// it moves the cursor, hides and shows it, turns autowrap off and on, enters and leaves its
// alternate screen, clears, shows the attributes a terminal without colours has, and draws lines
// outside UTF-8 (its alternate character set); which strings its keys send and which key family
// it belongs to. Strings come with their padding as the entry asks for it (terminfo's rule for
// delays, by the line's speed). What an entry lacks falls back to the ANSI sequences xterm, VTE,
// tmux, rxvt, the Linux console, VT100 and VT220 all understand.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/key_table.h"

namespace zq::term {

struct Capabilities {
    int colours = 8;                // terminfo "colors"; 0 when the entry has none
    bool cursorAddressing = true;   // cup: without it no full screen can be drawn
    // cup as the entry has it, its parameters not yet filled in; empty when it is the ANSI form
    // (CSI row;column H, which the writer makes itself) or the entry has none.
    std::string cursorAddress;
    std::string hideCursor = "\x1b[?25l", showCursor = "\x1b[?25h";  // civis, cnorm
    std::string autowrapOff = "\x1b[?7l", autowrapOn = "\x1b[?7h";   // rmam, smam
    std::string enterScreen = "\x1b[?1049h";  // smcup, empty when the terminal has none
    std::string leaveScreen = "\x1b[?1049l";  // rmcup
    std::string clearScreen = "\x1b[H\x1b[2J";  // clear: the screen blank, the cursor top-left
    std::string positionRequest = "\x1b[6n";    // u7: asks where the cursor is
    // sgr0, rev and bold. The first two fall back to their ANSI forms; bold is empty when the
    // entry has none.
    std::string normal = "\x1b[0m", reverse = "\x1b[7m", bold = "\x1b[1m";
    // setaf and setab for the colours 0-7 (0-15 with 16 colours or more), in ANSI order; empty
    // when the entry's are the ANSI SGR forms (30-37, 90-97, 40-47, 100-107), which the writer
    // makes itself, or it has none.
    std::vector<std::string> foreground, background;
    // The alternate character set: smacs, rmacs and acsc, empty when the terminal has none.
    std::string enterLines = "\x1b(0";
    std::string leaveLines = "\x1b(B";
    std::string linePairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    // enacs: what makes smacs work at all on terminals that switch to the line set by SO (it
    // puts the line set into G1 first); empty when the terminal needs nothing.
    std::string enableLines;
    // The entry's key strings (TerminfoKeys), and the family its keys belong to; without an
    // entry, no strings and the family by TERM's name.
    KeyFamily keyFamily = KeyFamily::kCommon;
    std::vector<KeyString> keys;
};

// Reads the terminfo entry of $TERM for the terminal on `fd`. An unset or empty TERM, or one
// without an entry, gives the xterm-like defaults above. Only the first call reads the database;
// later ones give the same. The entry stays set up for AppendCursorAddress.
Capabilities ReadCapabilities(int fd);
// The same for the entry `term` on a line of `baud` bits a second (0: no line, so no padding
// that goes by the speed), read afresh; it replaces the entry set up before, and the speed stays
// for AppendCursorAddress. False when there is no such entry.
bool ReadCapabilitiesOf(const char* term, int baud, Capabilities* caps);

// Appends `cursorAddress` (a cup string) for `row` and `column` (from 0), filled in by tiparm,
// with the padding the entry set up last asks for.
void AppendCursorAddress(const std::string& cursorAddress, int row, int column, std::string& out);

}  // namespace zq::term
