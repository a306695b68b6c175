// The save command on an 80 x 25 scripted screen: the name it offers and where, what Enter,
// a new name and ESC write, an empty name, and a device error answered in the critical-error
// box, each with the old file as it was unless the save went through.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/save_command.h"
#include "config/config_area.h"
#include "config/file_names.h"
#include "config/history.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "errors/language.h"
#include "errors/texts.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "tests/widgets/box_view.h"
#include "widgets/critical_error.h"

namespace zq {
namespace {

constexpr char kLoaded[] = "C:\\ZQ\\zq.cfg";
constexpr char kOld[] = "ZQSHUTTIME\t5\r\n";
constexpr char kSaved[] = "ZQSHUTTIME\t60\r\n";  // how a save of these tests' settings begins
// The colours these tests give the ConfigArea, which another writer's file keeps as loaded.
const std::string kColours = "a_bp\t$1f\r\na_kp\t$17\r\na_be\t$4f\r\na_ke\t$1e\r\na_dn\t$3e\r\n";

class SaveCommandTest : public ScriptedTest {
protected:
    SaveCommandTest() {
        machine.UseJapaneseLeadBytes();
        SetUpScreen();
        SetLanguage(0);
        Config().colors[a_be] = kBoxFrame;
        Config().colors[a_ke] = kBoxText;
        Config().colors[a_bp] = 0x1F;
        Config().colors[a_kp] = 0x17;
        Config().colors[a_dn] = 0x3E;
        SetProgramDirectory(&Program().names, "C:\\ZQ\\ZQCUST.EXE");
        machine.PutFile(kLoaded, kOld);
        machine.SetErrorText(ENOENT, "No such file or directory");
        machine.SetErrorText(EIO, "Input/output error");
        HistoryCreate(&Program().history, kHistoryEntries);
        machine.FillPattern();
        screen = machine.Dump();
    }
    ~SaveCommandTest() override { HistoryFree(&Program().history); }

    // Keys for the dialog, after the point where its drain of typed-ahead keys stops; the first
    // poll in the dialog sees the field as offered.
    void Keys(const std::function<void()>& script) {
        machine.PushIdle(1);
        machine.PushProbe([this] { offered = machine.TextAt(8, 12, 64); });
        script();
    }
    void Del(int n) {
        for (int i = 0; i < n; ++i) machine.PushKey(0, 0x53);
    }
    void Enter() { machine.PushKey(0x0D, 0x1C); }
    // Runs the command, noting every box that waits for a key.
    void Save() {
        machine.OnKeyRead([this] {
            BoxView b = FindBox(machine);
            if (b.left >= 0) boxes.push_back(b);
        });
        SaveCommand();
        machine.OnKeyRead(nullptr);
    }
    static std::string Field(const std::string& text) { return text + std::string(64 - text.size(), ' '); }

