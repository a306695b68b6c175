// The configuration writer on the scripted machine, without a screen: HexByte, the exact bytes
// of the defaults and of a rich configuration, reading them back through the reader, the values
// refused before anything is written, and failures of the file that leave the old one as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/config_writer.h"
#include "config/file_names.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

constexpr char kName[] = "C:\\ZQ\\zq.cfg";
constexpr char kOld[] = "ZQSHUTTIME\t5\r\n";

// The 28 lines of the defaults, each key and value.
std::string DefaultLines() {
    std::string s = "ZQSHUTTIME\t60\r\n";
    for (const char* key : {"o_wc", "o_ys", "o_sp", "o_ss", "o_qm"}) s += std::string(key) + "\t0\r\n";
    for (const char* key : kColorKeyBySlot) s += std::string(key) + "\t$00\r\n";
    return s;
}

class WriterTest : public ScriptedTest {
protected:
    WriterTest() {
        Config().colors[a_be] = 0x4F;
        Config().colors[a_ke] = 0x1E;
    }
    // How it went lands in `outcome`.
    void Write() { outcome = WriteConfigurationFile(Config(), &Loaded(), kName); }
    // The configuration read back from the file just written, over fresh defaults.
    ConfigArea ReadBack() {
        ConfigArea written = Config();
        Config() = ConfigArea{};
        Program().names.argument = kName;
        EXPECT_EQ(LoadProgramConfiguration(), 1) << machine.StandardError();
        ConfigArea read = Config();
        Config() = written;
        return read;
    }

    WriteOutcome outcome{};
};

TEST(HexByteTest, LowerCaseDigitsAtLeastTwo) {
    struct Case {
        uint16_t word;
        const char* text;
    } cases[] = {{0, "00"}, {7, "07"}, {16, "10"}, {31, "1f"}, {255, "ff"}, {300, "12c"},
                 {0xffff, "ffff"}};
    for (const Case& c : cases) {
        char buffer[kHexByteSize];
        EXPECT_EQ(HexByte(c.word, buffer), buffer);
        EXPECT_STREQ(buffer, c.text) << c.word;
    }
}

TEST_F(WriterTest, DefaultsAreTheTwentyEightLines) {
    Config() = ConfigArea{};
    Write();
    ASSERT_TRUE(machine.HasFile(kName));
    EXPECT_EQ(machine.FileBytes(kName), DefaultLines());
    EXPECT_EQ(outcome.written, 1);
    EXPECT_EQ(machine.OpenFiles(), 0);
}

