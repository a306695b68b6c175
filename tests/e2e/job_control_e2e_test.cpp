// Job control through a real tmux and an interactive bash, as a user meets it: Ctrl+Z in the
// middle of an edit gives the terminal back and the shell reports the job stopped; fg brings the
// screen back cell for cell, the cursor where it was, and the edit goes on and is saved. Ctrl+Y
// empties the field first, so that the typing replaces the old value.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/example_session.h"
#include "tests/e2e/tmux_session.h"

namespace zq::testing {
namespace {

class JobControlEndToEnd : public ExampleCopyTest<> {
protected:
    JobControlEndToEnd() : ExampleCopyTest("zqcust-jobs-e2e") {}
};

TEST_F(JobControlEndToEnd, CtrlZStopsTheJobAndFgBringsTheEditBackAsItWas) {
    ASSERT_EQ(system("command -v tmux bash >/dev/null"), 0) << "tmux and bash are needed";
    // A shell of its own: no start-up files, a known prompt, the program's English screens, and
    // no history file, which it would write into the folder as the test removes it.
    TmuxSession tmux("env -i PATH=/usr/bin:/bin HOME=" + dir.string() +
                     " HISTFILE=/dev/null TERM=xterm-256color LANG=C.UTF-8 PS1=\"$ \" bash"
                     " --norc --noprofile -i");
    ASSERT_TRUE(tmux.WaitForText("$")) << tmux.Screen();
    tmux.Run("send-keys -l '" + kProgram + " " + config.string() + "'");
    tmux.Run("send-keys Enter");
    ASSERT_TRUE(tmux.WaitForText("ZQ riva")) << tmux.Screen();
    // The option page's time row, found by its label: its field holds 300, the cursor at its
    // start.
    tmux.Run("send-keys o");
    ASSERT_TRUE(tmux.WaitForText("CRT watch time")) << tmux.Screen();
    const int downs = RowsBetween(tmux.Screen(), "Filer", "CRT watch time");
    tmux.Run("send-keys " + Repeated("Down ", downs) + "Enter");
    ASSERT_TRUE(tmux.WaitForText("CRT watch time (sec)")) << tmux.Screen();
    tmux.Run("send-keys C-y 6");
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Screen().find(" 6   ") != std::string::npos; }))
        << "Ctrl+Y emptied the field, then 6 was typed\n" << tmux.Screen();
    const std::string cells = tmux.Cells();
    const std::string cursor = tmux.Run("display -p '#{cursor_x},#{cursor_y}'");

    tmux.Run("send-keys C-z");
    ASSERT_TRUE(tmux.WaitForText("Stopped")) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("ZQ riva"), std::string::npos) << "the shell's own screen";
    EXPECT_EQ(tmux.Run("display -p '#{alternate_on}'"), "0\n");

    tmux.Run("send-keys fg Enter");
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Cells() == cells; }))
        << "the screen back cell for cell\n" << tmux.Screen();
    EXPECT_EQ(tmux.Run("display -p '#{cursor_x},#{cursor_y}'"), cursor);

    // The edit goes on: 600 accepted, the page left, saved under the name offered, and out.
    tmux.Run("send-keys 0 0 Enter");
    ASSERT_TRUE(tmux.WaitForText("CRT watch time 600")) << tmux.Screen();
    tmux.Run("send-keys Escape");
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Screen().find("CRT watch time") == std::string::npos; }))
        << tmux.Screen();
    tmux.Run("send-keys s");
    ASSERT_TRUE(tmux.WaitForText("Save file name?")) << tmux.Screen();
    tmux.Run("send-keys Enter");
    ASSERT_TRUE(tmux.WaitForText("Saved: ")) << tmux.Screen();
    tmux.Run("send-keys q");
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Run("display -p '#{alternate_on}'") == "0\n"; }));
    // Ended: the shell has the terminal again.
    ASSERT_TRUE(tmux.WaitFor(
        [&] { return tmux.Run("display -p '#{pane_current_command}'") == "bash\n"; }));
    std::string expected = original;
    expected.replace(expected.find("ZQSHUTTIME\t300"), 14, "ZQSHUTTIME\t600");
    EXPECT_EQ(ReadFile(config), expected);
}

}  // namespace
}  // namespace zq::testing