    std::string screen, offered;
    std::vector<BoxView> boxes;
};

TEST_F(SaveCommandTest, OffersTheLoadedNameCentredAndEnterReplacesThatFile) {
    ConfigArea before = Config();
    std::string prompt;
    Keys([&] {
        machine.PushProbe([&] { prompt = machine.TextAt(8, 11, 43); });
        Enter();
    });
    Save();
    EXPECT_EQ(offered, Field(kLoaded));
    EXPECT_EQ(prompt, ProgramText(kTextPromptSave));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(machine.FileBytes(kLoaded).substr(0, std::strlen(kSaved)), kSaved);
    EXPECT_EQ(machine.Dump(), screen) << "the dialog gave the screen back";
    EXPECT_TRUE(before == Config()) << "saving changes nothing";
    EXPECT_STREQ(HistoryGet(Program().history, 0), kLoaded);
}

TEST_F(SaveCommandTest, TheNameOfferedFollowsTheCommandLineThenZqcfg) {
    struct Case {
        const char* argument;
        const char* zqcfg;  // null: not set
        std::string offered;
    } cases[] = {
        {"", nullptr, kLoaded},
        {"", "D:\\CFG\\MY.CFG", "D:\\CFG\\MY.CFG"},
        {"ARG.CFG", "D:\\CFG\\MY.CFG", "ARG.CFG"},
        {"", "", ""},  // set but empty
    };
    for (const Case& c : cases) {
        Program().names.argument = c.argument;
        if (c.zqcfg) machine.SetEnvironment("ZQCFG", c.zqcfg);
        else machine.UnsetEnvironment("ZQCFG");
        Keys([&] { machine.PushKey(0x1B, 0x01); });
        Save();
        EXPECT_EQ(offered, Field(c.offered)) << c.argument << " " << (c.zqcfg ? c.zqcfg : "-");
    }
    EXPECT_EQ(machine.FileBytes(kLoaded), kOld);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveCommandTest, ANewNameIsWrittenAndTheNextSaveOffersTheLoadedOneAgain) {
    Keys([&] {
        Del(int(std::strlen(kLoaded)));
        machine.PushText("A:\\NEW.CFG");
        Enter();
    });
    Save();
    ASSERT_TRUE(machine.HasFile("A:\\NEW.CFG"));
    EXPECT_EQ(machine.FileBytes("A:\\NEW.CFG").substr(0, std::strlen(kSaved)), kSaved);
    EXPECT_EQ(machine.FileBytes(kLoaded), kOld);
    Keys([&] { machine.PushKey(0x1B, 0x01); });
    Save();
    EXPECT_EQ(offered, Field(kLoaded));
    EXPECT_STREQ(HistoryGet(Program().history, 0), "A:\\NEW.CFG") << "recalled with Up next time";
}

TEST_F(SaveCommandTest, EscAfterEditingWritesNothingAndShowsNothing) {
    Keys([&] {
        machine.PushText("X");
        machine.PushKey(0x1B, 0x01);
    });
    const int operations = machine.FileOperations();
    Save();
    EXPECT_EQ(machine.FileOperations(), operations);
    EXPECT_EQ(machine.FileBytes(kLoaded), kOld);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(machine.Dump(), screen);
    EXPECT_EQ(HistoryGet(Program().history, 0), nullptr);
}

TEST_F(SaveCommandTest, ADialogThatCannotOpenCountsAsCancelled) {
    machine.FailAllocationsAfter(0);
    const int operations = machine.FileOperations();
    Save();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rows[1].find("Not enough memory."), 1u);
    EXPECT_EQ(machine.FileOperations(), operations);
    EXPECT_EQ(machine.FileBytes(kLoaded), kOld);
}

TEST_F(SaveCommandTest, AnEmptyNameFailsWithTheSystemErrorBox) {
    Keys([&] {
        Del(int(std::strlen(kLoaded)));
        Enter();
    });
    Save();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rows[1], RowWith(1, "2:No such file or directory", 29));
    EXPECT_EQ(boxes[0].rows[2], RowWith(13, "[]", 29));
    EXPECT_EQ(machine.FileBytes(kLoaded), kOld);
    EXPECT_EQ(machine.Dump(), screen);
}

// A device error on the closing write: the critical-error box asks first; Fail ends in the
// system-error box with the old file kept, Retry lets the save go through.
TEST_F(SaveCommandTest, DeviceErrorAnsweredInTheCriticalErrorBox) {
    InstallCriticalErrorHandler();
    Keys([&] { Enter(); });
    Save();  // counts a whole save's operations
    const int all = machine.FileOperations();
    struct Case {
        char answer;
        bool saved;
    } cases[] = {{'f', false}, {'r', true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A fresh start on the old file: the save before this one is no longer remembered, so
        // putting the file back is no change on the disk to ask about.
        ReleaseLoadedFile(&Loaded());
        machine.PutFile(kLoaded, kOld);
        boxes.clear();
        machine.FailFileOperation(machine.FileOperations() + all, 1, 0x8100, 10, EIO);
        Keys([&] {
            Enter();
            machine.PushText(std::string(1, c.answer));
        });
        Save();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_NE(boxes[0].rows[0].find("hard err"), std::string::npos) << boxes[0].rows[0];
        EXPECT_NE(boxes[0].rows[1].find("Failed to write."), std::string::npos);
        if (c.saved) {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_EQ(machine.FileBytes(kLoaded).substr(0, std::strlen(kSaved)), kSaved);
        } else {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].rows[1].find("5:Input/output error"), 1u);
            EXPECT_NE(boxes[1].rows[2].find("[C:\\ZQ\\zq.cfg]"), std::string::npos);
            EXPECT_EQ(machine.FileBytes(kLoaded), kOld);
        }
        EXPECT_EQ(machine.OpenFiles(), 0);
        EXPECT_EQ(machine.Dump(), screen);
    }
}

