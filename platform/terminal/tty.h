// Owning the terminal: raw input, the alternate screen, and giving everything back exactly as it
// was found, on a normal end and from signal handlers (every signal that ends or stops the
// process) alike.
#pragma once

#include <string>

namespace zq::term {

// The terminal's size in rows and columns; false when the descriptor is no terminal or the size
// is not known. Reading the size changes nothing.
bool TerminalSize(int fd, int* rows, int* columns);

// What happened asynchronously since the last call (set by signal handlers).
struct TtyEvents {
    bool resized = false;    // SIGWINCH
    bool continued = false;  // SIGCONT: the terminal may have been changed while stopped
};
TtyEvents TakeTtyEvents();
// A descriptor that turns readable when a signal sets one of the TtyEvents (the handlers write
// to a pipe), or -1 before the first Take. TakeTtyEvents empties it before it reads the events,
// so a sleep that polls it beside the input, after TakeTtyEvents, is woken by every event that
// the call did not report, even one that came just before the sleep began.
int TtyEventFd();

// One terminal owned by the process at a time. Take saves the termios settings and switches to
// raw input (the caller sends its own enter sequence, with its first screen); GiveBack writes
// `leave` and restores the saved settings. GiveBack is
// idempotent and is also run by an atexit hook and by the signal handlers the first Take
// installs: for every signal whose default ends the process (SIGTERM, SIGHUP, SIGINT, SIGQUIT,
// the crash signals, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGTRAP,
// SIGSYS, SIGPIPE, SIGIO, SIGPWR, the real-time signals), which then takes its default course,
// and for SIGTSTP, which then stops the process. A signal ignored when the program started stays
// ignored. `leave` must be short (at most 255 bytes).
class Tty {
public:
    Tty() = default;
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;
    ~Tty() { GiveBack(); }

    // False (nothing changed) when `fd` is no terminal or another Tty owns the terminal.
    bool Take(int fd, bool breakChecking, const std::string& leave);
    void GiveBack();
    bool Taken() const { return taken_; }
    // Ctrl-C raises SIGINT only while break checking is on; otherwise it is a plain key.
    void SetBreakChecking(bool on);
    // Puts raw input back after the process was stopped and continued, and owns the terminal
    // again if the stop gave it back (the caller writes `enter` again).
    void Reapply();
    // True while a SIGTSTP has given the terminal back and Reapply has not taken it again.
    bool Suspended() const;
    // Whether a shell's job control can stop the program and bring it back: the terminal is
    // taken, SIGTSTP was not ignored at start (its handler is installed) and the process group
    // is not orphaned (the parent, a shell, is in another group of the same session).
    bool CanStop() const;
    // Stops the program's job as the terminal's suspend key would (the terminal given back
    // first) and returns once it is continued, the terminal still to be taken again
    // (Suspended). Only for a caller that found CanStop true.
    void Stop();

private:
    bool taken_ = false;
    bool breakChecking_ = false;
    int fd_ = -1;
};

// Writes all bytes, retrying short writes and interruptions; false on an error.
bool WriteAll(int fd, const char* data, size_t length);

}  // namespace zq::term