// Everything a line can hold, in the file's order, and what the reader makes of it: the same
// record, but for the loss the format documents (a time of 1 or less reads back as 1). A colour
// word above FFh is written in decimal and reads back whole.
TEST_F(WriterTest, RichConfigurationExactBytesAndReadBack) {
    std::strcpy(Config().ZQFMAN, "C:\\TOOLS\\FILER.EXE  ");   // trailing blanks kept
    std::strcpy(Config().ZQEDITOR, "ed\tit\r");               // a tab, a lone CR from a file
    std::strcpy(Config().ZQSHUTTER, "\x83Z\x81[\x83u.exe");   // Shift-JIS
    Config().ZQSHUTTIME = -5;
    std::strcpy(Config().escCommand, "command.com");
    std::strcpy(MenuEntry(Config(), 0).label, "Backup ");
    std::strcpy(MenuEntry(Config(), 0).command, "xcopy $d\\*.* a:\\ /s");
    std::strcpy(MenuEntry(Config(), 4).command, "left out: no title");
    std::strcpy(MenuEntry(Config(), 9).label, "Date");  // empty command
    std::strcpy(FunctionKeyEntry(Config(), 1).label, "Copy");
    std::strcpy(FunctionKeyEntry(Config(), 1).command, "copy %f a: ");
    std::strcpy(FunctionKeyEntry(Config(), 5).command, "left out too");
    std::strcpy(FunctionKeyEntry(Config(), 10).label, "\x83V\x83" "F\x83\x8b");
    std::strcpy(FunctionKeyEntry(Config(), 10).command, "command.com");
    std::strcpy(FunctionKeyEntry(Config(), 19).label, "Last");
    std::strcpy(FunctionKeyEntry(Config(), 19).command, "a;b;c");  // ';' in a command reads back
    Config().o_wc = 1;
    Config().o_ys = -1;
    Config().o_sp = 2;
    Config().o_ss = -32768;
    Config().colors[a_pf] = 0x30;
    Config().colors[a_gl] = 7;
    Config().colors[a_gm] = 300;
    Config().colors[a_ms] = 255;
    Write();
    EXPECT_EQ(outcome.written, 1);
    std::string expected =
        "ZQFMAN\tC:\\TOOLS\\FILER.EXE  \r\n"
        "ZQEDITOR\ted\tit\r\r\n"
        "ZQSHUTTER\t\x83Z\x81[\x83u.exe\r\n"
        "ZQSHUTTIME\t-5\r\n"
        "\\[ESC]\tcommand.com\r\n"
        "m_menu[0]\tBackup ;\txcopy $d\\*.* a:\\ /s\r\n"
        "m_menu[9]\tDate;\t\r\n"
        "[F02]\tCopy;\tcopy %f a: \r\n"
        "\\[F01]\t\x83V\x83" "F\x83\x8b;\tcommand.com\r\n"
        "\\[F10]\tLast;\ta;b;c\r\n"
        "o_wc\t1\r\n"
        "o_ys\t-1\r\n"
        "o_sp\t2\r\n"
        "o_ss\t-32768\r\n"
        "o_qm\t0\r\n"
        "a_pf\t$30\r\n"
        "a_gl\t$07\r\n"
        "a_gm\t300\r\n"
        "a_ms\t$ff\r\n";
    for (int slot = a_bm; slot < kColorSlots; ++slot) {
        expected += std::string(kColorKeyBySlot[slot]) + "\t$" +
                    (slot == a_be ? "4f" : slot == a_ke ? "1e" : "00") + "\r\n";
    }
    ASSERT_TRUE(machine.HasFile(kName));
    EXPECT_EQ(machine.FileBytes(kName), expected);

    ConfigArea read = ReadBack();
    // An entry without a title or label is not written: its command reads back empty.
    std::memset(MenuEntry(Config(), 4).command, 0, kCommandSize);
    std::memset(FunctionKeyEntry(Config(), 5).command, 0, kCommandSize);
    ConfigArea want = Config();
    want.ZQSHUTTIME = 1;
    EXPECT_TRUE(read == want);
}

// The time is written as the reader keeps it, all 32 bits; only a time below 1 (the option
// page stores one) reads back as 1.
TEST_F(WriterTest, TheTimeIsWrittenSoThatItReadsBackAsHeld) {
    struct Case {
        int32_t time;
        const char* line;
        int32_t readBack;
    } cases[] = {{60, "ZQSHUTTIME\t60\r\n", 60},
                 {40000, "ZQSHUTTIME\t40000\r\n", 40000},
                 {65536 + 300, "ZQSHUTTIME\t65836\r\n", 65836},
                 {INT32_MAX, "ZQSHUTTIME\t2147483647\r\n", INT32_MAX},
                 {-25536, "ZQSHUTTIME\t-25536\r\n", 1},
                 {0, "ZQSHUTTIME\t0\r\n", 1}};
    for (const Case& c : cases) {
        Config().ZQSHUTTIME = c.time;
        Write();
        EXPECT_EQ(machine.FileBytes(kName).substr(0, std::strlen(c.line)), c.line) << c.time;
        EXPECT_EQ(ReadBack().ZQSHUTTIME, c.readBack) << c.time;
    }
}