// The program's handler gives the save's lock back while the device error's box waits. A Retry
// takes it again; when another writer replaced the file meanwhile, the write fails instead of
// going over it, and the save asks about the file now: M merges with it.
TEST_F(SaveCommandTest, ADeviceErrorsBoxHoldsNoLockAndARetryOverAnotherWritersFileAsksFirst) {
    machine.SetCriticalErrorHandler(&SaveDeviceErrorHandler);
    ASSERT_EQ(LoadProgramConfiguration(), 1);
    Keys([&] { Enter(); });
    Save();
    // A whole save's operations, over the file of the save before, as the next one will be.
    const int before = machine.FileOperations();
    Config().ZQSHUTTIME = 59;
    Keys([&] { Enter(); });
    Save();
    const int all = machine.FileOperations() - before;
    boxes.clear();
    Config().ZQSHUTTIME = 61;
    const std::string theirs = "# theirs\r\nZQSHUTTIME\t60\r\n" + kColours;
    machine.FailFileOperation(machine.FileOperations() + all, 1, 0x8100, 10, EIO);
    std::vector<std::vector<std::string>> locksWhileAsked;
    machine.OnKeyRead([&] {
        const BoxView b = FindBox(machine);
        if (b.left < 0) return;
        boxes.push_back(b);
        locksWhileAsked.push_back(machine.LocksHeld());
    });
    Keys([&] {
        Enter();
        machine.PushProbe([&] { machine.PutFile(kLoaded, theirs); });
        machine.PushText("rm");
    });
    EXPECT_EQ(SaveCommand(), 1);
    machine.OnKeyRead(nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].rows[0].find("hard err"), std::string::npos) << boxes[0].rows[0];
    EXPECT_EQ(boxes[1].rows[0].find("The file changed on disk since it was loaded or saved."), 1u)
        << boxes[1].rows[0];
    EXPECT_EQ(locksWhileAsked, (std::vector<std::vector<std::string>>{{}, {}}));
    EXPECT_EQ(machine.FileBytes(kLoaded), "# theirs\r\nZQSHUTTIME\t61\r\n" + kColours);
    EXPECT_TRUE(machine.LocksHeld().empty());
    EXPECT_EQ(machine.OpenFiles(), 0);
    EXPECT_EQ(machine.Dump(), screen);
}

