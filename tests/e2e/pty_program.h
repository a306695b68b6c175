// Runs a built program in a pseudo-terminal whose other end is a libvterm screen: what the
// program writes is drawn there, what the screen answers (cursor reports) goes back, and tests
// type keys, resize the terminal, close it, send signals and read the terminal's settings as
// stty sees them. The program starts with every signal at its default action (some ignored,
// when a test asks), and its end is measured: status, time and CPU. Whether it sleeps, and for
// how long it means to, is read from what it is blocked in, not guessed from a wait. A fatal
// failure anywhere, in a helper too, ends the test at once. Header-only for the end-to-end
// tests.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/vterm_screen.h"

namespace zq::testing {

// A fatal failure (ASSERT_...) stops only the function it is in; in a helper the test would run
// on into its next ten-second wait. Thrown from here, as GoogleTest allows, it ends the test.
class FatalFailureEndsTheTest : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (result.fatally_failed()) throw ::testing::AssertionException(result);
    }
};
inline const bool kFatalFailureEndsTheTest = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FatalFailureEndsTheTest);
    return true;
}();

// A check the test could not make here, said in its output rather than passed in silence.
inline void NotChecked(const std::string& what, const std::string& why) {
    std::printf("[ UNCHECKED] %s: %s\n", what.c_str(), why.c_str());
    std::fflush(stdout);
}

// Where a process is blocked in poll, the wait it asked for.
enum class Asleep { kNo, kForEver, kTimed, kUnknown };
struct PollWait {
    Asleep state = Asleep::kNo;
    long timeoutMs = -1;  // kTimed: the poll's timeout
};

// Read from /proc/PID/syscall (the call a blocked process is in, and its arguments); kUnknown
// when the system does not tell (no such file, or no right to read it).
inline PollWait PollWaitOf(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream in(base + "/syscall");
    std::string first;
    if (!(in >> first)) return {Asleep::kUnknown, -1};
    if (first == "running" || first[0] < '0' || first[0] > '9') return {};
    const long number = std::stol(first);
    std::string args[3];
    for (std::string& a : args) in >> a;
    const unsigned long long third = std::stoull(args[2], nullptr, 16);
#ifdef SYS_poll
    if (number == SYS_poll) {
        const int ms = int(uint32_t(third));
        return ms < 0 ? PollWait{Asleep::kForEver, -1} : PollWait{Asleep::kTimed, ms};
    }
#endif
    if (number == SYS_ppoll) {
        if (third == 0) return {Asleep::kForEver, -1};
        timespec ts{};
        std::ifstream mem(base + "/mem", std::ios::binary);
        mem.seekg(std::streamoff(third));
        if (!mem.read(reinterpret_cast<char*>(&ts), sizeof ts)) return {Asleep::kUnknown, -1};
        return {Asleep::kTimed, long(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000};
    }
    return {};
}

// The times a process has blocked (its voluntary context switches, from /proc/PID/status): one
// more each time it goes to sleep, in poll or in a write. -1 when the system does not tell.
inline long BlocksOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string field = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, field.size(), field) == 0) return std::stol(line.substr(field.size()));
    return -1;
}

// How a program ended: its wait status, the time from the moment marked (its start, or the
// last Mark()) to its end, and the processor time it used (user and system).
struct Ending {
    int status = -1;  // -1: still running when the wait gave up
    double seconds = 0, cpuSeconds = 0;
};

inline double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// The Ending of a program reaped with `status` and `usage`, timed from `since`.
inline Ending EndingOf(int status, const rusage& usage,
                       std::chrono::steady_clock::time_point since) {
    Ending e;
    e.status = status;
    e.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    e.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return e;
}

// In a child about to run a program: every signal back to its default action and unblocked,
// except `ignored`, and no core files from the signals that would write one.
inline void PrepareChildSignals(const std::vector<int>& ignored) {
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    for (int sig : ignored) signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
}

// In a child whose signals are prepared: runs `path` with the arguments given and the environment
// given added to ours ("NAME=value"; a bare "NAME" removes the variable); status 127 when it
// cannot.
[[noreturn]] inline void ExecProgram(const std::string& path,
                                     const std::vector<std::string>& environment,
                                     const std::vector<std::string>& arguments) {
    // LANGUAGE outranks LC_ALL for the message language: only a test's own counts.
    unsetenv("LANGUAGE");
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
}

