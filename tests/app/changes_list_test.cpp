// The changes list on the scripted machine: its rows and marks, values cut to their columns and
// shifted sideways, the bar and the rows it scrolls through, a relayout that shares a new width
// out and gives the first screen back cell for cell, and F2 in the save dialog and the quit
// question, with ESC back to each and F1's helps naming F2.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>

#include "app/changes_list.h"
#include "app/main_menu.h"
#include "app/save_command.h"
#include "config/changes.h"
#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "config/history.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "console/draw.h"
#include "errors/language.h"
#include "tests/support/bios_keys.h"
#include "tests/support/main_menu_actions.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

constexpr char kName[] = "C:\\ZQ\\zq.cfg";
const std::string kLoaded =
    "ZQFMAN\tC:\\FILER.EXE\r\n"
    "[F01]\tCopy;copy %f\r\n"
    "[F02]\tMove;move %f\r\n"
    "a_pf\t$1f\r\na_bp\t$1f\r\na_kp\t$17\r\na_ca\t$66\r\na_dn\t$30\r\na_tr\t$08\r\n";
constexpr BiosKey kF1{0, 0x3B, 0}, kF2{0, 0x3C, 0}, kHome{0, 0x47, 0}, kEnd{0, 0x4F, 0},
    kPgUp{0, 0x49, 0}, kPgDn{0, 0x51, 0}, kDel{0, 0x53, 0}, kBackspace{0x08, 0x0E, 0};
constexpr uint8_t kBar = 0x17 ^ 0x66;

class ChangesListTest : public ScriptedTest {
protected:
    ChangesListTest() {
        machine.UseJapaneseLeadBytes();
        SetUpScreen();
        SetLanguage(0);
        machine.PutFile(kName, kLoaded);
        Program().names.argument = kName;
        EXPECT_EQ(LoadProgramConfiguration(), 1) << machine.StandardError();
        HistoryCreate(&Program().history, kHistoryEntries);
        DrawBanner();
        SetRelayout(RelayoutScreen);
    }
    ~ChangesListTest() override { HistoryFree(&Program().history); }

    void Push(const std::vector<BiosKey>& keys) { PushKeys(machine, keys); }
    void Probe(std::function<void()> check) { machine.PushProbe(std::move(check)); }
    // The list's top row: the one whose frame holds its title; -1 when it is not shown.
    int Top() const {
        for (int r = 0; r < machine.Rows(); ++r)
            if (machine.RowText(r).find("Changes") != std::string::npos) return r;
        return -1;
    }
    // The row `n` rows under the heading, from the list's left frame to its right one (the
    // title lies two columns right of the left frame).
    std::string Row(int n) const {
        const int top = Top();
        if (top < 0) return "no list\n" + machine.Dump();
        const std::string frame = machine.RowText(top);
        const size_t left = frame.find("Changes") - 2;
        const size_t right = frame.find(char(BoxCharacter(BOX_DOUBLE_TOP_RIGHT)), left);
        return machine.RowText(top + 2 + n).substr(left + 1, right - left - 1);
    }
    // Which row under the heading the bar is on, -1 for none.
    int BarRow() const {
        const int top = Top();
        for (int r = top + 2; r < machine.Rows(); ++r)
            if (machine.AttrAt(machine.Columns() / 2, r) == kBar) return r - top - 2;
        return -1;
    }
    // What the list shows in the interior columns [from, from + n) of row `n` under the heading.
    static std::string Cells(const std::string& row, size_t from, size_t n) {
        return row.substr(from, n);
    }
};

TEST_F(ChangesListTest, EachChangedKeyWithItsOldAndNewValueAndEscPutsTheScreenBack) {
    FunctionKeyEntry(Config(), 0).label[0] = '\0';
    std::strcpy(FunctionKeyEntry(Config(), 2).label, "View");
    std::strcpy(FunctionKeyEntry(Config(), 2).command, "more < %f");
    Config().colors[a_pf] = 0x2E;
    const std::string before = machine.Dump();
    const int blocks = machine.LiveBlocks();
    std::string heading, under;
    std::vector<std::string> rows;
    int bar = -2;
    Probe([&] {
        heading = machine.RowText(Top() + 1);
        for (int i = 0; i < 3; ++i) rows.push_back(Row(i));
        under = machine.RowText(Top() + 5);
        bar = BarRow();
    });
    Push({kEsc});
    ShowChanges();
    // Both value columns as wide as the longest value, 14 bytes.
    const std::string expected[] = {
        " [F01]       Copy;copy %f    (removed)      ",
        " [F03]       (new)           View;more < %f ",
        " a_pf        $1f             $2e            ",
    };
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(heading.find(" Key         Old value       New value      "), std::string::npos)
        << heading;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[size_t(i)], expected[i]) << i;
    EXPECT_NE(under.find(char(BoxCharacter(BOX_DOUBLE_BOTTOM_LEFT))), std::string::npos)
        << "the bottom frame under the last row: " << under;
    EXPECT_EQ(bar, 0) << "the bar on the first row";
    EXPECT_EQ(machine.Dump(), before);
    EXPECT_EQ(machine.LiveBlocks(), blocks);
}

