// Terminal ownership. The state a signal handler needs lives in plain globals, prepared before
// the handlers are installed, because a handler may only call write(), tcsetattr() and unlink().
#include "platform/terminal/tty.h"

#include <errno.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/terminal/text_files.h"

namespace zq::term {

namespace {

struct Restore {
    volatile sig_atomic_t active = 0;
    int fd = -1;
    termios saved{};
    char leave[256] = {};
    size_t leaveLength = 0;
};
Restore g_restore;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
bool g_handlersInstalled = false;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[sizeof kEndingSignals / sizeof kEndingSignals[0]];

// Async-signal-safe: only write() and tcsetattr().
void RestoreNow() {
    if (!g_restore.active) return;
    g_restore.active = 0;
    size_t done = 0;
    while (done < g_restore.leaveLength) {
        ssize_t n = write(g_restore.fd, g_restore.leave + done, g_restore.leaveLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    tcsetattr(g_restore.fd, TCSADRAIN, &g_restore.saved);
}

void OnEndingSignal(int sig) {
    int saved = errno;
    RestoreNow();
    RemoveUnfinishedFiles();  // a save cut short leaves its old file and no temporary
    // Hand the signal on to whatever would have handled it, so the process ends as it would
    // have without us (status, core dump, a sanitizer's report).
    for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
        if (kEndingSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
    errno = saved;
    raise(sig);
}

void OnResize(int) { g_resized = 1; }
void OnContinue(int) { g_continued = 1; }

void InstallHandlers() {
    if (g_handlersInstalled) return;
    g_handlersInstalled = true;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnEndingSignal;
    sa.sa_flags = SA_NODEFER;
    for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
        sigaction(kEndingSignals[i], &sa, &g_previous[i]);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = OnResize;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = OnContinue;
    sigaction(SIGCONT, &sa, nullptr);
    std::atexit(RestoreNow);
}

termios RawFrom(const termios& saved, bool breakChecking) {
    termios t = saved;
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
    if (breakChecking) t.c_lflag |= ISIG;
    else t.c_lflag &= ~tcflag_t(ISIG);
    // With break checking on only Ctrl-C is special: Ctrl-\ and Ctrl-Z stay keys (Ctrl-Z is
    // the editors' cursor-down code).
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

}  // namespace

bool TerminalSize(int fd, int* rows, int* columns) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    *rows = ws.ws_row;
    *columns = ws.ws_col;
    return true;
}

TtyEvents TakeTtyEvents() {
    TtyEvents e;
    e.resized = g_resized != 0;
    e.continued = g_continued != 0;
    g_resized = 0;
    g_continued = 0;
    return e;
}

bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        data += n;
        length -= size_t(n);
    }
    return true;
}

bool Tty::Take(int fd, bool breakChecking, const std::string& enter, const std::string& leave) {
    if (taken_ || g_restore.active || leave.size() >= sizeof g_restore.leave) return false;
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) return false;
    g_restore.fd = fd;
    g_restore.saved = saved;
    std::memcpy(g_restore.leave, leave.data(), leave.size());
    g_restore.leaveLength = leave.size();
    InstallHandlers();
    g_restore.active = 1;
    termios raw = RawFrom(saved, breakChecking);
    tcsetattr(fd, TCSADRAIN, &raw);
    WriteAll(fd, enter.data(), enter.size());
    fd_ = fd;
    breakChecking_ = breakChecking;
    taken_ = true;
    return true;
}

void Tty::GiveBack() {
    if (!taken_) return;
    RestoreNow();
    taken_ = false;
}

void Tty::SetBreakChecking(bool on) {
    breakChecking_ = on;
    if (!taken_) return;
    termios raw = RawFrom(g_restore.saved, on);
    tcsetattr(fd_, TCSADRAIN, &raw);
}

void Tty::Reapply() {
    if (!taken_) return;
    termios raw = RawFrom(g_restore.saved, breakChecking_);
    tcsetattr(fd_, TCSADRAIN, &raw);
}

}  // namespace zq::term