class PtyProgram {
public:
    // Generous: a loaded CI machine may be slow, and a passing test never waits this long.
    static constexpr int kWaitMs = 10000;

    PtyProgram(int rows, int columns) : screen(rows, columns) {
        winsize ws{};
        ws.ws_row = uint16_t(rows);
        ws.ws_col = uint16_t(columns);
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
        slaveName_ = ttyname(slave_);
    }
    ~PtyProgram() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            if (shellPid_ < 0) waitpid(pid_, nullptr, 0);
        }
        if (shellPid_ > 0) waitpid(shellPid_, nullptr, 0);
        if (report_ >= 0) close(report_);
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    // Set before Start: the program's working directory, the signals it starts with ignored (as
    // under nohup or trap ''), and whether it runs as a shell's job: in a process group of its
    // own, in the foreground, under a parent in its session that waits for it as a shell does,
    // so that a stop signal really stops it (the system discards those in a process group
    // nobody in the session could continue).
    std::string directory;
    std::vector<int> ignoredSignals;
    bool asJob = false;
    // False: the pseudo-terminal is the program's standard input and output but not its
    // controlling terminal (closing it then sends no SIGHUP at all).
    bool controlling = true;

    // Starts `path` with the arguments given and the environment given added to ours
    // ("NAME=value"; a bare "NAME" removes the variable).
    void Start(const std::string& path, const std::vector<std::string>& environment,
               const std::vector<std::string>& arguments = {}) {
        int report[2] = {-1, -1};
        if (asJob && pipe(report) != 0) std::abort();
        pid_t child = fork();
        if (child == 0) {
            setsid();
            if (controlling) ioctl(slave_, TIOCSCTTY, 0);
            if (asJob) RunAsShell(report[1], path, environment, arguments);
            Exec(path, environment, arguments);
        }
        started_ = std::chrono::steady_clock::now();
        if (!asJob) {
            pid_ = child;
            return;
        }
        shellPid_ = child;
        close(report[1]);
        report_ = report[0];
        if (!ReadReport(&pid_, sizeof pid_)) pid_ = -1;
    }

    // Moves what the program wrote into the screen for up to `ms` (returns sooner once a
    // read brings nothing more within a few milliseconds).
    void Pump(int ms) {
        if (master_ < 0) {  // the terminal is closed: only time passes
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) continue;
            char buffer[65536];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) return;  // the program has ended and closed the terminal
            std::string bytes(buffer, size_t(n));
            output += bytes;
            screen.Feed(readOutput ? readOutput(bytes) : bytes);
            if (!screen.replies.empty()) {
                Type(rewriteReplies ? rewriteReplies(screen.replies) : screen.replies);
                screen.replies.clear();
            }
        }
    }
    // Pumps until the program sleeps in poll as `wanted` says (kForEver: with no timeout at all;
    // kTimed: with a timeout, which is returned in *timeoutMs), then takes what it wrote before.
    // A sleep counts only when it began after the last keys typed or resize: one the program
    // was already in when they came would be taken before it has woken to read them. So after
    // it, the program has done all it does for them. False after kWaitMs; true, with a note in
    // the output, where the system does not tell.
    bool WaitUntilAsleep(Asleep wanted, long* timeoutMs = nullptr) {
        for (int waited = 0; waited < kWaitMs; waited += 5) {
            const long blocks = BlocksOf(pid_);
            PollWait w = PollWaitOf(pid_);
            if (w.state == Asleep::kUnknown) {
                NotChecked("how the program sleeps", "/proc/PID/syscall cannot be read here");
                Pump(200);
                return true;
            }
            // The same sleep before and after the look at it, and a new one since the input.
            const bool newSleep = blocks < 0 || blocksAtInput_ < 0 ||
                                  (blocks > blocksAtInput_ && BlocksOf(pid_) == blocks);
            if (w.state == wanted && newSleep) {
                if (timeoutMs != nullptr) *timeoutMs = w.timeoutMs;
                Pump(5);
                return true;
            }
            Pump(5);
        }
        return false;
    }
    // Pumps until `done` holds; false after kWaitMs.
    bool WaitFor(const std::function<bool()>& done) {
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            if (done()) return true;
            Pump(20);
        }
        return done();
    }
    bool WaitForText(int row, const std::string& text) {
        return WaitFor([&] { return screen.RowText(row).find(text) != std::string::npos; });
    }
    // The same anywhere on the screen; and until `text` is nowhere on it.
    bool WaitForScreenText(const std::string& text) {
        return WaitFor([&] { return screen.Text().find(text) != std::string::npos; });
    }
    bool WaitForTextGone(const std::string& text) {
        return WaitFor([&] { return screen.Text().find(text) == std::string::npos; });
    }

    void Type(const std::string& bytes) {
        if (bytes.empty()) return;  // nothing for the program to wake for
        blocksAtInput_ = BlocksOf(pid_);
        if (write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    }
    void Resize(int rows, int columns) {
        winsize ws{};
        ws.ws_row = uint16_t(rows);
        ws.ws_col = uint16_t(columns);
        screen.Resize(rows, columns);
        blocksAtInput_ = BlocksOf(pid_);
        ioctl(master_, TIOCSWINSZ, &ws);  // the terminal's processes get SIGWINCH
    }
    void Signal(int sig) {
        Mark();
        if (pid_ > 0) kill(pid_, sig);  // never kill(-1): that would reach every process
    }
    // Closes the terminal's other end, as closing a terminal window does: the terminal hangs up.
    void CloseTerminal() {
        Mark();
        close(master_);
        master_ = -1;
    }
    // Starts the clock for the time to the program's end.
    void Mark() { started_ = std::chrono::steady_clock::now(); }
    pid_t Pid() const { return pid_; }

    // Waits for the end of the program, pumping its last output; the waitpid status, or -1.
    int WaitForExit() { return WaitForEnding().status; }
    // The same, with the time since the mark and the processor time the program used.
    Ending WaitForEnding() {
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            Pump(20);
            int status = 0;
            rusage usage{};
            if (Reap(&status, &usage)) {
                exited_ = true;
                const Ending e = EndingOf(status, usage, started_);
                Pump(50);
                return e;
            }
        }
        return Ending{};
    }
    // A job (asJob) that a signal stopped: true once its shell saw it stop.
    bool WaitForStop() {
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            Pump(20);
            Record r{};
            while (report_ >= 0 && Ready(report_) && ReadReport(&r, sizeof r)) {
                if (WIFSTOPPED(r.status)) return true;
                if (WIFEXITED(r.status) || WIFSIGNALED(r.status)) {
                    ended_ = r;
                    hasEnded_ = true;
                    return false;
                }
            }
        }
        return false;
    }
    // The terminal's settings as `stty -g` prints them.
    std::string Stty() const {
        std::string command = "stty -g < " + slaveName_;
        FILE* p = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        while (p != nullptr && fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
        if (p != nullptr) pclose(p);
        return out;
    }

    VtermScreen screen;
    std::string output;  // every byte the program wrote
    // Run in the child just before the program starts, in its working directory (a resource
    // limit, standard error to a file).
    std::function<void()> inChild;
    // Changes what the emulator answers before the program reads it (to play another terminal).
    std::function<std::string(const std::string&)> rewriteReplies;
    // Turns what the program writes into what the UTF-8 emulator reads, piece by piece as it
    // arrives (to play a terminal of another codeset).
    std::function<std::string(const std::string&)> readOutput;

private:
    // What a job's shell reports: each change of the job's state, its processor time at the end.
    struct Record {
        int status;
        timeval user, system;
    };

    [[noreturn]] void Exec(const std::string& path, const std::vector<std::string>& environment,
                           const std::vector<std::string>& arguments) {
        PrepareChildSignals(ignoredSignals);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        close(master_);
        close(slave_);
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
        if (inChild) inChild();
        ExecProgram(path, environment, arguments);
    }

    // The session leader of a job: puts the program in the foreground in a group of its own,
    // reports its pid, then each stop, continue and the end, and ends with it.
    [[noreturn]] void RunAsShell(int report, const std::string& path,
                                 const std::vector<std::string>& environment,
                                 const std::vector<std::string>& arguments) {
        signal(SIGTTOU, SIG_IGN);  // a shell in the background may still hand the terminal on
        signal(SIGHUP, SIG_IGN);
        pid_t job = fork();
        if (job == 0) {
            close(report);
            setpgid(0, 0);
            tcsetpgrp(slave_, getpid());
            Exec(path, environment, arguments);
        }
        setpgid(job, job);
        tcsetpgrp(slave_, job);
        close(master_);
        (void)!write(report, &job, sizeof job);
        for (;;) {
            int status = 0;
            rusage usage{};
            pid_t r = wait4(job, &status, WUNTRACED | WCONTINUED, &usage);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) _exit(1);
            Record rec{status, usage.ru_utime, usage.ru_stime};
            (void)!write(report, &rec, sizeof rec);
            if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
        }
    }

    static bool Ready(int fd) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    bool ReadReport(void* out, size_t size) {
        pollfd p{report_, POLLIN, 0};
        if (poll(&p, 1, kWaitMs) <= 0) return false;
        return read(report_, out, size) == ssize_t(size);
    }
    // The program's end, if it has come: from waitpid, or from the job's shell.
    bool Reap(int* status, rusage* usage) {
        if (shellPid_ < 0) return wait4(pid_, status, WNOHANG, usage) == pid_;
        Record r{};
        while (!hasEnded_ && Ready(report_) && ReadReport(&r, sizeof r)) {
            if (WIFEXITED(r.status) || WIFSIGNALED(r.status)) {
                ended_ = r;
                hasEnded_ = true;
            }
        }
        if (!hasEnded_) return false;
        *status = ended_.status;
        usage->ru_utime = ended_.user;
        usage->ru_stime = ended_.system;
        return true;
    }

    int master_ = -1, slave_ = -1;
    std::string slaveName_;
    pid_t pid_ = -1;
    long blocksAtInput_ = -1;  // BlocksOf when keys or a resize last went to the program
    pid_t shellPid_ = -1;
    int report_ = -1;
    Record ended_{};
    bool hasEnded_ = false;
    bool exited_ = false;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Reads what the pipes `fds` (standard output and error of a program, say) give within `ms`
