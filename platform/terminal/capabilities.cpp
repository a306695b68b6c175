// Terminfo through libtinfo: strings by tigetstr, parameters filled in by tiparm, padding by
// terminfo's rule (xon, pb, pad, npc and the line's speed) into the string itself.
#include "platform/terminal/capabilities.h"

#include <curses.h>
#include <term.h>
#include <termios.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace zq::term {

namespace {

bool Present(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

const char* Capability(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    return Present(s) ? s : nullptr;
}

// What decides the padding of the entry set up last: terminfo's xon (the terminal stops the
// line itself, so nothing needs padding but a mandatory delay), pb (the speed from which delays
// are padded), pad and npc (the pad character, or none), and the line's speed.
struct PaddingRule {
    bool xon = true;
    int fromBaud = 0;
    int baud = 0;
    char pad = '\0';
    bool noPadCharacter = false;
};
PaddingRule g_padding;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr int kLongestDelayMs = 100000;  // longer ones are cut to this

// The pad characters a delay of `tenths` tenths of a millisecond takes at the line's speed
// (ten bits a character), where the rule asks for it.
void AppendDelay(int tenths, bool mandatory, std::string& out) {
    const PaddingRule& r = g_padding;
    const bool wanted = mandatory || (!r.xon && r.fromBaud > 0 && r.baud >= r.fromBaud);
    if (!wanted || r.noPadCharacter) return;  // without a pad character only a sleep would do
    out.append(size_t(int64_t(tenths) * r.baud / 100000), r.pad);
}

// `s` as the terminal gets it: each delay ($<5>, $<2.5*>, $<20/>, "/" for mandatory, "*" per
// line affected, here one) as the padding the rule asks for, or as nothing. This is terminfo's
// rule as tputs keeps it once a screen is set up; without one tputs pads every delay.
void AppendWithPadding(const char* s, std::string& out) {
    for (const char* p = s; *p != '\0'; ++p) {
        if (p[0] != '$' || p[1] != '<') {
            out += *p;
            continue;
        }
        const char* q = p + 2;
        const char* number = q;
        int milliseconds = 0;
        for (; IsDigit(*q); ++q)
            milliseconds = std::min(milliseconds * 10 + (*q - '0'), kLongestDelayMs);
        bool digits = q != number;
        int tenths = milliseconds * 10;
        if (*q == '.') {
            ++q;
            if (IsDigit(*q)) {
                tenths += *q - '0';
                digits = true;
            }
            while (IsDigit(*q)) ++q;  // finer than tenths: not counted
        }
        bool mandatory = false;
        for (; *q == '*' || *q == '/'; ++q) mandatory |= *q == '/';
        if (!digits || *q != '>') {
            out += *p;  // no delay after all: the bytes as they are
            continue;
        }
        AppendDelay(tenths, mandatory, out);
        p = q;
    }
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

// The bits a second of the line on `fd`, from its termios speed; 0 when it is no terminal or
// its speed is none of these.
int LineSpeed(int fd) {
    static constexpr std::pair<speed_t, int> kSpeeds[] = {
        {B300, 300},     {B1200, 1200},   {B2400, 2400},     {B4800, 4800},
        {B9600, 9600},   {B19200, 19200}, {B38400, 38400},   {B57600, 57600},
        {B115200, 115200}, {B230400, 230400},
    };
    termios t{};
    if (fd < 0 || tcgetattr(fd, &t) != 0) return 0;
    const speed_t speed = cfgetospeed(&t);
    for (auto [code, bits] : kSpeeds)
        if (code == speed) return bits;
    return 0;
}

void ReadPaddingRule(int baud) {
    g_padding.xon = tigetflag(const_cast<char*>("xon")) > 0;
    g_padding.fromBaud = std::max(tigetnum(const_cast<char*>("pb")), 0);
    g_padding.baud = baud;
    const char* pad = Capability("pad");
    g_padding.pad = pad != nullptr ? pad[0] : '\0';
    g_padding.noPadCharacter = tigetflag(const_cast<char*>("npc")) > 0;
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
    ReadPaddingRule(LineSpeed(fd));
    ReadEntry(term, caps);
    return caps;
}

bool ReadCapabilitiesOf(const char* term, int baud, Capabilities* caps) {
    *caps = Capabilities{};
    caps->keyFamily = KeyFamilyOf(term);
    if (!SetUpEntry(term, -1)) return false;
    ReadPaddingRule(baud);
    ReadEntry(term, *caps);
    return true;
}

void AppendCursorAddress(const std::string& cursorAddress, int row, int column,
                         std::string& out) {
    if (const char* filled = tiparm(cursorAddress.c_str(), row, column))
        AppendWithPadding(filled, out);
}

}  // namespace zq::term
