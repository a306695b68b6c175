// Terminfo through libtinfo: strings by tigetstr, parameters filled in by tiparm, padding by
// tputs into a string.
#include "platform/terminal/capabilities.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace zq::term {

namespace {

bool Present(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

const char* Capability(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    return Present(s) ? s : nullptr;
}

// tputs hands its bytes to a function of one int; this is where that function puts them.
std::string* g_padded = nullptr;
int AppendPadded(int c) {
    g_padded->push_back(char(c));
    return c;
}

// `s` as the terminal gets it: its delays as padding where the entry and the line's speed ask
// for it, and nothing where they do not.
void AppendWithPadding(const char* s, std::string& out) {
    g_padded = &out;
    tputs(s, 1, AppendPadded);
    g_padded = nullptr;
}

std::string Padded(const char* s) {
    std::string out;
    AppendWithPadding(s, out);
    return out;
}

// The capability with its padding, or `otherwise` when the entry lacks it.
std::string StringOr(const char* name, const std::string& otherwise) {
    const char* s = Capability(name);
    return s != nullptr ? Padded(s) : otherwise;
}
std::string Raw(const char* name) {
    const char* s = Capability(name);
    return s != nullptr ? s : "";
}

// Whether cup fills in as CSI row;column H, which the writer makes itself (and more cheaply).
bool IsAnsiCursorAddress(const std::string& cup) {
    for (auto [row, column] : {std::pair{0, 0}, {11, 22}, {99, 199}}) {
        const std::string ansi =
            "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
        const char* filled = tiparm(cup.c_str(), row, column);
        if (filled == nullptr || ansi != filled) return false;
    }
    return true;
}

// The SGR form of ANSI colour n, from base 30 (foreground) or 40 (background).
std::string Sgr(int base, int n) {
    return "\x1b[" + std::to_string(n < 8 ? base + n : base + 60 + n - 8) + "m";
}

// setaf or setab filled in for the ANSI colours 0 to count-1 and padded; the SGR form where the
// entry has none.
std::vector<std::string> ColourStrings(const char* name, int count, int base) {
    const char* cap = Capability(name);
    std::vector<std::string> strings;
    for (int n = 0; n < count; ++n) {
        const char* filled = cap != nullptr ? tiparm(cap, n) : nullptr;
        strings.push_back(filled != nullptr ? Padded(filled) : Sgr(base, n));
    }
    return strings;
}

bool AllSgr(const std::vector<std::string>& strings, int base) {
    for (size_t n = 0; n < strings.size(); ++n)
        if (strings[n] != Sgr(base, int(n))) return false;
    return true;
}

void ReadKeys(const char* term, Capabilities& caps) {
    caps.keyFamily = KeyFamilyOfEntry(Raw("kLFT"), Raw("kDC"), term);
    caps.keys.clear();
    for (const TerminfoKey& k : TerminfoKeys(caps.keyFamily))
        if (const char* s = Capability(k.name)) caps.keys.push_back({s, k.event});
}

// From the entry set up just now.
void ReadEntry(const char* term, Capabilities& caps) {
    int colours = tigetnum(const_cast<char*>("colors"));
    caps.colours = colours > 0 ? colours : 0;
    const std::string cup = Raw("cup");
    caps.cursorAddressing = !cup.empty();
    caps.cursorAddress = cup.empty() || IsAnsiCursorAddress(cup) ? "" : cup;
    caps.hideCursor = StringOr("civis", caps.hideCursor);
    caps.showCursor = StringOr("cnorm", caps.showCursor);
    caps.autowrapOff = StringOr("rmam", caps.autowrapOff);
    caps.autowrapOn = StringOr("smam", caps.autowrapOn);
    caps.enterScreen = StringOr("smcup", "");
    caps.leaveScreen = StringOr("rmcup", "");
    caps.clearScreen = StringOr("clear", caps.clearScreen);
    caps.positionRequest = StringOr("u7", caps.positionRequest);
    caps.normal = StringOr("sgr0", caps.normal);
    caps.reverse = StringOr("rev", caps.reverse);
    caps.bold = StringOr("bold", "");
    const int ansiColours = caps.colours >= 16 ? 16 : caps.colours >= 8 ? 8 : 0;
    std::vector<std::string> fg = ColourStrings("setaf", ansiColours, 30);
    std::vector<std::string> bg = ColourStrings("setab", ansiColours, 40);
    const bool sgr = AllSgr(fg, 30) && AllSgr(bg, 40);
    caps.foreground = sgr ? std::vector<std::string>{} : fg;
    caps.background = sgr ? std::vector<std::string>{} : bg;
    caps.enterLines = StringOr("smacs", "");
    caps.leaveLines = StringOr("rmacs", "");
    caps.enableLines = StringOr("enacs", "");
    caps.linePairs = Raw("acsc");
    ReadKeys(term, caps);
}

// A fresh entry replaces the one set up before, which is freed.
bool SetUpEntry(const char* term, int fd) {
    if (cur_term != nullptr) del_curterm(cur_term);
    int error = 0;
    return setupterm(const_cast<char*>(term), fd, &error) == OK;
}

}  // namespace

Capabilities ReadCapabilities(int fd) {
    static bool read = false;
    static Capabilities caps;
    if (read) return caps;
    read = true;
    // Without TERM, terminfo would pick its "unknown" entry, which cannot address the cursor;
    // a program started that way (by a test, a service) keeps the defaults instead.
    const char* term = std::getenv("TERM");
    caps.keyFamily = KeyFamilyOf(term);
    if (term == nullptr || *term == '\0' || !SetUpEntry(term, fd)) return caps;
    ReadEntry(term, caps);
    return caps;
}

bool ReadCapabilitiesOf(const char* term, Capabilities* caps) {
    *caps = Capabilities{};
    caps->keyFamily = KeyFamilyOf(term);
    if (!SetUpEntry(term, -1)) return false;
    ReadEntry(term, *caps);
    return true;
}

void AppendCursorAddress(const std::string& cursorAddress, int row, int column,
                         std::string& out) {
    if (const char* filled = tiparm(cursorAddress.c_str(), row, column))
        AppendWithPadding(filled, out);
}

}  // namespace zq::term