// The file loaded at start-up changed on disk, or is gone: the box asks before the save. A file
// that loads is merged with M (this side winning on keys both changed) or T (the file winning
// there, offered only where there are such keys), overwritten with O, the box saying how many
// keys changed on disk that reverts; one that does not load is only overwritten; a deleted one
// is created again with R. Keys not offered are ignored; C and ESC write nothing. A new file
// with the same bytes asks nothing.
TEST_F(SaveCommandTest, AFileChangedOnDiskIsMergedOverwrittenOrMadeAgainOnlyWhenAsked) {
    const std::string& colours = kColours;
    const std::string theirs = "# theirs\r\nZQSHUTTIME\t5\r\na_pf\t$1f\r\n" + colours;
    const std::string conflicting =
        "ZQSHUTTIME\t7\r\n[F02]\tx;y\r\na_pf\t$01\r\na_gl\t$01\r\na_gm\t$01\r\n" + colours;
    const std::string merge = "M Merge  O Overwrite  C Cancel  F2 Changes  ",
                      both = "M Merge  T Theirs  O Overwrite  C Cancel  F2 Changes  ",
                      overwrite = "O Overwrite  C Cancel  ", create = "R Create it again  C Cancel  ";
    const std::vector<std::string> reverts1 = {"Overwrite reverts keys changed on disk: 1"},
        named = {"Changed on both sides: ZQSHUTTIME [F02] a_pf and 2 more",
                 "M keeps this editor's values on them, T the file's.",
                 "Overwrite reverts keys changed on disk: 5"},
        noMerge = {"It does not load as a configuration: no merge."};
    const std::string changed = "The file changed on disk since it was loaded or saved.",
                      deleted = "The file was deleted on disk since it was loaded or saved.";
    const std::string gone = "(gone)";
    struct Case {
        const char* what;
        std::string disk;      // the file as another program left it; gone: deleted
        std::string keys;      // the answers typed, the last one taken
        std::string message;   // the box's first row; "" when no box is shown
        std::vector<std::string> middle;  // the rows between the name and the prompt
        std::string prompt;
        std::string written;   // the file afterwards; kSaved begins an overwrite
    } cases[] = {
        {"cancelled", theirs, "xc", changed, reverts1, merge, theirs},
        {"escaped", theirs, "\x1b", changed, reverts1, merge, theirs},
        {"overwritten", theirs, "o", changed, reverts1, merge, kSaved},
        {"merged: their lines, both sides' values", theirs, "tm", changed, reverts1, merge,
         "# theirs\r\nZQSHUTTIME\t60\r\na_pf\t$1f\r\n" + colours},
        {"both changed keys, merged: this side's values win on them", conflicting, "m", changed,
         named, both,
         "ZQSHUTTIME\t60\r\n[F02]\ta;\tb\r\na_pf\t$42\r\na_gl\t$42\r\na_gm\t$42\r\n" + colours},
        {"both changed keys, theirs: the file's values win on them", conflicting, "t", changed,
         named, both, conflicting},
        {"a file that does not load: no merge", "a_PF\t$07\r\n" + colours, "mto", changed, noMerge,
         overwrite, kSaved},
        {"deleted, cancelled", gone, "oc", deleted, {}, create, gone},
        {"deleted, made again", gone, "mr", deleted, {}, create, kSaved},
        {"a new file with the same bytes: nothing to lose", kOld, "", "", {}, "", kSaved},
    };
    const ConfigArea fresh = Config();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.PutFile(kLoaded, kOld);
        Config() = fresh;  // a merge took the other side's values
        Config().colors[a_pf] = 0;
        ASSERT_EQ(LoadProgramConfiguration(), 1);
        Config().ZQSHUTTIME = 60;
        std::strcpy(FunctionKeyEntry(Config(), 1).label, "a");
        std::strcpy(FunctionKeyEntry(Config(), 1).command, "b");
        for (int slot : {a_pf, a_gl, a_gm}) Config().colors[slot] = 0x42;
        if (c.disk == theirs) {
            std::memset(FunctionKeyEntry(Config(), 1).label, 0, kLabelSize);
            for (int slot : {a_pf, a_gl, a_gm}) Config().colors[slot] = 0;
        }
        if (c.disk == gone) machine.RemoveFile(kLoaded);
        else machine.PutFile(kLoaded, c.disk);
        boxes.clear();
        Keys([&] {
            Enter();
            for (char k : c.keys) machine.PushKey(uint8_t(k), k == 0x1b ? 0x01 : 0);
        });
        Save();
        if (c.message.empty()) {
            EXPECT_EQ(boxes.size(), 0u);
        } else {
            ASSERT_EQ(boxes.size(), c.keys.size()) << "the box waits for every key";
            const BoxView& box = boxes[0];
            ASSERT_EQ(box.rows.size(), c.middle.size() + 3);
            EXPECT_EQ(box.rows[0].find(c.message), 1u) << box.rows[0];
            EXPECT_NE(box.rows[1].find("[C:\\ZQ\\zq.cfg]"), std::string::npos);
            for (size_t i = 0; i < c.middle.size(); ++i)
                EXPECT_NE(box.rows[2 + i].find(c.middle[i]), std::string::npos) << box.rows[2 + i];
            const std::string& prompt = box.rows.back();
            EXPECT_EQ(prompt.substr(prompt.size() - c.prompt.size()), c.prompt);
        }
        if (c.written == gone) {
            EXPECT_FALSE(machine.HasFile(kLoaded));
            continue;
        }
        const std::string bytes = machine.FileBytes(kLoaded);
        EXPECT_EQ(c.written == kSaved ? bytes.substr(0, std::strlen(kSaved)) : bytes, c.written);
        EXPECT_EQ(machine.Dump(), screen);
    }
}

