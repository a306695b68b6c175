// Benchmark of the terminal machine: CPU used and wake-ups of a loop polling for keys while none
// come (the benchmark types one key after the idle time), bytes sent for a redraw with nothing
// changed, and bytes and time for a one-row change. The machine runs in a child process on a
// pseudo-terminal of its own (so the terminal the benchmark was started from is never touched)
// and reports its figures through a pipe.
//
// Usage: terminal_bench [idle seconds, default 3]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/terminal_machine.h"

namespace {

double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void Fill(zq::TerminalMachine& m, int row, int columns, char base, uint8_t attribute) {
    uint8_t* cells = m.VideoMemory(m.QueryVirtualBuffer(zq::FarAddress{0xB800, 0}));
    for (int c = 0; c < columns; ++c) {
        cells[(row * columns + c) * 2] = uint8_t(base + c % 26);
        cells[(row * columns + c) * 2 + 1] = attribute;
    }
    m.UpdateCells(zq::FarAddress{0xB800, 0}, uint16_t(columns));
}

// Times the process went to sleep of its own accord (each sleep ends in a wake-up).
long Sleeps() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

// The child: the machine on its own terminal; figures go to descriptor 3.
int RunChild() {
    zq::TerminalMachine m;
    int rows = m.BiosRowsMinusOne() + 1, columns = m.BiosColumns();
    for (int r = 0; r < rows; ++r) Fill(m, r, columns, 'A', uint8_t(0x17 + r));
    m.SetBreakFlag(0);
    m.Flush();  // takes the terminal and sends the first screen
    uint64_t firstScreen = m.BytesWritten();
    // The answer to the line probe comes at once; taken before the idle time, it wakes nothing.
    usleep(100 * 1000);
    m.KeyWaiting();

    // Polls as the program's key loops do, until the key the benchmark types after the idle time.
    double wall0 = Seconds(CLOCK_MONOTONIC), cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    long sleeps0 = Sleeps(), polls = 1;
    while (!m.KeyWaiting()) ++polls;
    double wall = Seconds(CLOCK_MONOTONIC) - wall0, cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    long wakeups = Sleeps() - sleeps0 - 1;  // the typed key's is not idle
    m.ReadKeyboard();

    uint64_t before = m.BytesWritten();
    for (int r = 0; r < rows; ++r) Fill(m, r, columns, 'A', uint8_t(0x17 + r));  // same again
    m.Flush();
    uint64_t unchanged = m.BytesWritten() - before;

    std::vector<double> micros;
    std::vector<uint64_t> bytes;
    for (int i = 0; i < 200; ++i) {
        before = m.BytesWritten();
        double t0 = Seconds(CLOCK_MONOTONIC);
        Fill(m, rows / 2, columns, i % 2 ? 'a' : 'A', uint8_t(i % 2 ? 0x4E : 0x1F));
        m.Flush();
        micros.push_back((Seconds(CLOCK_MONOTONIC) - t0) * 1e6);
        bytes.push_back(m.BytesWritten() - before);
    }
    std::sort(micros.begin(), micros.end());
    m.GiveBack();
    dprintf(3,
            "screen: %d x %d, first screen %llu bytes\n"
            "idle polling: %.3f %% of one core (%.3f s CPU in %.2f s, %ld key checks), "
            "%.2f wake-ups per 5 s (%ld)\n"
            "redraw with nothing changed: %llu bytes\n"
            "one-row change: %llu bytes; update call to bytes written: median %.1f us, "
            "max %.1f us\n",
            columns, rows, (unsigned long long)firstScreen, 100.0 * cpu / wall, cpu, wall, polls,
            double(wakeups) * 5.0 / wall, wakeups,
            (unsigned long long)unchanged, (unsigned long long)bytes.back(),
            micros[micros.size() / 2], micros.back());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) return RunChild();
    double idle = argc >= 2 ? std::atof(argv[1]) : 3.0;
    int figures[2];
    if (pipe(figures) != 0) return 1;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        dup2(figures[1], 3);
        setenv("TERM", "xterm-256color", 1);
        execl("/proc/self/exe", argv[0], "--child", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(figures[1]);
    // Play the terminal: swallow the output, answer the one cursor-position question, and type a
    // key once the child has been idle for the time asked.
    std::string report;
    double keyAt = -1;
    for (;;) {
        pollfd p[2] = {{master, POLLIN, 0}, {figures[0], POLLIN, 0}};
        if (poll(p, 2, 100) < 0) break;
        char buffer[65536];
        if (p[0].revents & POLLIN) {
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0 && std::string(buffer, size_t(n)).find("\x1b[6n") != std::string::npos)
                (void)!write(master, "\x1b[2;2R", 6);
            if (n > 0 && keyAt < 0) keyAt = Seconds(CLOCK_MONOTONIC) + idle;
        }
        if (keyAt > 0 && Seconds(CLOCK_MONOTONIC) >= keyAt) {
            (void)!write(master, "x", 1);
            keyAt = 0;
        }
        if (p[1].revents & (POLLIN | POLLHUP)) {
            ssize_t n = read(figures[0], buffer, sizeof buffer);
            if (n <= 0) break;
            report.append(buffer, size_t(n));
        }
    }
    waitpid(pid, nullptr, 0);
    std::fputs(report.c_str(), stdout);
    return report.empty() ? 1 : 0;
}
