// The boxes of a save that failed (WriteConfiguration) on the scripted machine: "ZQ.CFG error."
// with the key of a value that would not read back in both languages, the terminal refused,
// and the system-error box over the name in the program's characters; nothing written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/save_command.h"
#include "config/config_area.h"
#include "errors/language.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "tests/widgets/box_view.h"

namespace zq {
namespace {

constexpr char kName[] = "C:\\ZQ\\zq.cfg";
constexpr char kOld[] = "ZQSHUTTIME\t5\r\n";

class SaveFailureTest : public ScriptedTest {
protected:
    SaveFailureTest() {
        SetUpScreen();
        SetLanguage(0);
        Config().colors[a_be] = kBoxFrame;
        Config().colors[a_ke] = kBoxText;
        machine.OnKeyRead([this] { shown.push_back(FindBox(machine)); });
        machine.PutFile(kName, kOld);
    }

    // Saves, expecting one box and the old file as it was; the box's rows.
    std::vector<std::string> FailedSave(const char* name = kName) {
        shown.clear();
        EXPECT_EQ(WriteConfiguration(name), 0);
        EXPECT_EQ(machine.FileBytes(kName), kOld);
        EXPECT_EQ(machine.ErrorNumber(), 0) << "the box takes the number";
        if (shown.size() != 1u) {
            ADD_FAILURE() << shown.size() << " boxes";
            return {};
        }
        return shown[0].rows;
    }

    std::vector<BoxView> shown;
};

TEST_F(SaveFailureTest, AValueThatWouldNotReadBackNamesItsKeyInBothLanguages) {
    std::strcpy(MenuEntry(Config(), 3).label, "a;b");
    std::vector<std::string> rows = FailedSave();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].find("ZQ.CFG error."), 1u) << rows[1];
    EXPECT_NE(rows[2].find("[m_menu[3]]"), std::string::npos) << rows[2];

    SetLanguage(1);
    rows = FailedSave();
    ASSERT_EQ(rows.size(), 3u);
    // "ZQ.CFG" and its Japanese tail: "ZQ.CFG is wrong."
    EXPECT_NE(rows[1].find("ZQ.CFG\x82\xaa\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82\xa2"
                           "\x82\xdc\x82\xb7."),
              std::string::npos);
}

TEST_F(SaveFailureTest, FileFailuresShowTheSystemErrorOverTheName) {
    machine.SetErrorText(EIO, "Input/output error");
    machine.SetErrorText(EACCES, "Permission denied");
    machine.FailFileOperation(machine.FileOperations() + 2, 1, 0x8100, 10, EIO);
    std::vector<std::string> rows = FailedSave();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].find("5:Input/output error"), 1u) << rows[1];
    EXPECT_NE(rows[2].find("[C:\\ZQ\\zq.cfg]"), std::string::npos) << rows[2];

    machine.RefuseOpen(kName, EACCES);
    rows = FailedSave();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].find("13:Permission denied"), 1u) << rows[1];
}

TEST_F(SaveFailureTest, ATerminalIsNoFileToSaveTo) {
    machine.MakeTerminal("CON");
    const std::vector<std::string> rows = FailedSave("CON");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].find("Can't save to a terminal."), 1u) << rows[1];
    EXPECT_NE(rows[2].find("[CON]"), std::string::npos) << rows[2];
}

}  // namespace
}  // namespace zq
