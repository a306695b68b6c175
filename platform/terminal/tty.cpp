// Terminal ownership. The state a signal handler needs lives in plain globals, prepared before
// the handlers are installed, because a handler may only call async-signal-safe functions
// (write(), tcsetattr(), unlink(), sigaction(), raise()).
#include "platform/terminal/tty.h"

#include <errno.h>
#include <fcntl.h>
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
int g_eventPipe[2] = {-1, -1};  // read end, write end; both non-blocking
bool g_handlersInstalled = false;

// The signals whose default action ends the process (the real-time ones besides): each gives
// the terminal back first.
constexpr int kEndingSignals[] = {
    SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,
    SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGTRAP, SIGSYS,
    SIGPIPE, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// What each signal did before the handler was installed, by signal number.
struct sigaction g_previous[NSIG];
struct sigaction g_stopAction;

// Async-signal-safe. A full pipe already holds a wake-up, so a failed write loses nothing.
void NoteEvent() {
    int saved = errno;
    if (g_eventPipe[1] >= 0) (void)!write(g_eventPipe[1], "", 1);
    errno = saved;
}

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
    if (sig > 0 && sig < NSIG) sigaction(sig, &g_previous[sig], nullptr);
    errno = saved;
    raise(sig);
}

// The parent of process `pid`, from /proc/PID/stat ("PID (NAME) STATE PPID ..."), or -1.
// Async-signal-safe: only open(), read() and close(), and no allocation.
pid_t ParentOf(pid_t pid) {
    char path[32] = "/proc/";
    char digits[16];
    int n = 0;
    for (pid_t p = pid; p > 0 && n < 15; p /= 10) digits[n++] = char('0' + p % 10);
    size_t at = 6;
    while (n > 0) path[at++] = digits[--n];
    std::memcpy(path + at, "/stat", 6);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char stat[512];
    const ssize_t got = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (got <= 0) return -1;
    // The name may hold anything, a ')' too: the state and the parent follow the last one.
    ssize_t i = got - 1;
    while (i > 0 && stat[i] != ')') --i;
    if (i <= 0 || i + 4 >= got) return -1;
    pid_t parent = 0;
    for (i += 4; i < got && stat[i] >= '0' && stat[i] <= '9'; ++i) parent = parent * 10 + (stat[i] - '0');
    return parent;
}

// Whether the process group is orphaned: no member's parent is in another group of the same
// session, so that no shell is there to bring the group back and the system discards a stop
// sent to it. Asked along the ancestors that share the group: the first one outside it is the
// shell that started the job, or a process of another session (a terminal multiplexer, a
// service) that started the program without job control. Where the ancestors cannot be read,
// the group counts as not orphaned. Async-signal-safe.
bool InOrphanedGroup() {
    const pid_t group = getpgrp(), session = getsid(0);
    pid_t parent = getppid();
    for (int depth = 0; depth < 64; ++depth) {
        if (parent <= 0) return true;  // the system's own process adopted it
        const pid_t parentGroup = getpgid(parent);
        if (parentGroup < 0) return false;
        if (parentGroup != group) return getsid(parent) != session;
        parent = ParentOf(parent);
        if (parent < 0) return false;
    }
    return false;
}

// SIGTSTP: the terminal goes back to the shell (main screen, cursor, autowrap, cooked input)
// while the process is stopped; the machine takes it again when it goes on (Tty::Suspended).
// In an orphaned process group the system would discard the stop: the program goes on in its
// screen as if nothing had come, without giving the terminal back for a moment.
void OnStop(int sig) {
    int saved = errno;
    if (InOrphanedGroup()) {
        errno = saved;
        return;
    }
    RestoreNow();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(sig, &stop, nullptr);
    raise(sig);  // not blocked (SA_NODEFER): stops here, and a SIGCONT goes on from here
    sigaction(sig, &g_stopAction, nullptr);
    g_continued = 1;
    NoteEvent();
    errno = saved;
}

void OnResize(int) {
    g_resized = 1;
    NoteEvent();
}
void OnContinue(int) {
    g_continued = 1;
    NoteEvent();
}

// Installs the handler unless the signal was ignored when the program started (nohup, trap ''):
// whoever started it asked for that, and the signal stays ignored.
void InstallUnlessIgnored(int sig, const struct sigaction& sa) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) != 0) return;
    if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) return;
    sigaction(sig, &sa, &g_previous[sig]);
}

void InstallHandlers() {
    if (g_handlersInstalled) return;
    g_handlersInstalled = true;
    // Before any handler that writes to it. Without a pipe the events are still noted; only a
    // sleep cannot be woken by them.
    if (pipe2(g_eventPipe, O_NONBLOCK | O_CLOEXEC) != 0) g_eventPipe[0] = g_eventPipe[1] = -1;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnEndingSignal;
    sa.sa_flags = SA_NODEFER;
    for (int sig : kEndingSignals) InstallUnlessIgnored(sig, sa);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) InstallUnlessIgnored(sig, sa);
    g_stopAction = sa;
    g_stopAction.sa_handler = OnStop;
    g_stopAction.sa_flags = SA_NODEFER | SA_RESTART;
    InstallUnlessIgnored(SIGTSTP, g_stopAction);
    // These two only note what happened; ignoring them changes nothing the program does
    // without them, so they are caught whatever they were.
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
    // Emptied first: an event after this read leaves its byte for the next sleep to see.
    char drain[64];
    while (g_eventPipe[0] >= 0 && read(g_eventPipe[0], drain, sizeof drain) > 0) {
    }
    TtyEvents e;
    e.resized = g_resized != 0;
    e.continued = g_continued != 0;
    g_resized = 0;
    g_continued = 0;
    return e;
}

int TtyEventFd() { return g_eventPipe[0]; }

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

bool Tty::Take(int fd, bool breakChecking, const std::string& leave) {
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
    // Marked ours first: a signal from here on gives the terminal back whatever state it is in.
    g_restore.active = 1;
    termios raw = RawFrom(g_restore.saved, breakChecking_);
    tcsetattr(fd_, TCSADRAIN, &raw);
}

bool Tty::Suspended() const { return taken_ && !g_restore.active; }

bool Tty::CanStop() const {
    if (!taken_) return false;
    struct sigaction now {};
    if (sigaction(SIGTSTP, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) ||
        now.sa_handler != OnStop)
        return false;
    return !InOrphanedGroup();
}

void Tty::Stop() {
    // To the whole process group, as the terminal sends its suspend character: every process
    // of the job stops, and the shell sees the job stopped. The handler gives the terminal back
    // before the stop and returns once the job is continued.
    kill(0, SIGTSTP);
}

}  // namespace zq::term
