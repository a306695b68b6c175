// Through a real tmux: the keys tmux sends for its key names reach the program as the right key
// codes, and the screen tmux shows is the program's. tmux runs on a private socket, so tests
// never touch a user's sessions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

const std::string kDriver = std::string(ZQ_BINARY_DIR) + "/console_driver";

class TmuxSession {
public:
    TmuxSession() : socket_("zq-e2e-" + std::to_string(getpid())) {
        Run("new-session -d -x 80 -y 25 'env -u TMUX LC_ALL=C.UTF-8 " + kDriver +
            "; sleep 60'");
    }
    ~TmuxSession() { Run("kill-server"); }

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
    // Polls the row until it ends with `text` (generous: tmux and the program may start slowly).
    bool WaitForRowEnd(int row, const std::string& text) const {
        for (int i = 0; i < 500; ++i) {
            std::string r = Row(row);
            if (r.size() >= text.size() && r.compare(r.size() - text.size(), text.size(), text) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    std::string socket_;
};

TEST(TmuxKeys, KeysTmuxSendsDecodeToTheirKeyCodes) {
    ASSERT_EQ(system("command -v tmux >/dev/null"), 0) << "tmux is needed (scripts/install-deps.sh)";
    struct KeyCase {
        const char* name;
        const char* codes;  // as the driver shows them
    };
    const KeyCase cases[] = {
        {"F1", "000F 0041"},  {"S-F1", "010F 014B"}, {"S-F10", "010F 0154"},
        {"C-Left", "1001"},   {"Home", "000B"},      {"End", "000A"},
        {"DC", "0007"},       {"IC", "0016"},        {"PPage", "0012"},
        {"NPage", "0003"},
    };
    TmuxSession tmux;
    ASSERT_TRUE(tmux.WaitForRowEnd(9, "keys:")) << tmux.Screen();
    EXPECT_NE(tmux.Row(3).find("┌───"), std::string::npos) << tmux.Screen();
    for (const KeyCase& c : cases) {
        // 'x' (0078) after each key marks where its codes end.
        tmux.Run(std::string("send-keys ") + c.name + " x");
        EXPECT_TRUE(tmux.WaitForRowEnd(9, std::string(c.codes) + " 0078"))
            << c.name << "\n" << tmux.Screen();
    }
}

}  // namespace
