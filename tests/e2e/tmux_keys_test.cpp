// Through a real tmux: the keys tmux sends for its key names reach the program as the right key
// codes, and the screen tmux shows is the program's. tmux runs on a private socket, so tests
// never touch a user's sessions.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_session.h"

namespace {

using zq::testing::TmuxSession;

const std::string kDriver = std::string(ZQ_BINARY_DIR) + "/console_driver";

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
    TmuxSession tmux("env -u TMUX LC_ALL=C.UTF-8 " + kDriver + "; sleep 60");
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
