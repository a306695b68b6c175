// The line editor in a real terminal: the dialog driver's TextPrompt in a pseudo-terminal under
// libvterm, typed UTF-8 Japanese edited with the cursor keys and Backspace, a function key that
// types nothing, and the Shift-JIS bytes that Enter leaves in the text.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

const std::string kDriver = std::string(ZQ_BINARY_DIR) + "/dialog_driver";
const std::vector<std::string> kUtf8 = {"TERM=xterm-256color", "LC_ALL=ja_JP.UTF-8"};

// A centred TextPrompt with a 20-byte field: columns 28-51, rows 10-13, the field from column
// 30 of row 12.
TEST(LineEditorEndToEnd, JapaneseTypedAsUtf8IsEditedAndStoredAsShiftJis) {
    PtyProgram p(25, 80);
    p.Start(kDriver, kUtf8);
    ASSERT_TRUE(p.WaitForText(11, "Name?")) << p.screen.Text();
    // The frame that shows the prompt may reach the terminal in more than one read.
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.cursorVisible; }));

    p.Type("ab\xe6\x97\xa5\xe6\x9c\xac");  // ab, then the two kanji "Japan" (nichi, hon)
    ASSERT_TRUE(p.WaitForText(12, "ab\xe6\x97\xa5\xe6\x9c\xac")) << p.screen.Text();
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cursor().col == 36; }))
        << "two cells for each kanji: " << p.screen.Cursor().col;
    EXPECT_EQ(p.screen.Cursor().row, 12);

    // Left over the second kanji, Backspace over the first, c, then F2, whose letter B must not
    // be typed.
    p.Type("\x1b[D\x7f" "c\x1bOQ");
    ASSERT_TRUE(p.WaitForText(12, "abc\xe6\x9c\xac ")) << p.screen.RowText(12);
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cursor().col == 33; }));

    p.Type("\r");
    const int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(p.output.find("result 1 text 61 62 63 96 7B"), std::string::npos) << p.output;
}

}  // namespace
}  // namespace zq::testing