TEST_F(ChangesListTest, NothingChangedIsOneRowThatSaysSo) {
    std::string row;
    Probe([&] { row = Row(0); });
    Push({kDown, kEnd, kEsc});
    ShowChanges();
    EXPECT_EQ(row.substr(0, 12), " No changes ");
}

// ZQFMAN's value, longer than a column: cut there, the next row untouched; Right shows from
// its eighth byte on, and no further than its end shows; Left goes back.
TEST_F(ChangesListTest, LongValuesAreCutToTheirColumnAndShiftedSideways) {
    std::string path = "C:\\";
    for (char c = 'a'; path.size() < 120; c = c == 'z' ? 'a' : char(c + 1)) path += c;
    std::strcpy(Config().ZQFMAN, path.c_str());
    std::strcpy(FunctionKeyEntry(Config(), 1).label, "\x88\xda\x93\xae");  // a Japanese label
    std::vector<std::string> shown;
    auto look = [&] { Probe([&] { shown.push_back(Row(0) + "|" + Row(1)); }); };
    look();
    Push({kRight});
    look();
    for (int i = 0; i < 20; ++i) Push({kRight});
    look();
    Push({kLeft});
    look();
    for (int i = 0; i < 20; ++i) Push({kLeft});
    look();
    Push({kEsc});
    ShowChanges();
    ASSERT_EQ(shown.size(), 5u);
    // 80 columns: interior 78, two value columns of 31, from columns 13 and 46.
    auto row = [](const std::string& key, const std::string& before, const std::string& after) {
        return " " + (key + std::string(12, ' ')).substr(0, 12) +
               (before + std::string(33, ' ')).substr(0, 33) +
               (after + std::string(32, ' ')).substr(0, 32);
    };
    EXPECT_EQ(shown[0], row("ZQFMAN", "C:\\FILER.EXE", path.substr(0, 31)) + "|" +
                            row("[F02]", "Move;move %f", "\x88\xda\x93\xae;move %f"));
    EXPECT_EQ(shown[1], row("ZQFMAN", ".EXE", path.substr(8, 31)) + "|" +
                            row("[F02]", "e %f", "e %f"))
        << "eight bytes hidden, the label's characters whole";
    EXPECT_EQ(shown[2].substr(46, 31), path.substr(120 - 31)) << "no further than its end";
    EXPECT_EQ(shown[3].substr(46, 31), path.substr(120 - 31 - 8, 31));
    EXPECT_EQ(shown[4], shown[0]);
}

// 28 rows, 21 of them shown on 25 rows.
TEST_F(ChangesListTest, TheBarMovesAsInEveryListAndTheRowsFollowIt) {
    Config().ZQSHUTTIME = 90;
    FunctionKeyEntry(Config(), 0).label[0] = '\0';
    FunctionKeyEntry(Config(), 1).label[0] = '\0';
    for (int16_t* o : {&Config().o_wc, &Config().o_ys, &Config().o_sp, &Config().o_ss,
                       &Config().o_qm})
        *o = 1;
    // Every colour but the bar's two, so that it can still be found.
    for (int s = 0; s < kColorSlots; ++s)
        if (s != a_kp && s != a_ca) Config().colors[s] = uint16_t(Config().colors[s] ^ 0x01);
    KeyChange all[kFileKeyCount];
    ASSERT_EQ(ListChanges(Loaded(), Config(), all), 28);
    struct Step {
        BiosKey key;
        int bar, first;  // the bar's row under the heading, the first row shown
    } steps[] = {
        {kUp, 20, 7},    // round to the last row: the rows follow
        {kDown, 0, 0},   // round to the first
        {kPgDn, 20, 0},  // 20 rows on
        {kPgDn, 20, 7},  // stopping at the last
        {kPgDn, 20, 7},  {kPgUp, 0, 7}, {kHome, 0, 0}, {kEnd, 20, 7}, {kUp, 19, 7},
    };
    std::vector<std::string> seen;
    for (const Step& s : steps) {
        Push({s.key});
        Probe([&] { seen.push_back(std::to_string(BarRow()) + " " + Row(0).substr(1, 10)); });
    }
    Push({kEsc});
    ShowChanges();
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i) {
        const std::string key = FileKeyName(all[steps[i].first].key);
        EXPECT_EQ(seen[i], std::to_string(steps[i].bar) + " " + (key + "          ").substr(0, 10))
            << "step " << i;
    }
}

