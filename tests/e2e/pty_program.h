// Runs a built program in a pseudo-terminal whose other end is a libvterm screen: what the
// program writes is drawn there, what the screen answers (cursor reports) goes back, and tests
// type keys, resize the terminal, send signals and read the terminal's settings as stty sees
// them. Header-only for the end-to-end tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/vterm_screen.h"

namespace zq::testing {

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
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
        if (slave_ >= 0) close(slave_);
    }

    // Starts `path` with the arguments given and the environment given added to ours
    // ("NAME=value").
    void Start(const std::string& path, const std::vector<std::string>& environment,
               const std::vector<std::string>& arguments = {}) {
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, 0);
            dup2(slave_, 1);
            dup2(slave_, 2);
            close(master_);
            close(slave_);
            if (inChild) inChild();
            for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
    }

    // Moves what the program wrote into the screen for up to `ms` (returns sooner once a
    // read brings nothing more within a few milliseconds).
    void Pump(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) continue;
            char buffer[65536];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) return;  // the program has ended and closed the terminal
            std::string bytes(buffer, size_t(n));
            output += bytes;
            screen.Feed(bytes);
            if (!screen.replies.empty()) {
                Type(rewriteReplies ? rewriteReplies(screen.replies) : screen.replies);
                screen.replies.clear();
            }
        }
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

    void Type(const std::string& bytes) {
        if (write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    }
    void Resize(int rows, int columns) {
        winsize ws{};
        ws.ws_row = uint16_t(rows);
        ws.ws_col = uint16_t(columns);
        screen.Resize(rows, columns);
        ioctl(master_, TIOCSWINSZ, &ws);  // the terminal's processes get SIGWINCH
    }
    void Signal(int sig) { kill(pid_, sig); }
    // Waits for the end of the program, pumping its last output; the waitpid status, or -1.
    int WaitForExit() {
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            Pump(20);
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                Pump(50);
                return status;
            }
        }
        return -1;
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
    // Run in the child just before the program starts (a working directory, a resource limit).
    std::function<void()> inChild;
    // Changes what the emulator answers before the program reads it (to play another terminal).
    std::function<std::string(const std::string&)> rewriteReplies;

private:
    int master_ = -1, slave_ = -1;
    std::string slaveName_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

}  // namespace zq::testing
