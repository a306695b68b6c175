// The completions in the shells themselves, through a real tmux: in an interactive bash with
// bash-completion, Tab after --get lists the keys of the file named after the cursor as the
// file writes them, and puts the one chosen into the line quoted, so that the command runs; in
// zsh, the installed _zqcust lists the same keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/example_session.h"
#include "tests/e2e/tmux_session.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ZQ_SOURCE_DIR;

class CompletionEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder("zqcust-completion-e2e");
        std::ofstream(dir / "mine.cfg", std::ios::binary) << "[F03]\tA;a\n[F05]\tB;b\na_pf\t$07\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    // A shell command line that starts `shell` in `dir` with nothing of the user's, the built
    // program first on the PATH and no ZQCFG.
    std::string Shell(const std::string& shell) const {
        return "cd " + dir.string() + " && env -i PATH=" + ZQ_BINARY_DIR +
               ":/usr/bin:/bin HOME=" + dir.string() + " HISTFILE=/dev/null TERM=xterm-256color " +
               "LANG=C.UTF-8 " +
               shell;
    }
    // The screen rows that are not the command line (which begins with the prompt).
    static bool Listed(const std::string& screen, const std::string& text) {
        size_t start = 0;
        while (start < screen.size()) {
            size_t end = screen.find('\n', start);
            if (end == std::string::npos) end = screen.size();
            const std::string row = screen.substr(start, end - start);
            if (row.rfind("$ ", 0) != 0 && row.rfind("% ", 0) != 0 &&
                row.find(text) != std::string::npos)
                return true;
            start = end + 1;
        }
        return false;
    }
    fs::path dir;
};

TEST_F(CompletionEndToEnd, BashListsTheKeysOfTheFileAfterTheCursorAsWritten) {
    ASSERT_EQ(system("command -v tmux bash >/dev/null"), 0) << "tmux and bash are needed";
    ASSERT_TRUE(fs::exists("/usr/share/bash-completion/bash_completion"))
        << "bash-completion is needed (scripts/install-deps.sh)";
    std::ofstream(dir / "rc") << "PS1='$ '\n"
                                 "source /usr/share/bash-completion/bash_completion\n"
                                 "source " << (kSource / "packaging/bash-completion/zqcust").string()
                              << "\n";
    TmuxSession tmux(Shell("bash --rcfile rc -i"));
    ASSERT_TRUE(tmux.WaitForText("$")) << tmux.Screen();
    // The key between --get and the file: the cursor moved back before " mine.cfg".
    tmux.Run("send-keys -l 'zqcust --get  mine.cfg'");
    tmux.Run("send-keys Left Left Left Left Left Left Left Left Left");
    tmux.Run("send-keys -l '[F'");
    tmux.Run("send-keys Tab");
    ASSERT_TRUE(tmux.WaitForText("$ zqcust --get \\[F0 mine.cfg"))
        << "the common part, quoted in the line\n" << tmux.Screen();
    tmux.Run("send-keys Tab Tab");
    ASSERT_TRUE(tmux.WaitFor([&] {
        const std::string screen = tmux.Screen();
        return Listed(screen, "[F03]") && Listed(screen, "[F05]");
    })) << tmux.Screen();
    EXPECT_FALSE(Listed(tmux.Screen(), "\\[")) << "listed as written\n" << tmux.Screen();
    tmux.Run("send-keys 3 Tab");
    ASSERT_TRUE(tmux.WaitForText("$ zqcust --get \\[F03\\] mine.cfg")) << tmux.Screen();
    tmux.Run("send-keys Enter");
    ASSERT_TRUE(tmux.WaitFor([&] { return Listed(tmux.Screen(), "A;a"); })) << tmux.Screen();
}

// zsh reads the completion from its folder (the installed vendor-completions one, here the
// source's); a key is typed quoted, as zsh wants a word with [ in it.
TEST_F(CompletionEndToEnd, ZshListsTheSameKeysAsWritten) {
    ASSERT_EQ(system("command -v tmux zsh >/dev/null"), 0)
        << "tmux and zsh are needed (scripts/install-deps.sh)";
    std::ofstream(dir / ".zshrc") << "PS1='%% '\nfpath=(" << (kSource / "packaging/zsh-completion").string()
                                  << " $fpath)\nautoload -U compinit\ncompinit -u\n";
    TmuxSession tmux(Shell("ZDOTDIR=" + dir.string() + " zsh -i"));
    ASSERT_TRUE(tmux.WaitForText("%")) << tmux.Screen();
    tmux.Run("send-keys -l 'zqcust --get  mine.cfg'");
    tmux.Run("send-keys Left Left Left Left Left Left Left Left Left");
    tmux.Run("send-keys -l '\\[F'");
    tmux.Run("send-keys Tab");
    ASSERT_TRUE(tmux.WaitForText("% zqcust --get \\[F0 mine.cfg")) << tmux.Screen();
    tmux.Run("send-keys Tab");
    ASSERT_TRUE(tmux.WaitFor([&] {
        const std::string screen = tmux.Screen();
        return Listed(screen, "[F03]") && Listed(screen, "[F05]");
    })) << tmux.Screen();
    EXPECT_FALSE(Listed(tmux.Screen(), "\\[")) << "listed as written\n" << tmux.Screen();
    tmux.Run("send-keys 3 Tab Enter");
    ASSERT_TRUE(tmux.WaitFor([&] { return Listed(tmux.Screen(), "A;a"); })) << tmux.Screen();
}

}  // namespace
}  // namespace zq::testing
