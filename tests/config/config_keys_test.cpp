// The key table of the scripted commands on the scripted machine: its lines and the writer's
// lines, every key is one the reader takes, each kind's check takes what the file holds and
// refuses the rest, and a value set reads back through the file as it was shown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/config_area.h"
#include "config/config_keys.h"
#include "config/config_reader.h"
#include "config/config_writer.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "errors/language.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

constexpr char kName[] = "C:\\ZQ\\zq.cfg";

class ConfigKeysTest : public ScriptedTest {
protected:
    ConfigKeysTest() { SetLanguage(0); }

    // The file's lines as the key table gives them.
    static std::string TableLines() {
        std::string lines;
        for (const FileKey& key : kFileKeyTable)
            if (KeyIsWritten(key, Config()))
                lines += std::string(key.name) + "\t" + FileValue(key, Config()) + "\r\n";
        return lines;
    }
    // Writes the configuration and reads it back over fresh defaults.
    void WriteAndReload() {
        WriteConfigurationFile(Config(), &Loaded(), kName);
        Config() = ConfigArea{};
        Program().names.argument = kName;
        ASSERT_EQ(LoadProgramConfiguration(), 1) << machine.StandardError();
    }
};

// Everything the writer's forms have: texts with blanks, tabs and Shift-JIS, a time and
// switches beyond 0 and 1, entries left out, a ';' in a command, colour words above FFh.
void FillRichConfiguration() {
    std::strcpy(Config().ZQFMAN, "C:\\TOOLS\\FILER.EXE  ");
    std::strcpy(Config().ZQSHUTTER, "\x83Z\x81[\x83u.exe");
    Config().ZQSHUTTIME = 70000;
    std::strcpy(Config().escCommand, "command.com");
    std::strcpy(MenuEntry(Config(), 0).label, "Backup ");
    std::strcpy(MenuEntry(Config(), 0).command, "xcopy $d\\*.* a:\\ /s");
    std::strcpy(MenuEntry(Config(), 4).command, "left out: no title");
    std::strcpy(MenuEntry(Config(), 9).label, "Date");
    std::strcpy(FunctionKeyEntry(Config(), 10).label, "\x83V\x83" "F\x83\x8b");
    std::strcpy(FunctionKeyEntry(Config(), 10).command, "command.com");
    std::strcpy(FunctionKeyEntry(Config(), 19).label, "Last");
    std::strcpy(FunctionKeyEntry(Config(), 19).command, "a;b;c");
    Config().o_ys = -1;
    Config().o_qm = 1;
    Config().colors[a_pf] = 0x30;
    Config().colors[a_gm] = 300;
    Config().colors[a_cs] = 0xffff;
}

// The lines of the switches and colours, in the writer's order: these values, $00 for the rest.
std::string SwitchAndColorLines(const char* switches, const std::string& pf,
                                const std::string& gm, const std::string& cs) {
    std::string lines = switches;
    for (const char* key : kColorKeyBySlot) {
        const std::string name = key;
        lines += name + "\t" +
                 (name == "a_pf" ? pf : name == "a_gm" ? gm : name == "a_cs" ? cs : "$00") + "\r\n";
    }
    return lines;
}

// The file a save writes and the lines the key table gives, both against the lines written out.
TEST_F(ConfigKeysTest, TheTableWritesTheWritersLinesInItsOrder) {
    const char kDefaultSwitches[] = "o_wc\t0\r\no_ys\t0\r\no_sp\t0\r\no_ss\t0\r\no_qm\t0\r\n";
    const std::string defaults =
        "ZQSHUTTIME\t60\r\n" + SwitchAndColorLines(kDefaultSwitches, "$00", "$00", "$00");
    Config() = ConfigArea{};
    WriteConfigurationFile(Config(), &Loaded(), kName);
    EXPECT_EQ(machine.FileBytes(kName), defaults) << "the defaults";
    EXPECT_EQ(TableLines(), defaults) << "the defaults";
    // A save keeps the lines of the file it saved last; a file never loaded or saved gets the
    // writer's whole form.
    ReleaseLoadedFile(&Loaded());
    FillRichConfiguration();
    const std::string rich =
        "ZQFMAN\tC:\\TOOLS\\FILER.EXE  \r\n"
        "ZQSHUTTER\t\x83Z\x81[\x83u.exe\r\n"
        "ZQSHUTTIME\t70000\r\n"
        "\\[ESC]\tcommand.com\r\n"
        "m_menu[0]\tBackup ;\txcopy $d\\*.* a:\\ /s\r\n"
        "m_menu[9]\tDate;\t\r\n"
        "\\[F01]\t\x83V\x83" "F\x83\x8b;\tcommand.com\r\n"
        "\\[F10]\tLast;\ta;b;c\r\n" +
        SwitchAndColorLines("o_wc\t0\r\no_ys\t-1\r\no_sp\t0\r\no_ss\t0\r\no_qm\t1\r\n", "$30",
                            "300", "65535");
    WriteConfigurationFile(Config(), &Loaded(), kName);
    EXPECT_EQ(machine.FileBytes(kName), rich) << "a rich configuration";
    EXPECT_EQ(TableLines(), rich) << "a rich configuration";
}

