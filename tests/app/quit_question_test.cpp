// Quitting and saving from the main menu on the scripted machine: the question before unsaved
// changes are dropped (S, Q, ESC, no question without changes or after a save, none once the
// input has ended), and the line that confirms a save until the next key, which the menu then
// acts on.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "app/main_menu.h"
#include "app/save_command.h"
#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "config/history.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "console/draw.h"
#include "errors/language.h"
#include "errors/texts.h"
#include "tests/support/main_menu_actions.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "tests/widgets/box_view.h"

namespace zq {
namespace {

constexpr char kName[] = "C:\\ZQ\\zq.cfg";
// The list colours, and the error box's the tests can find.
constexpr char kLoaded[] =
    "a_bp\t$1f\r\na_kp\t$17\r\na_ca\t$66\r\na_tr\t$08\r\na_be\t$4f\r\na_ke\t$1e\r\n";
// kLoaded saved with a_pf: beside its group, before a_be, the first colour the file has after it
// in the writer's order.
const std::string kSaved =
    "a_bp\t$1f\r\na_kp\t$17\r\na_ca\t$66\r\na_tr\t$08\r\na_pf\t$30\r\na_be\t$4f\r\n"
    "a_ke\t$1e\r\n";
const std::string kTitle = "Unsaved changes";

std::string optionsScreen;
ScriptedMachine* current = nullptr;
void RecordOptions() { optionsScreen = current->RowText(24); }

class QuitAndSaveTest : public ScriptedTest {
protected:
    QuitAndSaveTest() {
        machine.EnableVirtualBuffer(0x9000);
        SetUpScreen();
        SetLanguage(0);
        machine.PutFile(kName, kLoaded);
        Program().names.argument = kName;
        EXPECT_EQ(LoadProgramConfiguration(), 1);
        HistoryCreate(&Program().history, kHistoryEntries);
        DrawBanner();
        banner = machine.RowText(24);
        current = &machine;
        optionsScreen.clear();
        machine.OnKeyRead([this] {
            if (machine.Dump().find(kTitle) != std::string::npos) ++questions;
        });
    }
    ~QuitAndSaveTest() override { HistoryFree(&Program().history); }

public:
    void Key(char c) { machine.PushKey(uint8_t(c)); }
    void Esc() { machine.PushKey(0x1B, 0x01); }
    // S in the menu and Enter on the offered name (after the dialog's drain of typed-ahead keys).
    void SaveKeys(char s = 's') {
        Key(s);
        machine.PushIdle(1);
        machine.PushKey(0x0D, 0x1C);
    }
protected:
    // Runs the menu to its end; the file as it is then.
    std::string Run() {
        EXPECT_EQ(MainMenu(), 0);
        EXPECT_EQ(machine.KeysLeft(), 0u) << "every key was used";
        return machine.FileBytes(kName);
    }

