// A real tmux on a private socket, so that tests never touch a user's sessions: one window of
// 80 x 25 running a command, its screen as capture-pane prints it, and keys sent by tmux's key
// names. Header-only for the end-to-end tests.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace zq::testing {

class TmuxSession {
public:
    // `command` is a shell command line, run by tmux's default shell.
    explicit TmuxSession(const std::string& command)
        : socket_("zq-e2e-" + std::to_string(getpid())) {
        Run("new-session -d -x 80 -y 25 '" + command + "'");
    }
    ~TmuxSession() { Run("kill-server"); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    std::string Run(const std::string& arguments) const {
        std::string command =
            "env -u TMUX tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1";
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        char buffer[4096];
        while (p != nullptr && fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
        if (p != nullptr) pclose(p);
        return out;
    }
    std::string Screen() const { return Run("capture-pane -p"); }
    // Every cell with its colours and attributes, as escape sequences.
    std::string Cells() const { return Run("capture-pane -p -e"); }
    // The pane's row, as capture-pane prints it (trailing blanks trimmed).
    std::string Row(int row) const {
        std::string screen = Screen();
        size_t start = 0;
        for (int r = 0; r < row && start != std::string::npos; ++r) {
            start = screen.find('\n', start);
            if (start != std::string::npos) ++start;
        }
        if (start == std::string::npos) return "";
        return screen.substr(start, screen.find('\n', start) - start);
    }
    // Polls until `holds` is true (generous: tmux and the program may start slowly).
    template <typename Predicate>
    bool WaitFor(Predicate holds) const {
        for (int i = 0; i < 500; ++i) {
            if (holds()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Polls the row until it ends with `text`.
    bool WaitForRowEnd(int row, const std::string& text) const {
        return WaitFor([&] {
            const std::string r = Row(row);
            return r.size() >= text.size() &&
                   r.compare(r.size() - text.size(), text.size(), text) == 0;
        });
    }
    bool WaitForText(const std::string& text) const {
        return WaitFor([&] { return Screen().find(text) != std::string::npos; });
    }

private:
    std::string socket_;
};

}  // namespace zq::testing
