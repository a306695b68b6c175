// Start-up and shut-down on the scripted machine: arguments and language, the configuration
// error path that leaves the machine untouched, the banner, and the run from menu to exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/startup.h"
#include "config/config_area.h"
#include "config/file_names.h"
#include "config/history.h"
#include "console/display.h"
#include "errors/language.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

// Drives ZqMain from its argument list to its return value, then checks the status and what the
// run left in the scripted machine and the program's globals. StartupTest builds the argument
// vector and holds the check for a start that gives up early. RunTest derives from it and supplies
// a configuration that loads, so its runs go on to the menu. Files, environment and keys have to
// be in place before Run, because the call returns only when the program has ended.
class StartupTest : public ScriptedTest {
protected:
    // The strings are copied into a member and the pointers taken only once that copy is complete,
    // so they stay valid after Run returns, until the next call. The closing null is not counted:
    // Run({"zq.cfg"}) passes a count of 2 with three pointers.
    int Run(std::vector<std::string> args, const std::string& program = "C:\\ZQ\\ZQCUST.EXE") {
        args.insert(args.begin(), program);
        argStorage_ = args;
        argv_.clear();
        for (std::string& a : argStorage_) argv_.push_back(a.data());
        argv_.push_back(nullptr);
        return ZqMain(int(argStorage_.size()), argv_.data());
    }
    // Holds only for a machine with no earlier records, so a loop over several cases has to
    // replace the machine before each one.
    void ExpectMachineUntouched() {
        EXPECT_TRUE(machine.ModeSets().empty());
        EXPECT_TRUE(machine.CursorShapes().empty());
        EXPECT_TRUE(machine.CursorPlaces().empty());
        EXPECT_TRUE(machine.UpdateCalls().empty());
        EXPECT_EQ(machine.InstalledHandler(), nullptr);
        EXPECT_EQ(machine.BreakFlag(), 1);
    }
    std::vector<std::string> argStorage_;
    std::vector<char*> argv_;
};

// The cases fix which file is tried: an argument beats ZQCFG, which beats zq.cfg beside the
// program, and of two names the last counts. "-lex" is taken as a switch, so "/x" is the name,
// while "-l" is too short to be one and is opened as a file.
TEST_F(StartupTest, ConfigurationErrorsEndBeforeTheScreenIsTouched) {
    struct { std::vector<std::string> args; const char* env; const char* out; } cases[] = {
        {{}, nullptr, "config err\nCan't open C:\\ZQ\\zq.cfg\n"},
        {{"-l"}, nullptr, "config err\nCan't open -l\n"},
        {{"/LE"}, nullptr, "config err\nCan't open C:\\ZQ\\zq.cfg\n"},
        {{"a.cfg", "b.cfg"}, nullptr, "config err\nCan't open b.cfg\n"},
        {{"/x", "-lex"}, nullptr, "config err\nCan't open /x\n"},
        {{}, "env.cfg", "config err\nCan't open env.cfg\n"},
        {{}, "", "config err\nCan't open \n"},
        {{"arg.cfg"}, "env.cfg", "config err\nCan't open arg.cfg\n"},
        {{"bad.cfg"}, nullptr, "config err\nno such key\n"},
    };
    for (const auto& c : cases) {
        machine = ScriptedMachine();
        // This is program state that a new machine does not reset; left alone, it could carry one
        // case's file name into a case that gives none.
        Program().names.argument = "";
        // The first line is a valid entry, so the failure comes from the second, whose text the
        // message quotes.
        machine.PutFile("bad.cfg", "a_pf $07\r\nno such key\r\n");
        if (c.env) machine.SetEnvironment("ZQCFG", c.env);
        EXPECT_EQ(Run(c.args), 1) << c.out;
        // Only the beginning is compared, so text after these lines does not fail a case.
        EXPECT_EQ(machine.StandardError().substr(0, std::string(c.out).size()), c.out);
        ExpectMachineUntouched();
    }
}

