// Terminfo through libtinfo.
#include "platform/terminal/capabilities.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace zq::term {

namespace {

bool Present(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

// The capability's string without its delays, or `otherwise` when the entry lacks it.
std::string StringOr(const char* name, const std::string& otherwise) {
    const char* s = tigetstr(const_cast<char*>(name));
    return Present(s) ? WithoutDelays(s) : otherwise;
}

}  // namespace

std::string WithoutDelays(const std::string& capability) {
    std::string out;
    for (size_t i = 0; i < capability.size(); ++i) {
        if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
            size_t close = capability.find('>', i);
            if (close != std::string::npos) {
                i = close;
                continue;
            }
        }
        out += capability[i];
    }
    return out;
}

Capabilities ReadCapabilities(int fd) {
    static bool read = false;
    static Capabilities caps;
    if (read) return caps;
    read = true;
    // Without TERM, terminfo would pick its "unknown" entry, which cannot address the cursor;
    // a program started that way (by a test, a service) keeps the defaults instead.
    const char* term = std::getenv("TERM");
    int error = 0;
    if (term == nullptr || *term == '\0' || setupterm(nullptr, fd, &error) != OK) return caps;
    int colours = tigetnum(const_cast<char*>("colors"));
    caps.colours = colours > 0 ? colours : 0;
    caps.cursorAddressing = Present(tigetstr(const_cast<char*>("cup")));
    caps.enterScreen = StringOr("smcup", "");
    caps.leaveScreen = StringOr("rmcup", "");
    caps.clearScreen = StringOr("clear", caps.clearScreen);
    caps.normal = StringOr("sgr0", caps.normal);
    caps.reverse = StringOr("rev", caps.reverse);
    caps.bold = StringOr("bold", "");
    caps.enterLines = StringOr("smacs", "");
    caps.leaveLines = StringOr("rmacs", "");
    caps.enableLines = StringOr("enacs", "");
    const char* acsc = tigetstr(const_cast<char*>("acsc"));
    caps.linePairs = Present(acsc) ? acsc : "";
    return caps;
}

}  // namespace zq::term