// A value the reader would not give back as it stands: the outcome names its key, and no file
// is opened, so the old one stays. The first such value in the file's order wins.
TEST_F(WriterTest, ValuesThatWouldNotReadBackAreRefusedBeforeWriting) {
    struct Case {
        std::function<void()> set;
        const char* key;
    };
    const Case cases[] = {
        {[] { std::strcpy(Config().ZQFMAN, "   "); }, "ZQFMAN"},
        {[] { std::strcpy(Config().ZQEDITOR, "\t"); }, "ZQEDITOR"},
        {[] { std::strcpy(Config().ZQSHUTTER, " \t "); }, "ZQSHUTTER"},
        {[] { std::strcpy(Config().escCommand, "  "); }, "\\[ESC]"},
        {[] { std::strcpy(MenuEntry(Config(), 3).label, "a;b"); }, "m_menu[3]"},
        {[] { std::strcpy(FunctionKeyEntry(Config(), 1).label, "Copy;"); }, "[F02]"},
        {[] { std::strcpy(FunctionKeyEntry(Config(), 19).label, ";"); }, "\\[F10]"},
        {[] {
             std::strcpy(FunctionKeyEntry(Config(), 0).label, "x;y");
             std::strcpy(Config().escCommand, " ");
         },
         "\\[ESC]"},
    };
    for (const Case& c : cases) {
        Config() = ConfigArea{};
        c.set();
        machine.PutFile(kName, kOld);
        const int operations = machine.FileOperations();
        Write();
        EXPECT_EQ(outcome.written, 0) << c.key;
        ASSERT_NE(outcome.unreadableKey, nullptr) << c.key;
        EXPECT_STREQ(outcome.unreadableKey, c.key);
        EXPECT_EQ(machine.FileOperations(), operations) << c.key;
        EXPECT_EQ(machine.FileBytes(kName), kOld) << c.key;
    }
}

// What the format loses but still loads is written as it stands: leading blanks, a label made
// only of blanks, an empty title's command.
TEST_F(WriterTest, DocumentedLossesAreWrittenAndLoad) {
    std::strcpy(Config().ZQFMAN, "  filer");
    std::strcpy(FunctionKeyEntry(Config(), 0).label, "  ");
    std::strcpy(FunctionKeyEntry(Config(), 0).command, " dir");
    std::strcpy(MenuEntry(Config(), 0).command, "no title");
    Write();
    EXPECT_EQ(outcome.written, 1);
    EXPECT_EQ(machine.FileBytes(kName).substr(0, 36), "ZQFMAN\t  filer\r\nZQSHUTTIME\t60\r\n[F01]");
    ConfigArea read = ReadBack();
    EXPECT_STREQ(read.ZQFMAN, "filer");
    EXPECT_STREQ(read.functionKeyLabel[0], "");
    EXPECT_STREQ(read.functionKeyCommand[0], "dir");
    EXPECT_STREQ(read.menuCommand[0], "");
}

// Failures of the file: the system's error number, nothing left open, and the old file byte
// for byte as it was. Operation 1 is the opening, 2 the write of all the bytes; the
// close is the last one.
TEST_F(WriterTest, FailedFileLeavesTheOldOneAndGivesTheSystemError) {
    Write();  // counts the operations of a whole save
    const int all = machine.FileOperations();
    struct Case {
        const char* what;
        std::function<void(int base)> arrange;
        int number;
    };
    const Case cases[] = {
        {"device error writing", [this](int base) {
             machine.FailFileOperation(base + 2, 1, 0x8100, 10, EIO);
         },
         EIO},
        {"full disk", [&](int base) {
             machine.FailFileOperation(base + all - 1, 1, 0x8100, 10, ENOSPC);
         },
         ENOSPC},
        {"closing", [&](int base) { machine.FailFileOperation(base + all, 1, 0x8100, 10, EIO); },
         EIO},
        {"refused opening", [this](int) { machine.RefuseOpen(kName, EACCES); },
         EACCES},  // last: the name stays refused
    };
    for (const Case& c : cases) {
        machine.PutFile(kName, kOld);
        c.arrange(machine.FileOperations());
        Write();
        EXPECT_EQ(outcome.written, 0) << c.what;
        EXPECT_EQ(outcome.unreadableKey, nullptr) << c.what;
        EXPECT_EQ(outcome.errorNumber, c.number) << c.what;
        EXPECT_EQ(machine.FileBytes(kName), kOld) << c.what;
        EXPECT_EQ(machine.OpenFiles(), 0) << c.what;
    }
}

}  // namespace
}  // namespace zq