TEST_F(ConfigKeysTest, ShownValuesJoinAnEntryWithoutTheWritersTab) {
    Config() = ConfigArea{};
    FillRichConfiguration();
    struct { const char* key; const char* shown; } cases[] = {
        {"ZQFMAN", "C:\\TOOLS\\FILER.EXE  "},
        {"ZQEDITOR", ""},
        {"ZQSHUTTIME", "70000"},  // all 32 bits, as the reader keeps them
        {"m_menu[0]", "Backup ;xcopy $d\\*.* a:\\ /s"},
        {"m_menu[4]", ""},       // a command without a title is left out
        {"m_menu[9]", "Date;"},
        {"\\[F01]", "\x83V\x83" "F\x83\x8b;command.com"},
        {"\\[F10]", "Last;a;b;c"},
        {"o_ys", "-1"},
        {"a_pf", "$30"},
        {"a_ms", "$00"},
    };
    for (const auto& c : cases) {
        const FileKey* key = FindFileKey(c.key);
        ASSERT_NE(key, nullptr) << c.key;
        EXPECT_EQ(ShownValue(*key, Config()), c.shown) << c.key;
    }
}

// (That no two rows share a name or a field is checked as the table is built.)
TEST_F(ConfigKeysTest, EveryKeyIsOneTheReaderTakesAndNoOther) {
    for (const FileKey& key : kFileKeyTable) {
        const char* value = key.kind == KeyKind::kEntry ? "a;b" : "1";
        EXPECT_EQ(StoreEntry(&Config(), key.name, value), 1) << key.name;
    }
    for (const char* unknown : {"", "zqfman", "ZQFMAN ", "[F11]", "[F1]", "m_menu[10]", "\\[esc]",
                                "a_zz", "o_xx", "ZQCNGAREA"}) {
        EXPECT_EQ(FindFileKey(unknown), nullptr) << unknown;
        EXPECT_EQ(StoreEntry(&Config(), unknown, "1"), 0) << unknown;
    }
}