// No case provides a configuration file, so the runs end at loading and their status is ignored;
// the language has to be settled by then. Japanese (1) takes a Japanese locale, a display with
// lead bytes and no English switch together.
TEST_F(StartupTest, LanguageFromSwitchAndDisplay) {
    const char* ja = "ja_JP.UTF-8";
    struct { std::vector<std::string> args; bool plain; const char* lang; int16_t flag; } cases[] = {
        {{}, false, ja, 1}, {{"/LE"}, false, ja, 0}, {{"-le"}, false, ja, 0},
        {{"-lE"}, false, ja, 0}, {{"-lex"}, false, ja, 0}, {{"-l"}, false, ja, 1},
        {{"/l"}, false, ja, 1}, {{}, true, ja, 0},
        // The locale's language: English for any other, on a Japanese display too.
        {{}, false, "C.UTF-8", 0}, {{}, false, "en_US.UTF-8", 0}, {{}, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        machine = ScriptedMachine();
        if (c.lang) machine.SetEnvironment("LANG", c.lang);
        else machine.UnsetEnvironment("LANG");
        Program().names.argument = "";
        if (c.plain) machine.SetLeadBytes(ScriptedMachine::LeadBytes::kNone);
        else machine.EnableVirtualBuffer(0x9000);
        Run(c.args);
        EXPECT_EQ(Language(), c.flag) << (c.args.empty() ? "" : c.args[0]) << c.plain
                                        << (c.lang ? c.lang : "no LANG");
    }
}

// A dash or slash, then l and e in either case; the rest is ignored, so "-LEFT" counts, while "-l
// e" fails on its third character.
TEST_F(StartupTest, ArgumentSwitchTestLooksAtThreeCharactersOnly) {
    for (const char* yes : {"-le", "/LE", "-lE", "/Lex", "-LEFT"}) EXPECT_EQ(IsEnglishSwitch(yes), 1) << yes;
    for (const char* no : {"-l", "/", "", "le", "-el", "+le", "-l e"}) EXPECT_EQ(IsEnglishSwitch(no), 0) << no;
}

// The cut comes after the last backslash, slash or colon, whichever is furthest right. Keeping
// that separator lets a file name be appended directly.
TEST_F(StartupTest, ProgramDirectoryKeepsDriveAndDirectory) {
    struct { const char* path; const char* dir; } cases[] = {
        {"C:\\TOOLS\\ZQCUST.EXE", "C:\\TOOLS\\"}, {"/usr/local/bin/zqcust", "/usr/local/bin/"},
        {"A:ZQ.EXE", "A:"}, {"zqcust", ""}, {"", ""}, {"C:/a\\b/zq", "C:/a\\b/"},
    };
    for (const auto& c : cases) {
        SetProgramDirectory(&Program().names, c.path);
        EXPECT_STREQ(Program().names.programDirectory, c.dir) << c.path;
    }
}

TEST_F(StartupTest, BannerCoversTheScreenInReadingOrder) {
    // Only the low byte of the colour word reaches the cells: 0x0117 is drawn as 0x17.
    Config().colors[a_tr] = 0x0117;
    SetUpScreen();
    DrawBanner();
    const std::string unit = "zqcust ";
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            // The text runs on across row ends instead of starting afresh: 80 % 7 is 3, so the
            // second row begins with 'u'.
            ASSERT_EQ(machine.CharAt(c, r), unit[(r * 80 + c) % 7]) << c << "," << r;
            ASSERT_EQ(machine.AttrAt(c, r), 0x17);
        }
    EXPECT_EQ(machine.TextAt(75, 24, 5), "zqcus");
    // The 2000 cells go out in pieces of 21, three repeats of the text: 95 pieces cover 1995 cells
    // and the last one the remaining 5.
    ASSERT_EQ(machine.UpdateCalls().size(), 96u);
    EXPECT_EQ(machine.UpdateCalls()[94].count, 21);
    EXPECT_EQ(machine.UpdateCalls()[95].count, 5);
}