    ScopedMainMenuActions actions{nullptr, nullptr, RecordOptions, nullptr, SaveFromMenu};
    std::string banner;
    int questions = 0;  // key reads while the question was on the screen
};

// What the user types after a change in the menu (none for the first two), what the file
// holds when the program ends, and whether the question was asked.
struct QuitCase {
    const char* what;
    bool change;
    std::function<void(QuitAndSaveTest&)> keys;
    bool saved;
    bool asked;
};

class QuitQuestionTest : public QuitAndSaveTest, public ::testing::WithParamInterface<QuitCase> {};

const QuitCase kQuitCases[] = {
    {"without changes Q quits at once", false, [](QuitAndSaveTest& t) { t.Key('q'); }, false,
     false},
    {"without changes ESC quits at once", false, [](QuitAndSaveTest& t) { t.Esc(); }, false,
     false},
    {"Q in the question quits without saving", true,
     [](QuitAndSaveTest& t) {
         t.Key('q');
         t.Key('q');
     },
     false, true},
    {"ESC in the question goes back to the menu, which asks again", true,
     [](QuitAndSaveTest& t) {
         t.Esc();
         t.Esc();
         t.Esc();
         t.Key('Q');
     },
     false, true},
    {"S in the question saves and quits at once", true,
     [](QuitAndSaveTest& t) {
         t.Key('q');
         t.SaveKeys();
     },
     true, true},
    {"S whose save fails goes back to the menu", true,
     [](QuitAndSaveTest& t) {
         std::strcpy(Config().ZQFMAN, " ");  // a value Save refuses
         t.Key('q');
         t.SaveKeys('S');
         t.Key('x');  // closes the error box
         t.Key('q');
         t.Key('q');
     },
     false, true},
};

TEST_P(QuitQuestionTest, EndsWithTheFileAsAnswered) {
    const QuitCase& c = GetParam();
    if (c.change) Config().colors[a_pf] = 0x30;
    c.keys(*this);
    EXPECT_EQ(Run(), c.saved ? kSaved : std::string(kLoaded));
    EXPECT_EQ(questions > 0, c.asked);
}

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(Table, QuitQuestionTest, ::testing::ValuesIn(kQuitCases));

// Under the size notice the question still takes S, Q and ESC, and nothing else: a screen too
// small for anything can still be left. A double-byte character whose second byte is a Q is no
// answer.
TEST_F(QuitAndSaveTest, UnderTheSizeNoticeTheAnswersStillAct) {
    SetRelayout(RelayoutScreen);
    Config().colors[a_pf] = 0x30;
    Key('q');
    machine.PushResize(3, 20);
    std::string notice;
    machine.PushProbe([&] { notice = machine.RowText(0); });
    Key('\x83');
    Key('Q');
    machine.PushKey(0x0D, 0x1C);
    Key('s');  // the save dialog, under the notice too
    machine.PushIdle(1);
    Key('q');  // typed into no field: dropped
    machine.PushResize(25, 80);
    std::string field;
    machine.PushProbe([&] {
        for (int r = 0; r < 25; ++r)
            if (machine.RowText(r).find(kName) != std::string::npos) field = machine.RowText(r);
    });
    machine.PushResize(3, 20);
    Esc();  // the dialog cancelled: back to the menu, under the notice
    Esc();     // the question again
    Key('Q');
    EXPECT_EQ(Run(), kLoaded);
    EXPECT_EQ(notice, "needs 40x12 (ESC" + std::string(4, ' ')) << "wrapped on 20 columns";
    const std::string frame(1, char(BoxCharacter(BOX_DOUBLE_VERTICAL)));
    EXPECT_NE(field.find(frame + " " + kName + "  "), std::string::npos)
        << "the dialog opened under the notice shows the offered name in its field: " << field;
}

TEST_F(QuitAndSaveTest, AfterASaveQuittingAsksNothing) {
    Config().colors[a_pf] = 0x30;
    SaveKeys();
    Key('q');
    EXPECT_EQ(Run(), kSaved);
    EXPECT_EQ(questions, 0);
}

// A command for a key without a label is nothing a save would write: nothing is unsaved.
TEST_F(QuitAndSaveTest, WhatASaveWouldNotWriteAsksNothing) {
    std::strcpy(FunctionKeyEntry(Config(), 5).command, "ls");
    Key('q');
    EXPECT_EQ(Run(), kLoaded);
    EXPECT_EQ(questions, 0);
}

// The end of the input answers every list with ESC: the program ends, unsaved changes and all.
TEST_F(QuitAndSaveTest, OnceTheInputHasEndedQuittingAsksNothing) {
    Config().colors[a_pf] = 0x30;
    Esc();
    EXPECT_EQ(Run(), kLoaded);
    EXPECT_EQ(questions, 0);
}

TEST_F(QuitAndSaveTest, ASaveIsConfirmedUntilTheNextKeyWhichTheMenuTakes) {
    Config().colors[a_pf] = 0x30;
    SaveKeys();
    std::string note;
    uint8_t noteColour = 0;
    machine.PushProbe([&] {
        note = machine.RowText(24);
        noteColour = machine.AttrAt(2, 24);
    });
    Key('o');
    Key('q');
    Run();
    const std::string shown = " Saved: C:\\ZQ\\zq.cfg (keys changed: 1, removed: 0)";
    EXPECT_EQ(note, shown + std::string(80 - shown.size(), ' '));
    EXPECT_EQ(noteColour, 0x17);
    EXPECT_EQ(optionsScreen, banner) << "O opened the options, the banner back under it";
    EXPECT_EQ(machine.RowText(24), banner);
}

// On a screen of the menu's 8 rows the menu opens over the confirmation; the key after it takes
// the confirmation away without taking the menu's bottom frame along, and the menu closed later
// leaves no piece of it behind.
TEST_F(QuitAndSaveTest, TheConfirmationUnderTheMenuGoesWithoutTakingTheMenuAlong) {
    machine.SetBiosScreen(7, 80);
    SetUpScreen();
    DrawBanner();
    SetRelayout(RelayoutScreen);
    const std::string banner8 = machine.Dump();
    std::string menu, afterNote;
    machine.PushProbe([&] { menu = machine.Dump(); });
    SaveKeys();
    Key('x');  // no item's letter: the menu only takes the confirmation away
    machine.PushProbe([&] { afterNote = machine.Dump(); });
    Key('q');
    Run();
    EXPECT_EQ(afterNote, menu);
    EXPECT_EQ(machine.Dump(), banner8);
}

// A name too long for the row keeps its tail, where the file's own name is, and the counts
// after it.
TEST_F(QuitAndSaveTest, TheConfirmationOfALongNameShowsItsEnd) {
    const std::string longName = "C:\\" + std::string(100, 'd') + "\\zq.cfg";
    machine.PutFile(longName, kLoaded);
    Program().names.argument = longName.c_str();
    ReleaseLoadedFile(&Loaded());
    EXPECT_EQ(LoadProgramConfiguration(), 1);
    SaveKeys();
    std::string note;
    machine.PushProbe([&] { note = machine.RowText(24); });
    Key('q');
    Run();
    const std::string counts = " (keys changed: 0, removed: 0)";
    EXPECT_EQ(note, " Saved: ..." + longName.substr(longName.size() - 68 + counts.size()) +
                        counts + " ");
}

// On a 40-column screen the name gives way to the word and the counts: whole in English, in
// Japanese, whose words are wider, as far as the row's end.
TEST_F(QuitAndSaveTest, OnANarrowScreenTheConfirmationKeepsItsCounts) {
    for (const int language : {0, 1}) {
        machine.SetBiosScreen(11, 40);
        SetUpScreen();
        DrawBanner();
        SetLanguage(language);
        Config().colors[a_pf] = Config().colors[a_pf] == 0x30 ? 0x31 : 0x30;
        SaveKeys();
        std::string note;
        machine.PushProbe([&] { note = machine.RowText(11); });
        Key('q');
        EXPECT_EQ(MainMenu(), 0);
        char counts[64];
        std::snprintf(counts, sizeof counts, ProgramText(kTextSavedCounts), 1, 0);
        const std::string want = (ProgramText(kTextSaved) + std::string(counts + 1)).substr(0, 40);
        EXPECT_EQ(note, want + std::string(40 - want.size(), ' ')) << "language " << language;
    }
}

// A save that takes out the earlier lines of a key the file repeats says how many, after the
// counts; the file then holds the key once.
TEST_F(QuitAndSaveTest, TheConfirmationCountsTheEarlierLinesOfRepeatedKeysThatWent) {
    machine.PutFile(kName, std::string("a_pf\t$07\r\na_fm\t$01\r\n") + kLoaded +
                               "a_pf\t$08\r\na_pf\t$09\r\na_fm\t$02\r\n");
    ReleaseLoadedFile(&Loaded());
    EXPECT_EQ(LoadProgramConfiguration(), 1);
    Config().colors[a_pf] = 0x30;
    SaveKeys();
    std::string note;
    machine.PushProbe([&] { note = machine.RowText(24); });
    Key('q');
    const std::string saved = Run();
    const std::string shown =
        " Saved: C:\\ZQ\\zq.cfg (keys changed: 1, removed: 0) (repeated lines removed: 2)";
    EXPECT_EQ(note, shown + std::string(80 - shown.size(), ' '));
    EXPECT_EQ(saved, std::string("a_fm\t$01\r\n") + kLoaded + "a_pf\t$30\r\na_fm\t$02\r\n")
        << "a_fm, unchanged, keeps both its lines";
}

// Merged with a file changed on disk, the save writes over that file's lines: the earlier
// lines it repeats are the ones counted.
TEST_F(QuitAndSaveTest, AfterAMergeTheRepeatsCountedAreTheFileOnDisks) {
    Config().colors[a_pf] = 0x30;
    // The other writer left a_pf as loaded (its last line counts), so the merge is clean.
    machine.EditFile(kName, std::string("a_pf\t$07\r\n") + kLoaded + "a_pf\t$00\r\na_gl\t$1e\r\n");
    SaveKeys();
    Key('m');  // the changed-on-disk question: merge
    std::string note;
    machine.PushProbe([&] { note = machine.RowText(24); });
    Key('q');
    const std::string saved = Run();
    EXPECT_NE(note.find("(repeated lines removed: 1)"), std::string::npos) << note;
    EXPECT_EQ(saved, std::string(kLoaded) + "a_pf\t$30\r\na_gl\t$1e\r\n");
}

}  // namespace
}  // namespace zq