TEST_F(ChangesListTest, ARelayoutSharesTheNewWidthOutAndTheFirstSizeComesBackCellForCell) {
    std::strcpy(Config().ZQFMAN, "C:\\A\\VERY\\LONG\\PATH\\TO\\THE\\FILER\\FILER.EXE");
    std::string first, narrow;
    Probe([&] { first = machine.Dump(); });
    machine.PushResize(20, 60);
    Probe([&] {
        narrow = Row(0);
        EXPECT_EQ(machine.CharAt(0, Top()), BoxCharacter(BOX_DOUBLE_TOP_LEFT));
        EXPECT_EQ(machine.CharAt(59, Top()), BoxCharacter(BOX_DOUBLE_TOP_RIGHT));
    });
    machine.PushResize(25, 80);
    Probe([&] { EXPECT_EQ(machine.Dump(), first); });
    Push({kEsc});
    ShowChanges();
    // 58 interior columns: two value columns of 21, from columns 13 and 36.
    EXPECT_EQ(narrow, " ZQFMAN      C:\\FILER.EXE           C:\\A\\VERY\\LONG\\PATH\\T ");
}

// F2 in the save dialog and in the quit question, ESC back to each as it was, F1 naming F2 in
// both; the question says how many changes would go and what ESC does, and its Q quits.
TEST_F(ChangesListTest, F2OpensTheListFromTheSaveDialogAndTheQuitQuestion) {
    ScopedMainMenuActions actions{nullptr, nullptr, nullptr, nullptr, SaveFromMenu};
    Config().colors[a_pf] = 0x2E;
    std::string dialog, listed, dialogHelp, question, questionHelp;
    std::string dialogAgain, questionAgain;
    Push({Typed('s')});
    machine.PushIdle(1);
    Probe([&] { dialog = machine.Dump(); });
    Push({kF2});
    Probe([&] { listed = Row(0); });
    Push({kEsc});
    Probe([&] { dialogAgain = machine.Dump(); });
    Push({kF1});
    Probe([&] { dialogHelp = machine.Dump(); });
    Push({Typed('x'), kEsc, Typed('q')});
    machine.PushIdle(1);
    Probe([&] { question = machine.Dump(); });
    Push({kF2, kEsc});
    Probe([&] { questionAgain = machine.Dump(); });
    Push({kF1});
    Probe([&] { questionHelp = machine.Dump(); });
    Push({Typed('x'), Typed('q')});
    EXPECT_EQ(MainMenu(), 0);
    EXPECT_EQ(machine.FileBytes(kName), kLoaded) << "Q quit without saving";
    EXPECT_NE(dialog.find("Save file name? ([ESC] cancels, F2 changes)"), std::string::npos)
        << dialog;
    EXPECT_EQ(listed, " a_pf        $1f        $2e       ");
    EXPECT_EQ(dialogAgain, dialog);
    EXPECT_NE(dialogHelp.find("F2                 list the changes"), std::string::npos)
        << dialogHelp;
    EXPECT_NE(question.find("Unsaved changes: 1"), std::string::npos) << question;
    EXPECT_NE(question.find(std::string(1, char(BoxCharacter(BOX_DOUBLE_BOTTOM_LEFT))) +
                            char(BoxCharacter(BOX_DOUBLE_HORIZONTAL)) + "ESC:menu  F2:changes" +
                            char(BoxCharacter(BOX_DOUBLE_HORIZONTAL))),
              std::string::npos)
        << "on the bottom frame\n" << question;
    EXPECT_EQ(questionAgain, question);
    EXPECT_NE(questionHelp.find("F2           list the changes"), std::string::npos)
        << questionHelp;
}

