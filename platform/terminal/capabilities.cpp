// Terminfo through libtinfo.
#include "platform/terminal/capabilities.h"

#include <curses.h>
#include <term.h>

namespace zq::term {

namespace {

bool Present(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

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
    int error = 0;
    if (setupterm(nullptr, fd, &error) != OK) return caps;
    int colours = tigetnum(const_cast<char*>("colors"));
    caps.colours = colours > 0 ? colours : 8;
    const char* smcup = tigetstr(const_cast<char*>("smcup"));
    const char* rmcup = tigetstr(const_cast<char*>("rmcup"));
    caps.enterScreen = Present(smcup) ? WithoutDelays(smcup) : "";
    caps.leaveScreen = Present(rmcup) ? WithoutDelays(rmcup) : "";
    const char* smacs = tigetstr(const_cast<char*>("smacs"));
    const char* rmacs = tigetstr(const_cast<char*>("rmacs"));
    const char* acsc = tigetstr(const_cast<char*>("acsc"));
    caps.enterLines = Present(smacs) ? WithoutDelays(smacs) : "";
    caps.leaveLines = Present(rmacs) ? WithoutDelays(rmacs) : "";
    caps.linePairs = Present(acsc) ? acsc : "";
    return caps;
}

}  // namespace zq::term