// milliseconds into `texts`; a pipe at its end is closed and becomes -1, which later calls pass
// over. 0 when nothing came in that time, else 1.
inline int ReadPipes(int fds[2], std::string* texts[2], int ms) {
    pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    if (poll(polled, 2, ms) <= 0) return 0;
    for (int i = 0; i < 2; ++i) {
        if (fds[i] < 0 || polled[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i], buffer, sizeof buffer);
        if (n > 0) {
            texts[i]->append(buffer, size_t(n));
        } else {
            close(fds[i]);
            fds[i] = -1;
        }
    }
    return 1;
}

// What a program run without any terminal did: how it ended and what it wrote on standard output
// and standard error.
struct DetachedRun {
    Ending ending;
    std::string out, err;
};

// Runs `path` as PtyProgram::Start does, but with no terminal at all (a session of its own
// without a controlling terminal): standard input from the file `input` ("closed": none at all;
// empty: a pipe that gives `typed`, then closes), standard output and error read into the result.
// A program still running after PtyProgram::kWaitMs is killed, and its status is -1.
inline DetachedRun RunWithoutTerminal(const std::string& path,
                                      const std::vector<std::string>& environment,
                                      const std::vector<std::string>& arguments,
                                      const std::string& input, const std::string& typed) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        PrepareChildSignals({});
        if (input == "closed") {
            close(0);
        } else if (!input.empty()) {
            dup2(open(input.c_str(), O_RDONLY), 0);
        } else {
            dup2(in[0], 0);
        }
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        ExecProgram(path, environment, arguments);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!typed.empty() && write(in[1], typed.data(), typed.size()) < 0) std::abort();
    close(in[1]);
    DetachedRun d;
    const auto take = [&](bool wait) {
        for (auto [fd, text] : {std::pair{out[0], &d.out}, std::pair{err[0], &d.err}}) {
            char buffer[4096];
            pollfd p{fd, POLLIN, 0};
            ssize_t n;
            while ((wait || poll(&p, 1, 0) > 0) && (n = read(fd, buffer, sizeof buffer)) > 0)
                text->append(buffer, size_t(n));
        }
    };
    for (int waited = 0; waited < PtyProgram::kWaitMs; waited += 10) {
        take(false);
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            d.ending = EndingOf(status, usage, started);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (d.ending.status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    take(true);  // the rest, to the pipes' ends
    close(out[0]);
    close(err[0]);
    return d;
}

}  // namespace zq::testing
