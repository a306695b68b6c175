// Entries kept from slips of a key, through zqcust itself in a pseudo-terminal under libvterm, on
// a copy of the example configuration: Down then Up in a label field gives the label back, and
// the save that follows writes the file as it was; the changes list after entries edited,
// cleared and added, in both languages, from the quit question and the save dialog, with ESC
// back to each; the quit question's count and ESC line; the save confirmation's counts; and the
// list narrowed by a resize.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

const std::string kUp = "\x1b[A", kDown = "\x1b[B", kEnd = "\x1b[F", kDel = "\x1b[3~";
const std::string kF2 = "\x1bOQ";

class EntriesEndToEnd : public ExampleCopyTest<> {
protected:
    EntriesEndToEnd() : ExampleCopyTest("zqcust-entries-e2e") {}

public:
    // Types keys and waits until `text` is anywhere on the screen.
    static void Then(PtyProgram& p, const std::string& keys, const std::string& text) {
        p.Type(keys);
        ASSERT_TRUE(p.WaitForScreenText(text))
            << "after " << keys << " waiting for " << text << "\n" << p.screen.Text();
    }
    // Q with unsaved changes: the question, titled `title`, and its Q.
    static void QuitDroppingChangesIn(PtyProgram& p, const std::string& title) {
        Then(p, "q", title);
        QuitFromMenu(p);
    }
};

// The row of a 25-row screen that holds `text`, or -1.
int RowOf(const PtyProgram& p, const std::string& text) {
    for (int r = 0; r < 25; ++r)
        if (p.screen.RowText(r).find(text) != std::string::npos) return r;
    return -1;
}

// The slip of the issue: F, Enter, Down empties F1's label; Up brings it back, and the save
// after Enter, Enter and ESC writes the file byte for byte as it was.
TEST_F(EntriesEndToEnd, DownThenUpInALabelFieldGivesBackTheLabel) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, kXtermUtf8, {"/LE", config.string()}));
    Then(p, "f", "Function Key");
    Then(p, "\r", " [F01] Label");
    const int field = RowOf(p, " [F01] Label") + 1;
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

// The texts a language shows on the way.
struct Language {
    const char* name;
    std::vector<std::string> arguments;  // before the file's name
    std::string pageTitle, labelPrompt, macroHeading, savePrompt, listTitle, heading, removed,
        added;
    std::string questionTitle, questionBack, saved, menuFooter;
};

const Language kLanguages[] = {
    {"English", {"/LE"}, "Function Key", "] Label", "Built-in macros", "Save file name?", "Changes",
     " Key         Old value", "(removed)", "(new)", "Unsaved changes: 3",
     "ESC:menu  F2:changes", " Saved: ", "└─F1: help─"},
    {"Japanese", {}, "Function Key", "] タイトル", "組込みマクロ一覧", "セーブファイル名?", "変更点",
     " キー        変更前", "(削除)", "(新規)", "未セーブの変更 3件", "ESC:戻る F2:変更点",
     " セーブしました: ", "└─F1:ヘルプ─"},
};

void PrintTo(const Language& l, std::ostream* os) { *os << l.name; }

class ChangesEndToEnd : public ExampleCopyTest<::testing::TestWithParam<Language>> {
protected:
    ChangesEndToEnd() : ExampleCopyTest("zqcust-changes-e2e") {}

    static void Then(PtyProgram& p, const std::string& keys, const std::string& text) {
        EntriesEndToEnd::Then(p, keys, text);
    }
    // The label's and the command's dialogs of the row under the bar, each edited by `keys`.
    static void EditEntry(PtyProgram& p, const Language& l, const std::string& label,
                          const std::string& command) {
        // Keys typed before the label's prompt shows are dropped.
        Then(p, "\r", l.labelPrompt);
        p.Type(label + "\r");
        ASSERT_TRUE(p.WaitForScreenText(l.macroHeading)) << p.screen.Text();
        p.Type(command + "\r");
        ASSERT_TRUE(p.WaitForTextGone(l.macroHeading)) << p.screen.Text();
    }
    // The example's F1 cleared, "X" put after F2's label, and F6 given "Tree;tree".
    std::string Edited() const {
        std::string text = original;
        const size_t f01 = text.find("[F01]\t");
        text.erase(f01, text.find('\n', f01) + 1 - f01);
        const size_t f02 = text.find(';', text.find("[F02]\t"));
        text.replace(f02, 1, "X;\t");
        const size_t f06 = text.find('\n', text.find("[F05]\t")) + 1;
        text.insert(f06, "[F06]\tTree;\ttree\r\n");
        return text;
    }
};