TEST_F(ConfigKeysTest, EachKindTakesWhatTheFileHoldsAndRefusesTheRest) {
    const std::string path127(127, 'p'), label20(20, 'l'), command79(79, 'c');
    std::string tenKanji, elevenKanji;
    for (int i = 0; i < 10; ++i) tenKanji += "\x93\xfa";  // 20 bytes
    elevenKanji = tenKanji + "\x93\xfa";
    struct Case {
        const char* key;
        std::string value;
        ValueFault fault;
        int limit;
    } cases[] = {
        {"ZQFMAN", path127, ValueFault::kNone, 0},
        {"ZQFMAN", path127 + "p", ValueFault::kTooLong, 127},
        {"ZQEDITOR", "", ValueFault::kNone, 0},
        {"ZQSHUTTER", " \t ", ValueFault::kOnlyBlanks, 0},
        {"ZQSHUTTER", "a\tb c", ValueFault::kNone, 0},
        {"ZQFMAN", "a\nb", ValueFault::kControl, 0},
        {"ZQFMAN", "a\x1a", ValueFault::kControl, 0},
        {"ZQFMAN", "a\x7f", ValueFault::kControl, 0},
        {"\\[ESC]", label20, ValueFault::kNone, 0},
        {"\\[ESC]", label20 + "x", ValueFault::kTooLong, 20},
        {"\\[ESC]", " ", ValueFault::kOnlyBlanks, 0},
        {"[F01]", "", ValueFault::kNone, 0},
        {"[F01]", "Copy", ValueFault::kNoSemicolon, 0},
        {"[F01]", label20 + ";" + command79, ValueFault::kNone, 0},
        {"[F01]", label20 + "x;c", ValueFault::kTooLong, 20},
        {"[F01]", "l;" + command79 + "c", ValueFault::kTooLong, 79},
        {"[F01]", "l;   " + command79, ValueFault::kNone, 0},  // the blanks after ';' go
        {"m_menu[9]", tenKanji + ";x", ValueFault::kNone, 0},
        {"m_menu[9]", elevenKanji + ";x", ValueFault::kTooLong, 20},
        {"\\[F10]", "a;b;c", ValueFault::kNone, 0},  // the first ';' ends the label
        {"\\[F10]", "a\x1b;b", ValueFault::kControl, 0},
        // The reader drops a label's leading blanks: a command would be left without one.
        {"[F01]", ";dir", ValueFault::kNoLabel, 0},
        {"m_menu[0]", " \t;dir", ValueFault::kNoLabel, 0},
        {"[F01]", ";", ValueFault::kNone, 0},  // an empty entry, as the empty value
        {"[F01]", " ;  ", ValueFault::kNone, 0},
        {"ZQSHUTTIME", "1", ValueFault::kNone, 0},
        {"ZQSHUTTIME", " +32767", ValueFault::kNone, 0},
        {"ZQSHUTTIME", "40000", ValueFault::kNone, 0},
        {"ZQSHUTTIME", "2147483647", ValueFault::kNone, 0},
        {"ZQSHUTTIME", "2147483648", ValueFault::kNotTime, 0},  // negative in the reader
        {"ZQSHUTTIME", "4294967297", ValueFault::kNotTime, 0},  // wraps to 1 in the reader
        {"ZQSHUTTIME", "0", ValueFault::kNotTime, 0},            // the reader makes it 1
        {"ZQSHUTTIME", "-5", ValueFault::kNotTime, 0},
        {"ZQSHUTTIME", "5s", ValueFault::kNotTime, 0},
        {"ZQSHUTTIME", "", ValueFault::kNotTime, 0},
        {"o_wc", "0", ValueFault::kNone, 0},
        {"o_qm", "1", ValueFault::kNone, 0},
        {"o_ys", "2", ValueFault::kNone, 0},  // the file keeps 16 bits
        {"o_ys", "-32768", ValueFault::kNone, 0},
        {"o_ys", "32767", ValueFault::kNone, 0},
        {"o_ys", "32768", ValueFault::kNotSwitch, 0},
        {"o_ys", "-32769", ValueFault::kNotSwitch, 0},
        {"o_ys", "1x", ValueFault::kNotSwitch, 0},
        {"o_ys", "-", ValueFault::kNotSwitch, 0},
        {"o_ys", "", ValueFault::kNotSwitch, 0},
        {"a_pf", "$7", ValueFault::kNone, 0},
        {"a_pf", "$Ff", ValueFault::kNone, 0},
        {"a_pf", "255", ValueFault::kNone, 0},
        {"a_pf", "65536", ValueFault::kNotColor, 0},
        {"a_pf", "$", ValueFault::kNotColor, 0},
        {"a_pf", "$123", ValueFault::kNotColor, 0},
        {"a_pf", "$g", ValueFault::kNotColor, 0},
        {"a_pf", "0x1f", ValueFault::kNotColor, 0},
        {"a_pf", "-1", ValueFault::kNotColor, 0},
        {"a_pf", "", ValueFault::kNotColor, 0},
    };
    for (const Case& c : cases) {
        const FileKey* key = FindFileKey(c.key);
        ASSERT_NE(key, nullptr) << c.key;
        const ValueCheck check = CheckKeyValue(*key, c.value);
        EXPECT_EQ(check.fault, c.fault) << c.key << "=" << c.value;
        EXPECT_EQ(check.limit, c.limit) << c.key << "=" << c.value;
    }
}

// What SetKeyValue stores is what the file then gives back, shown as the command line shows
// it; a refused value changes nothing.
TEST_F(ConfigKeysTest, AValueSetReadsBackThroughTheFile) {
    Config() = ConfigArea{};
    FillRichConfiguration();
    struct { const char* key; const char* value; const char* shown; } cases[] = {
        {"ZQEDITOR", "C:\\BIN\\VI.EXE", "C:\\BIN\\VI.EXE"},
        {"ZQFMAN", "", ""},
        {"ZQSHUTTIME", " +25", "25"},
        {"[F03]", "Edit;  vi %f", "Edit;vi %f"},
        {"m_menu[0]", "", ""},
        {"\\[F01]", "\x93\xfa;date", "\x93\xfa;date"},
        {"o_sp", "1", "1"},
        {"a_gl", "$1F", "$1f"},
        {"a_gm", "31", "$1f"},
        {"a_ms", "$7", "$07"},
        {"a_ke", "300", "300"},  // a word above FFh, in decimal as the file keeps it
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetKeyValue(*FindFileKey(c.key), c.value, &Config()).fault, ValueFault::kNone)
            << c.key;
    const ConfigArea before = Config();
    for (const auto& [key, value] : {std::pair{"ZQEDITOR", "   "}, std::pair{"o_sp", "x"},
                                     std::pair{"a_gl", "65536"}, std::pair{"[F03]", "x"}})
        EXPECT_NE(SetKeyValue(*FindFileKey(key), value, &Config()).fault, ValueFault::kNone) << key;
    EXPECT_TRUE(before == Config()) << "refusals change nothing";
    WriteAndReload();
    for (const auto& c : cases)
        EXPECT_EQ(ShownValue(*FindFileKey(c.key), Config()), c.shown) << c.key;
}

}  // namespace
}  // namespace zq