// Del (and Backspace) on a row puts the key's loaded value back: the row goes, the bar stays
// on the row that took its place, and with none left the list says so; the quit question then
// counts what remains, and the file a save would write is the loaded one.
TEST_F(ChangesListTest, DelPutsTheLoadedValueBackAndTheRowGoes) {
    ScopedMainMenuActions actions{nullptr, nullptr, nullptr, nullptr, SaveFromMenu};
    FunctionKeyEntry(Config(), 0).label[0] = '\0';
    std::strcpy(FunctionKeyEntry(Config(), 1).command, "mv %f");
    Config().colors[a_pf] = 0x2E;
    std::string first, second, none, question;
    int bar = -2;
    // From the save dialog: Del on the first row, Backspace on the last, ESC, ESC.
    Push({Typed('s')});
    machine.PushIdle(1);
    Push({kF2, kDel});
    Probe([&] { first = Row(0) + "|" + Row(1); });
    Push({kEnd, kBackspace});
    Probe([&] {
        second = Row(0);
        bar = BarRow();
    });
    Push({kEsc, kEsc});
    // From the quit question: Del on the one row left, then ESC back to the question.
    Push({Typed('q')});
    machine.PushIdle(1);
    Push({kF2, kDel});
    Probe([&] { none = Row(0); });
    Push({kEsc});
    Probe([&] { question = machine.Dump(); });
    Push({kEsc, Typed('q')});
    EXPECT_EQ(MainMenu(), 0);
    // The value columns as wide as the longest value when the list opened, 12 bytes.
    EXPECT_EQ(first, " [F02]       Move;move %f  Move;mv %f   | a_pf        $1f           $2e          ");
    EXPECT_EQ(second, " [F02]       Move;move %f  Move;mv %f   ");
    EXPECT_EQ(bar, 0) << "on the last row left";
    EXPECT_NE(none.find(" No changes"), std::string::npos) << none;
    EXPECT_NE(question.find("Unsaved changes: 0"), std::string::npos) << question;
    EXPECT_EQ(CountChanges(Program().loaded, Config()).keys, 0);
    EXPECT_STREQ(FunctionKeyEntry(Config(), 0).label, "Copy");
    EXPECT_STREQ(FunctionKeyEntry(Config(), 1).command, "move %f");
    EXPECT_EQ(Config().colors[a_pf], 0x1F);
    EXPECT_EQ(machine.FileBytes(kName), kLoaded) << "nothing saved, nothing asked";
}

// F2 in the question about a file changed on disk lists every key the other writer changed,
// with its value at load, on disk and in this editor; ESC goes back to the question, whose C
// writes nothing.
TEST_F(ChangesListTest, F2InTheChangedOnDiskQuestionShowsTheThreeValues) {
    FunctionKeyEntry(Config(), 0).label[0] = '\0';
    Config().colors[a_pf] = 0x2E;
    Config().ZQSHUTTIME = 90;  // changed here only: no row
    const std::string theirs =
        "ZQFMAN\tC:\\FILER.EXE\r\n[F01]\tCopy;cp %f\r\n[F02]\tMove;move %f\r\n[F06]\tTree;tree\r\n"
        "a_pf\t$07\r\na_bp\t$1f\r\na_kp\t$17\r\na_ca\t$66\r\na_dn\t$30\r\na_tr\t$08\r\n";
    machine.PutFile(kName, theirs);
    std::string title, heading, question, questionAgain;
    std::vector<std::string> rows;
    machine.PushIdle(1);
    Push({kEnter});
    machine.PushIdle(1);
    Probe([&] { question = machine.Dump(); });
    Push({kF2});
    Probe([&] {
        title = machine.RowText(Top());
        heading = machine.RowText(Top() + 1);
        for (int i = 0; i < 4; ++i) rows.push_back(Row(i));
    });
    Push({kEsc});
    Probe([&] { questionAgain = machine.Dump(); });
    Push({Typed('c')});
    EXPECT_EQ(SaveCommand(), 0);
    EXPECT_EQ(machine.FileBytes(kName), theirs);
    EXPECT_NE(question.find("F2 Changes"), std::string::npos) << question;
    EXPECT_NE(title.find("Changes on disk"), std::string::npos) << title;
    EXPECT_NE(heading.find(" Key         At load       On disk       This editor  "),
              std::string::npos) << heading;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], " [F01]       Copy;copy %f  Copy;cp %f    (removed)    ");
    EXPECT_EQ(rows[1], " [F06]       (new)         Tree;tree                  ");
    EXPECT_EQ(rows[2], " a_pf        $1f           $07           $2e          ");
    EXPECT_EQ(rows[3].find(" ZQSHUTTIME"), std::string::npos) << "the bottom frame";
    EXPECT_EQ(questionAgain, question);
}

}  // namespace
}  // namespace zq