// F1 cleared, F2 edited, F6 added; the quit question counts them and says what ESC does; F2
// there and in the save dialog lists them, ESC going back to each; the save confirms the counts
// and writes exactly those lines, after which quitting asks nothing.
TEST_P(ChangesEndToEnd, EditedClearedAndAddedEntriesListedCountedAndSaved) {
    const Language& l = GetParam();
    PtyProgram p(25, 80);
    std::vector<std::string> arguments = l.arguments;
    arguments.push_back(config.string());
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, kXtermUtf8, arguments));
    EXPECT_NE(p.screen.RowText(15).find(l.menuFooter), std::string::npos)
        << "F1 on the main menu's bottom frame\n" << p.screen.Text();
    Then(p, "f", l.pageTitle);
    ASSERT_NO_FATAL_FAILURE(EditEntry(p, l, kDel + kDel + kDel + kDel, ""));
    p.Type(kDown);
    ASSERT_NO_FATAL_FAILURE(EditEntry(p, l, kEnd + "X", ""));
    p.Type(kDown + kDown + kDown + kDown);
    ASSERT_NO_FATAL_FAILURE(EditEntry(p, l, "Tree", "tree"));
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone(l.pageTitle)) << p.screen.Text();

    Then(p, "q", l.questionTitle);
    const std::string question = p.screen.Text();
    const int bottom = RowOf(p, l.questionBack);
    ASSERT_GE(bottom, 0) << question;
    EXPECT_NE(p.screen.RowText(bottom).find("└─" + l.questionBack + "─"), std::string::npos)
        << "on the question's bottom frame: " << p.screen.RowText(bottom);
    // The heading, since the question's frame names the list too.
    Then(p, kF2, l.heading);
    const int top = RowOf(p, l.heading) - 1;
    EXPECT_NE(p.screen.RowText(top).find(l.listTitle), std::string::npos) << p.screen.Text();
    const std::string f01 = p.screen.RowText(top + 2), f02 = p.screen.RowText(top + 3),
                      f06 = p.screen.RowText(top + 4);
    EXPECT_NE(f01.find("│ [F01]       Copy;copy %f ?d("), std::string::npos) << f01;
    EXPECT_NE(f01.find(l.removed), std::string::npos) << f01;
    EXPECT_NE(f02.find("│ [F02]       Move;move %f"), std::string::npos) << f02;
    EXPECT_NE(f02.find("MoveX;move %f"), std::string::npos) << f02;
    EXPECT_NE(f06.find("│ [F06]       " + l.added), std::string::npos) << f06;
    EXPECT_NE(f06.find("Tree;tree "), std::string::npos) << f06;
    EXPECT_NE(p.screen.RowText(top + 5).find("└"), std::string::npos) << "three rows, no more";
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.Text() == question; }))
        << "ESC goes back to the question as it was\n" << p.screen.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone(l.questionTitle)) << "ESC: back to the menu";
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();

    Then(p, "s", l.savePrompt);
    const std::string dialog = p.screen.Text();
    Then(p, kF2, l.heading);
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.Text() == dialog; }))
        << "ESC goes back to the dialog as it was\n" << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForText(24, l.saved)) << p.screen.Text();
    const std::string counts = l.arguments.empty() ? " (変更したキー: 3, 削除: 1)"
                                                   : " (keys changed: 3, removed: 1)";
    EXPECT_NE(p.screen.RowText(24).find(config.filename().string() + counts), std::string::npos)
        << p.screen.RowText(24);
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
    EXPECT_EQ(ReadFile(config), Edited());
}

INSTANTIATE_TEST_SUITE_P(Languages, ChangesEndToEnd, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// A resize to 60 x 20 while the list is open narrows it and shares the width out again; back at
// 80 x 25 the screen is the first one again.
TEST_F(EntriesEndToEnd, TheChangesListFollowsAResize) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, kXtermUtf8, {"/LE", config.string()}));
    Then(p, "o", "Filer");
    Then(p, "\r", "Built-in macros");  // the filer's program: a long value
    p.Type(kEnd + "\\A\\LONGER\\PATH\\TO\\THE\\FILER.EXE\r");
    ASSERT_TRUE(p.WaitForTextGone("Built-in macros")) << p.screen.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    Then(p, "s", "Save file name?");
    Then(p, kF2, "Changes");
    const std::string first = p.screen.Text();
    const int top = RowOf(p, "Changes");
    EXPECT_NE(p.screen.RowText(top + 2).find("│ ZQFMAN      C:\\TOOLS\\FILER.EXE"),
              std::string::npos)
        << p.screen.Text();
    p.Resize(20, 60);
    p.screen.Feed("\x1b[2J");
    ASSERT_TRUE(p.WaitFor([&] {
        return p.screen.Text().find("│ ZQFMAN      C:\\TOOLS\\FILER.EXE     C:\\TOOLS\\FILER.EXE\\A\\ │") !=
               std::string::npos;
    })) << "two columns of 21 on 60 columns\n" << p.screen.Text();
    p.Resize(25, 80);
    p.screen.Feed("\x1b[2J");
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.Text() == first; })) << p.screen.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Changes")) << p.screen.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Save file name?")) << p.screen.Text();
    ASSERT_NO_FATAL_FAILURE(QuitDroppingChangesIn(p, "Unsaved changes: 1"));
}

// A change taken back in the changes list: Del on its row, from the quit question, puts the
// loaded value back; the list says there are none, the question counts none, the page shows the
// value as loaded, quitting asks nothing and the file is as it was, byte for byte.
TEST_F(EntriesEndToEnd, DelInTheChangesListTakesAChangeBack) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, kXtermUtf8, {"/LE", config.string()}));
    Then(p, "f", "Function Key");
    p.Type(kDown);
    Then(p, "\r", " [F02] Label");
    p.Type(kEnd + "X\r");
    Then(p, "\x1b", " [F02] MoveX");
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Function Key")) << p.screen.Text();
    Then(p, "q", "Unsaved changes: 1");
    Then(p, kF2, " Key         Old value");
    EXPECT_NE(p.screen.Text().find("MoveX;move %f"), std::string::npos) << p.screen.Text();
    Then(p, kDel, " No changes");
    EXPECT_EQ(p.screen.Text().find("MoveX"), std::string::npos) << "the row went\n"
                                                                 << p.screen.Text();
    Then(p, "\x1b", "Unsaved changes: 0");
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Unsaved changes")) << p.screen.Text();
    Then(p, "f", " [F02] Move ");
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Function Key")) << p.screen.Text();
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));  // at once: nothing to ask about
    EXPECT_EQ(ReadFile(config), original);
}

}  // namespace
}  // namespace zq::testing
