// --set on the scripted machine, where another writer's lock and a disk that cannot confirm a
// rename can be made to happen: the wait it says and the wait it gives up, the file read as it
// is once the lock is held, nothing written for no change, and a save in place but unconfirmed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/save_command.h"
#include "config/loaded_file.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

constexpr char kFile[] = "zq.cfg";
constexpr char kTheirs[] = "ZQSHUTTIME\t999\r\na_pf\t$07\r\n";

class SetCommandTest : public ScriptedTest {
protected:
    SetCommandTest() { machine.PutFile(kFile, "ZQSHUTTIME\t5\r\na_pf\t$07\r\n"); }

    // Runs zqcust /LE ARGUMENTS; the status, with standard error in `err`.
    int Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"ZQCUST.EXE", "/LE"});
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        const TextConversion same{
            [](const std::string& text, std::string* sjis) { return *sjis = text, true; },
            [](const std::string& sjis, std::string* text) { return *text = sjis, true; },
            {},
        };
        FILE* out = std::tmpfile();
        FILE* errors = std::tmpfile();
        const int status = RunScriptedCommand(int(argv.size()) - 1, argv.data(), same, out, errors);
        err = Contents(errors);
        std::fclose(out);
        std::fclose(errors);
        ReleaseLoadedFile(&Loaded());
        return status;
    }
    static std::string Contents(FILE* f) {
        std::string text;
        std::rewind(f);
        for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
        return text;
    }
    FileStamp Stamp() {
        FileStamp stamp;
        EXPECT_EQ(machine.StampFile(kFile, &stamp), 1);
        return stamp;
    }

    std::string err;
};

// Another writer holds the lock: after a second --set says that it waits, and goes on waiting;
// once the lock is free its keys go onto the file as the other writer left it.
TEST_F(SetCommandTest, ItWaitsForTheLockSaysSoAndSetsItsKeysOnTheFileAsItIsThen) {
    machine.HoldLock(kFile, 1, [this] { machine.PutFile(kFile, kTheirs); });
    EXPECT_EQ(Run({"--set", "a_pf=$11", kFile}), kCommandDone);
    EXPECT_EQ(err, "zqcust: zq.cfg: another process is writing the file; waiting until it is done\n");
    EXPECT_EQ(machine.FileBytes(kFile), "ZQSHUTTIME\t999\r\na_pf\t$11\r\n");
    EXPECT_EQ(machine.LockWaits(), (std::vector<int>{kLockNoticeMilliseconds,
                                                     kScriptedLockMilliseconds -
                                                         kLockNoticeMilliseconds}));
    EXPECT_TRUE(machine.LocksHeld().empty());
}

// A lock held through the whole bounded wait: status 1, a message that says so, and nothing
// written.
TEST_F(SetCommandTest, ItGivesUpAfterItsBoundedWaitWritingNothing) {
    machine.HoldLock(kFile, 2);
    const std::string before = machine.FileBytes(kFile);
    EXPECT_EQ(Run({"--set", "a_pf=$11", kFile}), kCommandFileError);
    EXPECT_EQ(err,
              "zqcust: zq.cfg: another process is writing the file; waiting until it is done\n"
              "zqcust: zq.cfg: another process kept writing the file for 30 seconds, so nothing "
              "was written\n");
    EXPECT_EQ(machine.FileBytes(kFile), before);
    EXPECT_TRUE(machine.LocksHeld().empty());
}

// Where no lock can be had (status 1), or the name leads to no file a path reaches (status 2),
// --set says so and writes nothing.
TEST_F(SetCommandTest, ANameThatCannotBeLockedOrReachedIsRefusedWritingNothing) {
    struct Case {
        int number, status;
        const char* said;
    } const cases[] = {
        {ENOLCK, kCommandFileError,
         "zqcust: zq.cfg: no lock can be had on this file system, so nothing was written\n"},
        {ESTALE, kCommandRefused,
         "zqcust: zq.cfg: is no regular file reachable by its name (deleted, or a pipe), so "
         "nothing was made or written\n"},
    };
    const std::string before = machine.FileBytes(kFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        machine.RefuseLock(kFile, c.number);
        EXPECT_EQ(Run({"--set", "a_pf=$11", kFile}), c.status);
        EXPECT_EQ(err, c.said);
        EXPECT_EQ(machine.FileBytes(kFile), before);
        EXPECT_EQ(machine.OpenFiles(), 0);
    }
}

// Values the file holds already, in any form --set takes: the file is not even opened for
// writing, so it keeps its inode (its stamp), and the status is 0.
TEST_F(SetCommandTest, ASetThatChangesNothingWritesNothing) {
    const char* const cases[] = {"ZQSHUTTIME=5", "a_pf=$07", "a_pf=7", "a_pf=$7"};
    for (const char* setting : cases) {
        SCOPED_TRACE(setting);
        const FileStamp before = Stamp();
        EXPECT_EQ(Run({"--set", setting, kFile}), kCommandDone);
        EXPECT_EQ(err, "");
        EXPECT_TRUE(Stamp() == before);
    }
    EXPECT_EQ(Run({"--set", "ZQSHUTTIME=6", kFile}), kCommandDone);
    EXPECT_EQ(machine.FileBytes(kFile), "ZQSHUTTIME\t6\r\na_pf\t$07\r\n");
}

// The rename happened, the folder's flush did not: the message says what is true, the status
// stays 1, and the file holds the new value.
TEST_F(SetCommandTest, ASaveInPlaceButUnconfirmedIsSaidTruly) {
    machine.LeaveNextUnconfirmed(EIO);
    EXPECT_EQ(Run({"--set", "a_pf=$11", kFile}), kCommandFileError);
    EXPECT_EQ(err, std::string("zqcust: zq.cfg: the new file is in place, but could not be "
                               "confirmed on the disk: ") +
                       std::strerror(EIO) + "\n");
    EXPECT_EQ(machine.FileBytes(kFile), "ZQSHUTTIME\t5\r\na_pf\t$11\r\n");
}

}  // namespace
}  // namespace zq