// The file has no directory, whereas the default name would be C:\ZQ\zq.cfg, so tests using it
// pass "zq.cfg" as an argument.
class RunTest : public StartupTest {
protected:
    void SetUp() override {
        machine.PutFile("zq.cfg", "a_bp $1f\r\na_kp $17\r\na_ca $70\r\na_tr $08\r\n");
        machine.SetDeviceInfoValue(0, 0x00A3);  // a console in raw mode
    }
};

TEST_F(RunTest, EscapeEndsWithStatusZeroAndPutsTheMachineBack) {
    for (uint8_t breakFlag : {0, 1}) {
        machine.SetBreakFlagValue(breakFlag);
        // The first cursor shape is checked below, so records of the previous pass must not
        // remain.
        machine.ClearRecords();
        machine.PushIdle(1);  // typed ahead of the menu: drained
        machine.PushKey(0x1B);
        std::string before = machine.FileBytes("zq.cfg");
        EXPECT_EQ(Run({"zq.cfg"}), 0);
        EXPECT_EQ(machine.BreakFlag(), breakFlag);
        // The break flag returns to the value it had, but this word does not: it started as 0x00A3
        // and ends with bit 0x20 cleared.
        EXPECT_EQ(machine.DeviceInfo(0), 0x0083) << "standard input back in cooked mode";
        ASSERT_FALSE(machine.CursorShapes().empty());
        EXPECT_EQ(machine.CursorShapes().front(), 0x2000);
        EXPECT_EQ(machine.CursorShapes().back(), 0x0407);
        ASSERT_FALSE(machine.ModeSets().empty());
        EXPECT_EQ(machine.ModeSets().back(), 3);
        // The handler stays installed after a full run; a start that fails at loading never
        // installs one.
        EXPECT_NE(machine.InstalledHandler(), nullptr);
        EXPECT_EQ(machine.LiveBlocks(), 0) << "history and windows released";
        EXPECT_EQ(machine.FileBytes("zq.cfg"), before);
    }
}

// Input that ends (the script's end, as a terminal's end of file or hang-up) ends the program
// as ESC would: the drain stops there and the menu closes, status 0, nothing written.
TEST_F(RunTest, InputThatEndsEndsTheProgram) {
    std::string before = machine.FileBytes("zq.cfg");
    EXPECT_EQ(Run({"zq.cfg"}), 0);
    EXPECT_EQ(machine.CursorShapes().back(), 0x0407);
    EXPECT_EQ(machine.ModeSets().back(), 3);
    EXPECT_EQ(machine.LiveBlocks(), 0);
    EXPECT_EQ(machine.FileBytes("zq.cfg"), before);
}

// The default files beside a program kept in a directory whose name alone is longer than the
// short names DOS had room for.
TEST_F(RunTest, FilesBesideAProgramInALongDirectoryAreFound) {
    // With drive and separators the directory is 204 characters long, and it reaches the program
    // only through argv[0].
    const std::string dir = "C:\\" + std::string(200, 'd') + "\\";
    machine.PutFile(dir + "zq.cfg", "a_bp $1f\r\na_tr $08\r\n");
    machine.PutFile(dir + "ZQHIST.DAT", "typed before\r\n");
    std::string newest;
    // The history is released before Run returns, so it has to be read while the program is still
    // running, and its text copied out.
    machine.PushProbe([&] {
        if (const char* h = HistoryGet(Program().history, 0)) newest = h;
    });
    machine.PushKey(0x1B);
    EXPECT_EQ(Run({}, dir + "ZQCUST.EXE"), 0) << machine.StandardError();
    EXPECT_EQ(Config().colors[a_tr], 0x08);
    EXPECT_EQ(newest, "typed before");
}

// The idle moment ends the drain: 'x' and 'y' before it are discarded, and 'q' after it is left
// for the menu.
TEST_F(RunTest, KeysTypedDuringLoadingNeverReachTheMenu) {
    machine.PushKey('x');
    machine.PushKey('y');
    machine.PushIdle(1);
    machine.PushKey('q');
    EXPECT_EQ(Run({"zq.cfg"}), 0);
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

}  // namespace
}  // namespace zq
