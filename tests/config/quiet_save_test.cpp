// The quiet save the scripted commands use, on the scripted machine: the writer's bytes with no
// box shown, a value that would not read back refused before anything is opened, and a failed
// file reported by its error number with the old file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "config/config_area.h"
#include "config/config_writer.h"
#include "errors/language.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

constexpr char kName[] = "C:\\ZQ\\zq.cfg";
constexpr char kCopy[] = "C:\\ZQ\\copy.cfg";
constexpr char kOld[] = "ZQSHUTTIME\t5\r\n";

class QuietSaveTest : public ScriptedTest {
protected:
    QuietSaveTest() {
        SetLanguage(0);
        Config() = ConfigArea{};
        machine.OnKeyRead([this] { ++keysRead; });
    }
    int keysRead = 0;  // a box would wait for a key
};

TEST_F(QuietSaveTest, WritesTheWritersBytesWithoutABox) {
    std::strcpy(Config().ZQFMAN, "filer");
    std::strcpy(MenuEntry(Config(), 3).label, "\x93\xfa\x95t");
    std::strcpy(MenuEntry(Config(), 3).command, "date");
    Config().colors[a_fd] = 0x1f;
    WriteConfigurationFile(Config(), &Loaded(), kCopy);
    const WriteOutcome outcome = WriteConfigurationFile(Config(), &Loaded(), kName);
    EXPECT_EQ(outcome.written, 1);
    EXPECT_EQ(outcome.unreadableKey, nullptr);
    EXPECT_EQ(machine.FileBytes(kName), machine.FileBytes(kCopy));
    EXPECT_EQ(keysRead, 0);
    EXPECT_EQ(machine.OpenFiles(), 0);
}

TEST_F(QuietSaveTest, AValueThatWouldNotReadBackIsNamedAndNothingOpened) {
    machine.PutFile(kName, kOld);
    std::strcpy(FunctionKeyEntry(Config(), 2).label, "a;b");
    const int operations = machine.FileOperations();
    const WriteOutcome outcome = WriteConfigurationFile(Config(), &Loaded(), kName);
    EXPECT_EQ(outcome.written, 0);
    EXPECT_STREQ(outcome.unreadableKey, "[F03]");
    EXPECT_EQ(machine.FileOperations(), operations);
    EXPECT_EQ(machine.FileBytes(kName), kOld);
    EXPECT_EQ(keysRead, 0);
}

// Operation 1 of a save is the opening, 2 the first write, the last one the close.
TEST_F(QuietSaveTest, AFailedFileGivesItsErrorAndLeavesTheOldOne) {
    machine.PutFile(kName, kOld);
    WriteConfigurationFile(Config(), &Loaded(), kName);
    const int all = machine.FileOperations();
    struct { const char* what; int nth; int number; } cases[] = {
        {"the first write", 2, EIO}, {"the close", all, ENOSPC},
    };
    for (const auto& c : cases) {
        machine.PutFile(kName, kOld);
        machine.FailFileOperation(machine.FileOperations() + c.nth, 1, 0x8100, 10, c.number);
        const WriteOutcome outcome = WriteConfigurationFile(Config(), &Loaded(), kName);
        EXPECT_EQ(outcome.written, 0) << c.what;
        EXPECT_EQ(outcome.errorNumber, c.number) << c.what;
        EXPECT_EQ(machine.FileBytes(kName), kOld) << c.what;
        EXPECT_EQ(machine.OpenFiles(), 0) << c.what;
    }
    machine.RefuseOpen(kName, EACCES);
    EXPECT_EQ(WriteConfigurationFile(Config(), &Loaded(), kName).errorNumber, EACCES);
    EXPECT_EQ(keysRead, 0);
}

}  // namespace
}  // namespace zq