// Laid out again for 60 x 20 while it waits, the changed-on-disk box keeps its cursor after its
// prompt, where it now lies, and does not leave it where the box was on 80 x 25.
TEST_F(SaveCommandTest, TheChangedOnDiskBoxKeepsItsCursorThroughAResize) {
    ASSERT_EQ(LoadProgramConfiguration(), 1);
    Config().ZQSHUTTIME = 60;
    machine.EditFile(kLoaded, "# theirs\r\n");
    SetRelayout(RelayoutScreen);
    BoxView box;
    ScriptedMachine::CursorPlace cursor{};
    Keys([&] {
        Enter();
        machine.PushResize(20, 60);
        machine.PushProbe([&] {
            box = FindBox(machine);
            cursor = machine.CursorPlaces().back();
        });
        machine.PushText("c");
    });
    Save();
    ASSERT_GE(box.left, 0) << machine.Dump();
    EXPECT_EQ(box.bottom, 12) << "centred on 20 rows";
    EXPECT_EQ(int(cursor.column), box.right - 2);
    EXPECT_EQ(int(cursor.row), box.bottom - 1);
    EXPECT_EQ(machine.FileBytes(kLoaded), "# theirs\r\n");
}

// Names cross between the system's characters and the program's: the offered one is shown in
// the program's, a typed one saved in the system's; a name that does not convert keeps its
// bytes, and an offered one of those is saved in place.
TEST_F(SaveCommandTest, NamesAreShownAndSavedInTheirOwnCharacters) {
    const std::string systemName = "C:\\ZQ\\\xc3\xa9t\xc3\xa9.cfg", programName = "C:\\ZQ\\\x82\xa0t.cfg";
    machine.PairName(systemName, programName);
    machine.PairName("A:\\\xc3\xa0.cfg", "A:\\\x82\xa2.cfg");
    struct Case {
        const char* what;
        std::string argument;
        std::string typed;  // replaces the offered name; empty keeps it
        std::string shown, written;
    } cases[] = {
        {"offered converted", systemName, "", programName, systemName},
        {"typed converted", systemName, "A:\\\x82\xa2.cfg", programName, "A:\\\xc3\xa0.cfg"},
        {"offered as it stands, saved in place", "C:\\ZQ\\\xff.cfg", "", "C:\\ZQ\\\xff.cfg",
         "C:\\ZQ\\\xff.cfg"},
        {"typed as it stands", "", "A:\\\x82\xa4.cfg", kLoaded, "A:\\\x82\xa4.cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program().names.argument = c.argument.c_str();
        Keys([&] {
            if (!c.typed.empty()) {
                Del(int(c.shown.size()));
                machine.PushText(c.typed);
            }
            Enter();
        });
        Save();
        EXPECT_EQ(offered, Field(c.shown));
        EXPECT_TRUE(machine.HasFile(c.written));
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_FALSE(machine.HasFile(programName)) << "nothing saved under the program's bytes";
}

// Another process holds the file's lock: the save waits, and after a second (ten steps) a box
// says why, until the lock comes free or ESC cancels. The look at the disk comes once the lock
// is held: a file the other writer changed meanwhile is asked about with no lock held, and once
// answered the save takes the lock again and looks again before it writes.
TEST_F(SaveCommandTest, TheSaveWaitsForAnotherWritersLockInABoxThatEscCloses) {
    ASSERT_EQ(LoadProgramConfiguration(), 1);
    Config().ZQSHUTTIME = 60;
    BoxView waiting;
    std::vector<std::string> heldWhileAsked;
    machine.HoldLock(kLoaded, 11, [this] { machine.EditFile(kLoaded, "# theirs\r\n"); });
    Keys([&] {
        Enter();
        machine.PushIdle(10);
        machine.PushProbe([&] { waiting = FindBox(machine); });
        machine.PushText("o");
    });
    machine.OnKeyRead([&] {
        const BoxView b = FindBox(machine);
        if (b.left < 0) return;
        boxes.push_back(b);
        heldWhileAsked = machine.LocksHeld();
    });
    SaveCommand();
    machine.OnKeyRead(nullptr);
    ASSERT_GE(waiting.left, 0) << "the box after a second";
    EXPECT_NE(waiting.rows[0].find("Another process is writing the file."), std::string::npos)
        << waiting.rows[0];
    EXPECT_NE(waiting.rows[1].find("[C:\\ZQ\\zq.cfg]"), std::string::npos);
    EXPECT_NE(waiting.rows[2].find("Waiting...  ESC cancels  "), std::string::npos);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rows[0].find("The file changed on disk since it was loaded or saved."), 1u)
        << "the other writer's change, seen under the lock";
    EXPECT_TRUE(heldWhileAsked.empty()) << "no lock while the user decides";
    EXPECT_EQ(machine.FileBytes(kLoaded).substr(0, std::strlen(kSaved)), kSaved);
    EXPECT_TRUE(machine.LocksHeld().empty());
    const std::vector<int> waits = machine.LockWaits();
    ASSERT_EQ(waits.size(), 13u);
    EXPECT_EQ(waits[0], 0);
    EXPECT_EQ(waits[1], kLockStepMilliseconds);
    EXPECT_EQ(waits[12], 0) << "taken again after the answer";
    EXPECT_EQ(machine.Dump(), screen);

    machine.HoldLock(kLoaded, 1000);
    waiting = BoxView{};
    Keys([&] {
        Enter();
        machine.PushIdle(10);
        machine.PushProbe([&] { waiting = FindBox(machine); });
        machine.PushKey(0x1B, 0x01);
    });
    boxes.clear();
    const std::string before = machine.FileBytes(kLoaded);
    EXPECT_EQ(SaveCommand(), 0);
    EXPECT_GE(waiting.left, 0);
    EXPECT_EQ(machine.FileBytes(kLoaded), before);
    EXPECT_TRUE(machine.LocksHeld().empty());
    EXPECT_EQ(machine.Dump(), screen);
}

// A name that cannot be locked there, or that leads to no file a path reaches, is refused in a
// box naming it; the key closes it, nothing is written and the screen is as it was.
TEST_F(SaveCommandTest, ANameThatCannotBeLockedOrReachedIsRefusedInABox) {
    ASSERT_EQ(LoadProgramConfiguration(), 1);
    Config().ZQSHUTTIME = 60;
    struct Case {
        int number;
        const char* said;
    } const cases[] = {{ENOLCK, "Can't lock the file on this file system."},
                       {ESTALE, "No file can be reached by this name."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        machine.RefuseLock(kLoaded, c.number);
        boxes.clear();
        Keys([&] {
            Enter();
            machine.PushKey(0x0D, 0x1C);
        });
        Save();
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_EQ(boxes[0].rows.size(), 3u);
        EXPECT_NE(boxes[0].rows[1].find(c.said), std::string::npos) << boxes[0].rows[1];
        EXPECT_NE(boxes[0].rows[2].find("[C:\\ZQ\\zq.cfg]"), std::string::npos);
        EXPECT_EQ(machine.FileBytes(kLoaded), kOld);
        EXPECT_TRUE(machine.LocksHeld().empty());
        EXPECT_EQ(machine.Dump(), screen);
    }
}

// The new file is in place but its folder's flush failed: the box says that it saved, but
// could not confirm it on the disk; the file is the program's own save, so the next save asks
// nothing about it.
TEST_F(SaveCommandTest, ASaveInPlaceButUnconfirmedIsSaidSoAndIsTheProgramsOwn) {
    ASSERT_EQ(LoadProgramConfiguration(), 1);
    Config().ZQSHUTTIME = 60;
    machine.LeaveNextUnconfirmed(EIO);
    Keys([&] {
        Enter();
        machine.PushText("x");
    });
    Save();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].rows[1].find("Saved, but not confirmed on the disk: 5:Input/output error"),
              std::string::npos)
        << boxes[0].rows[1];
    EXPECT_NE(boxes[0].rows[2].find("[C:\\ZQ\\zq.cfg]"), std::string::npos);
    EXPECT_EQ(machine.FileBytes(kLoaded).substr(0, std::strlen(kSaved)), kSaved);
    boxes.clear();
    Config().ZQSHUTTIME = 61;
    Keys([&] { Enter(); });
    EXPECT_EQ(SaveCommand(), 1);
    EXPECT_TRUE(boxes.empty()) << "no question about its own save";
    EXPECT_EQ(machine.FileBytes(kLoaded).substr(0, 15), "ZQSHUTTIME\t61\r\n");
}

}  // namespace
}  // namespace zq
