// Entries kept from slips of a key, through zqcust itself in a pseudo-terminal under libvterm, on
// a copy of the example configuration: Down then Up in a label field gives the label back, and
// the save that follows writes the file as it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

const std::string kUp = "\x1b[A", kDown = "\x1b[B";

class EntriesEndToEnd : public ExampleCopyTest<> {
protected:
    EntriesEndToEnd() : ExampleCopyTest("zqcust-entries-e2e") {}

    // Types keys and waits until `text` is anywhere on the screen.
    static void Then(PtyProgram& p, const std::string& keys, const std::string& text) {
        p.Type(keys);
        ASSERT_TRUE(p.WaitForScreenText(text))
            << "after " << keys << " waiting for " << text << "\n" << p.screen.Text();
    }
    // The row of a 25-row screen that holds `text`, or -1.
    static int RowOf(const PtyProgram& p, const std::string& text) {
        for (int r = 0; r < 25; ++r)
            if (p.screen.RowText(r).find(text) != std::string::npos) return r;
        return -1;
    }
};

// The slip of the issue: F, Enter, Down empties F1's label; Up brings it back, and the save
// after Enter, Enter and ESC writes the file byte for byte as it was.
TEST_F(EntriesEndToEnd, DownThenUpInALabelFieldGivesBackTheLabel) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, kXtermUtf8, {"/LE", config.string()}));
    Then(p, "f", "Function Key");
    Then(p, "\r", " [F01] Title");
    const int field = RowOf(p, " [F01] Title") + 1;
    ASSERT_TRUE(p.WaitForText(field, " Copy ")) << p.screen.Text();
    p.Type(kDown);
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.RowText(field).find("Copy") == std::string::npos; }))
        << "Down past the newest entry empties the field\n" << p.screen.Text();
    p.Type(kUp);
    ASSERT_TRUE(p.WaitForText(field, " Copy ")) << p.screen.Text();
    Then(p, "\r", "Built-in macros");
    p.Type("\r");
    ASSERT_TRUE(p.WaitForTextGone("Built-in macros")) << p.screen.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Function Key")) << p.screen.Text();
    Then(p, "s", "Save file name?");
    p.Type("\r");
    ASSERT_TRUE(p.WaitForTextGone("Save file name?")) << p.screen.Text();
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
    EXPECT_EQ(ReadFile(config), original) << "F1's entry is as it was, command and all";
}

}  // namespace
}  // namespace zq::testing
