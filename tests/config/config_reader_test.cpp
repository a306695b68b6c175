// The configuration reader on the scripted machine: single lines and their outcome, whole files
// (pieces, Ctrl-Z, carriage returns, last lines), field limits and the file name rules.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "errors/language.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

class ReaderTest : public ScriptedTest {
protected:
    // The reasons read in English here; the Japanese ones have a test of their own.
    ReaderTest() { SetLanguage(0); }
    // Loads `bytes` as the file named on the command line; the result of LoadConfiguration.
    int Load(const std::string& bytes) {
        machine.PutFile("zq.cfg", bytes);
        Program().names.argument = "zq.cfg";
        return LoadProgramConfiguration();
    }
    // The start-up lines: the first two on standard error, the machine's only stream.
    std::string Out() const {
        return machine.StandardError().substr(0, SecondLineEnd());
    }
    // The lines after them: where and why.
    std::string Where() const {
        const size_t end = SecondLineEnd();
        return end < machine.StandardError().size() ? machine.StandardError().substr(end) : "";
    }

private:
    size_t SecondLineEnd() const {
        const std::string& e = machine.StandardError();
        const size_t first = e.find('\n');
        const size_t second = first == std::string::npos ? first : e.find('\n', first + 1);
        return second == std::string::npos ? e.size() : second + 1;
    }
};

struct LineCase {
    const char* line;
    bool loads;
    std::function<bool()> holds;  // checked when the line loads
};

const ConfigArea& C() { return Config(); }

TEST_F(ReaderTest, EachLineHasItsOutcome) {
    const std::string s20(20, 'L'), s21(21, 'L'), s79(79, 'c'), s80(80, 'c');
    const std::string p127(127, 'p'), p128(128, 'p');
    const std::string lines[] = {
        "[F02] " + s20 + ";x", "[F02] " + s21 + ";x", "[F03] a;" + s79, "[F03] a;" + s80,
        "ZQEDITOR " + p127, "ZQEDITOR " + p128, "\\[ESC] " + s20, "\\[ESC] " + s21,
    };
    const LineCase cases[] = {
        {"#a_pf $07", true, [] { return C().colors[a_pf] == 0; }},
        {" #a_pf $07", false, nullptr},
        {"a_pf $1f", true, [] { return C().colors[a_pf] == 31; }},
        {"a_pf $F", true, [] { return C().colors[a_pf] == 15; }},
        {"a_pf $1fe", true, [] { return C().colors[a_pf] == 1; }},
        {"a_pf 31", true, [] { return C().colors[a_pf] == 31; }},
        {"a_pf $xy", true, [] { return C().colors[a_pf] == 0; }},
        {"a_pf $", true, [] { return C().colors[a_pf] == 0; }},
        {"a_pf 300", true, [] { return C().colors[a_pf] == 300; }},
        {"a_pf 70000", true, [] { return C().colors[a_pf] == (70000 & 0xFFFF); }},
        {"a_pf $1f ", true, [] { return C().colors[a_pf] == 1; }},  // trailing blank: 4 chars
        {"a_ke $4e", true, [] { return C().colors[a_ke] == 0x4e && C().colors[a_bp] == 0; }},
        {"a_bp $4e", true, [] { return C().colors[a_bp] == 0x4e && C().colors[a_ke] == 0; }},
        {"a_cs $ff", true, [] { return C().colors[a_cs] == 0xff; }},
        {"a_PF $07", false, nullptr},
        {"o_ys 1 extra", true, [] { return C().o_ys == 1; }},
        {"o_ys yes", true, [] { return C().o_ys == 0; }},
        {"o_wc 2", true, [] { return C().o_wc == 2; }},
        {"o_qm -1", true, [] { return C().o_qm == -1; }},
        {"o_sp 65537", true, [] { return C().o_sp == 1; }},
        {"o_ss \t +7", true, [] { return C().o_ss == 7; }},
        {"ZQSHUTTIME 0", true, [] { return C().ZQSHUTTIME == 1; }},
        {"ZQSHUTTIME -5", true, [] { return C().ZQSHUTTIME == 1; }},
        {"ZQSHUTTIME abc", true, [] { return C().ZQSHUTTIME == 1; }},
        {"ZQSHUTTIME 300", true, [] { return C().ZQSHUTTIME == 300; }},
        {"ZQSHUTTIME 100000", true, [] { return C().ZQSHUTTIME == 100000; }},
        {"ZQSHUTTIME 4294967296", true, [] { return C().ZQSHUTTIME == 1; }},  // wraps to 0
        {"[F01] Copy;copy %f a:", true, [] {
             return !std::strcmp(C().functionKeyLabel[0], "Copy") &&
                    !std::strcmp(C().functionKeyCommand[0], "copy %f a:");
         }},
        {"[F01] Copy; \t copy %f a:", true, [] {
             return !std::strcmp(C().functionKeyLabel[0], "Copy") &&
                    !std::strcmp(C().functionKeyCommand[0], "copy %f a:");
         }},
        {"[F01] ;dir", true, [] {
             return C().functionKeyLabel[0][0] == 0 && !std::strcmp(C().functionKeyCommand[0], "dir");
         }},
        {"[F10]  My Key ;", true, [] {
             return !std::strcmp(C().functionKeyLabel[9], "My Key ") && C().functionKeyCommand[9][0] == 0;
         }},
        {"\\[F01] S;s", true, [] { return !std::strcmp(C().functionKeyLabel[10], "S"); }},
        {"\\[F10] T;t", true, [] { return !std::strcmp(C().functionKeyCommand[19], "t"); }},
        {"m_menu[9] Title;cmd a;b", true, [] {
             return !std::strcmp(C().menuTitle[9], "Title") && !std::strcmp(C().menuCommand[9], "cmd a;b");
         }},
        {"[F01] Copy", false, nullptr},
        {"[F1] x;y", false, nullptr},
        {"m_menu[10] x;y", false, nullptr},
        {"[ESC] x", false, nullptr},  // Shift+ESC's key carries its backslash
        {"ZQFMAN\tC:\\TOOLS\\FILER.EXE  ", true, [] {
             return !std::strcmp(C().ZQFMAN, "C:\\TOOLS\\FILER.EXE  ");
         }},
        {"ZQFMAN", false, nullptr},
        {"ZQFMAN \t ", false, nullptr},
        {"  \t ZQSHUTTER  x  y", true, [] { return !std::strcmp(C().ZQSHUTTER, "x  y"); }},
        {"ABCDEFGHIJKLMNOPQRS 1", false, nullptr},   // 19 characters: an unknown key
        {"ABCDEFGHIJKLMNOPQRST 1", false, nullptr},  // 20 characters: too long a key
        {lines[0].c_str(), true, [] { return std::strlen(C().functionKeyLabel[1]) == 20; }},
        {lines[1].c_str(), false, nullptr},
        {lines[2].c_str(), true, [] { return std::strlen(C().functionKeyCommand[2]) == 79; }},
        {lines[3].c_str(), false, nullptr},
        {lines[4].c_str(), true, [] { return std::strlen(C().ZQEDITOR) == 127; }},
        {lines[5].c_str(), false, nullptr},
        {lines[6].c_str(), true, [] { return std::strlen(C().escCommand) == 20; }},
        {lines[7].c_str(), false, nullptr},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string("line: [") + c.line + "]");
        Config() = ConfigArea{};
        machine = ScriptedMachine();
        int loaded = Load(std::string(c.line) + "\r\n");
        EXPECT_EQ(loaded, c.loads ? 1 : 0);
        if (c.loads) {
            EXPECT_EQ(Out(), "");
            EXPECT_TRUE(c.holds());
        } else {
            EXPECT_EQ(Out(), std::string("config err\n") + c.line + "\n");
        }
        EXPECT_EQ(machine.OpenFiles(), 0);
    }
}

// Every failure adds one line on standard error: the file, the number of the file's line (a
// line read in pieces counts once) and the reason, which names the key or the limit.
TEST_F(ReaderTest, FailureSaysWhereAndWhyOnStandardError) {
    const std::string s21(21, 'L'), s80(80, 'c'), p128(128, 'p'), x45(45, 'x');
    struct {
        std::string file;
        ConfigFault fault;
        int32_t line;
        std::string err;
    } cases[] = {
        {"a_pf $07\r\na_PF $07\r\n", ConfigFault::kUnknownKey, 2,
         "zq.cfg:2: unknown key \"a_PF\""},
        {"# c\r\n\r\n[F01] Copy\r\n", ConfigFault::kNoSemicolon, 3,
         "zq.cfg:3: no ';' between the label and the command"},
        {"[F02] " + s21 + ";x\r\n", ConfigFault::kLongLabel, 1,
         "zq.cfg:1: a label of 21 bytes, over 20 bytes"},
        {"[F03] a;" + s80 + "\r\n", ConfigFault::kLongCommand, 1,
         "zq.cfg:1: a command of 80 bytes, over 79 bytes"},
        {"a_pf 1\nZQFMAN \t\r\n", ConfigFault::kNoValue, 2,
         "zq.cfg:2: no value for the key \"ZQFMAN\""},
        {"ABCDEFGHIJKLMNOPQRST 1\r\n", ConfigFault::kLongKey, 1,
         "zq.cfg:1: a key of 20 bytes, over 19 bytes"},
        {"ZQEDITOR " + p128 + "\r\n", ConfigFault::kLongText, 1,
         "zq.cfg:1: a value of 128 bytes, over 127 bytes, for ZQEDITOR"},
        {"\\[ESC] " + s21 + "\r\n", ConfigFault::kLongText, 1,
         "zq.cfg:1: a value of 21 bytes, over 20 bytes, for \\[ESC]"},
        // A 300-character line: its last 45 characters, read as a piece of their own, are
        // still the file's line 2.
        {"a_pf 1\r\n#" + std::string(254, 'c') + x45 + "\r\n", ConfigFault::kLongKey, 2,
         "zq.cfg:2: a key of 45 bytes, over 19 bytes"},
        // Exactly 255 characters: the empty piece after them ends the same line.
        {"#" + std::string(254, 'c') + "\r\nbad x\r\n", ConfigFault::kUnknownKey, 2,
         "zq.cfg:2: unknown key \"bad\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        machine = ScriptedMachine();
        EXPECT_EQ(Load(c.file), 0);
        EXPECT_EQ(Where(), c.err + "\n");
        EXPECT_EQ(Program().failure.fault, c.fault);
        EXPECT_EQ(Program().failure.line, c.line);
        char line[300];
        EXPECT_EQ(ConfigFailureLine(Program().failure, line, sizeof line), c.err);
        EXPECT_EQ(std::string(ConfigFailureLine(Program().failure, line, 12)), c.err.substr(0, 11))
            << "cut to fit";
    }
}

// The file itself: one that cannot be opened or read names the system's reason; a name too
// long to try has its own; a file that loads leaves nothing to say.
TEST_F(ReaderTest, FileFailuresSayWhyAndLoadingLeavesNothing) {
    machine.SetErrorText(ENOENT, "No such file");
    Program().names.argument = "nowhere.cfg";
    EXPECT_EQ(LoadProgramConfiguration(), 0);
    EXPECT_EQ(Where(), "nowhere.cfg: cannot be opened: No such file\n");
    EXPECT_EQ(Program().failure.fault, ConfigFault::kCannotOpen);
    EXPECT_EQ(Program().failure.line, 0);

    machine = ScriptedMachine();
    machine.SetErrorText(EIO, "I/O");
    machine.FailFileOperation(3, 1, 0x8000, 0x0B, EIO);  // open, first line, then the second
    EXPECT_EQ(Load("a_pf $1f\r\na_gl $22\r\n"), 0);
    // The file is read whole before any line is taken: the error is the file's, no line's.
    EXPECT_EQ(Where(), "zq.cfg: read error: I/O\n");
    EXPECT_EQ(Program().failure.fault, ConfigFault::kCannotRead);

    machine = ScriptedMachine();
    const std::string longName(kFileNameSize, 'n');
    Program().names.argument = longName.c_str();
    EXPECT_EQ(LoadProgramConfiguration(), 0);
    EXPECT_EQ(Where(), longName + ": the name is too long to be opened\n");
    EXPECT_EQ(Program().failure.fault, ConfigFault::kLongName);

    machine = ScriptedMachine();
    EXPECT_EQ(Load("a_pf $1f\r\n"), 1);
    EXPECT_EQ(machine.StandardError(), "");
    EXPECT_EQ(Program().failure.fault, ConfigFault::kNone);
    char line[8] = "x";
    EXPECT_STREQ(ConfigFailureLine(Program().failure, line, sizeof line), "");
    EXPECT_STREQ(ConfigFaultText(ConfigFault::kNone), "");
}

// In Japanese the reasons are Japanese, the key and the line the file's own, both in the
// system's codeset (the scripted machine's is Shift-JIS, its control bytes as stand-ins).
TEST_F(ReaderTest, ReasonsInJapaneseAndTheLineInTheSystemsCodeset) {
    SetLanguage(1);
    EXPECT_EQ(Load("a_pf 1\r\n\x83R\x83s\x81[\x1b[2J x\r\n"), 0);
    EXPECT_EQ(Out(), "config err\n\x83R\x83s\x81[\\x1b[2J x\n");
    EXPECT_EQ(Where(), "zq.cfg:2: \x95s\x96\xbe\x82\xc8\x83L\x81[ \"\x83R\x83s\x81[\\x1b[2J\"\n");
    machine = ScriptedMachine();
    EXPECT_EQ(Load("ZQEDITOR " + std::string(128, 'p') + "\r\n"), 0);
    // "128 bytes' value (up to 127 bytes) for the key ZQEDITOR"
    EXPECT_EQ(Where(), "zq.cfg:1: 128 \x83o\x83" "C\x83g\x82\xcc\x92l (127 \x83o\x83" "C\x83g"
                       "\x82\xdc\x82\xc5) \x82\xcc\x83L\x81[ ZQEDITOR\n");
}

// No file named, ZQCFG unset and none beside the program: the lines say so, and how to choose
// one. A file named either way, or a default file that is there but cannot be opened, gives
// the usual reason.
TEST_F(ReaderTest, AMissingDefaultFileNamesTheWaysToChooseOne) {
    const std::string usual = ": cannot be opened: No such file\n";
    SetProgramDirectory(&Program().names, "/usr/bin/zqcust");
    machine.SetErrorText(ENOENT, "No such file");
    machine.SetErrorText(EACCES, "Denied");
    EXPECT_EQ(LoadProgramConfiguration(), 0);
    EXPECT_EQ(Out(), "config err\nCan't open /usr/bin/zq.cfg\n");
    EXPECT_EQ(Where(),
              "/usr/bin/zq.cfg: no file was named, ZQCFG is not set and the program's directory "
              "has no zq.cfg\n"
              "zqcust: name the file as an argument (zqcust FILE) or in ZQCFG (ZQCFG=FILE "
              "zqcust)\nzqcust: see zqcust --help for the usage, the files and the keys\n");

    machine = ScriptedMachine();
    machine.SetErrorText(ENOENT, "No such file");
    machine.SetEnvironment("ZQCFG", "/usr/bin/zq.cfg");
    EXPECT_EQ(LoadProgramConfiguration(), 0);
    EXPECT_EQ(Where(), "/usr/bin/zq.cfg" + usual);

    machine = ScriptedMachine();
    machine.SetErrorText(ENOENT, "No such file");
    Program().names.argument = "/usr/bin/zq.cfg";
    EXPECT_EQ(LoadProgramConfiguration(), 0);
    EXPECT_EQ(Where(), "/usr/bin/zq.cfg" + usual);

    machine = ScriptedMachine();
    machine.SetErrorText(EACCES, "Denied");
    Program().names.argument = "";
    machine.RefuseOpen("/usr/bin/zq.cfg", EACCES);
    EXPECT_EQ(LoadProgramConfiguration(), 0);
    EXPECT_EQ(Where(), "/usr/bin/zq.cfg: cannot be opened: Denied\n");
}

TEST_F(ReaderTest, SplitLineSeparatesKeyAndValue) {
    char key[kMaxKeyLength + 1];
    const char* value = nullptr;
    EXPECT_EQ(SplitLine("", key, &value), LineKind::kSkip);
    EXPECT_EQ(SplitLine(" \t ", key, &value), LineKind::kSkip);
    EXPECT_EQ(SplitLine("#", key, &value), LineKind::kSkip);
    EXPECT_EQ(SplitLine("key", key, &value), LineKind::kError);
    ASSERT_EQ(SplitLine("\tkey \t v a l ", key, &value), LineKind::kEntry);
    EXPECT_STREQ(key, "key");
    EXPECT_STREQ(value, "v a l ");
    ASSERT_EQ(SplitLine("KKKKKKKKKKKKKKKKKKK v", key, &value), LineKind::kEntry);
    EXPECT_EQ(std::strlen(key), 19u);
    EXPECT_EQ(SplitLine("KKKKKKKKKKKKKKKKKKKK v", key, &value), LineKind::kError);
}

TEST_F(ReaderTest, FileWithOnlyCommentsAndBlankLinesKeepsDefaults) {
    EXPECT_EQ(Load("# comment\r\n\r\n   \r\n\t\r\n#a_pf $1f\r\n"), 1);
    EXPECT_EQ(Config().ZQSHUTTIME, 60);
    for (uint16_t c : Config().colors) EXPECT_EQ(c, 0);
    EXPECT_STREQ(Config().marker, "ZQCNGAREA");
}

TEST_F(ReaderTest, LastOccurrenceWins) {
    EXPECT_EQ(Load("a_tr $07\r\nZQFMAN one\r\na_tr $70\r\nZQFMAN two\r\n"), 1);
    EXPECT_EQ(Config().colors[a_tr], 0x70);
    EXPECT_STREQ(Config().ZQFMAN, "two");
}

TEST_F(ReaderTest, FileEndsAtCtrlZAndLastLineNeedsNoLineFeed) {
    EXPECT_EQ(Load("a_pf $1f\r\n\x1a" "bogus line\r\n"), 1);
    EXPECT_EQ(Config().colors[a_pf], 31);
    EXPECT_EQ(Load("a_gl $12\r\nZQFMAN last"), 1);
    EXPECT_STREQ(Config().ZQFMAN, "last");
    EXPECT_EQ(Config().colors[a_gl], 0x12);
}

TEST_F(ReaderTest, CarriageReturnIsOrdinaryUnlessBeforeLineFeed) {
    EXPECT_EQ(Load("ZQFMAN a\rb\r\nZQEDITOR e\n"), 1);
    EXPECT_STREQ(Config().ZQFMAN, "a\rb");
    EXPECT_STREQ(Config().ZQEDITOR, "e");
    // Without its line feed the carriage return stays in the value: "$1f\r" is four characters.
    EXPECT_EQ(Load("a_pf $1f\r"), 1);
    EXPECT_EQ(Config().colors[a_pf], 1);
}

TEST_F(ReaderTest, LongLinesAreReadInPiecesOf255) {
    // A 300-character comment: its last 45 characters come back as a line of their own.
    std::string tail(45, 'x');
    EXPECT_EQ(Load("#" + std::string(254, 'c') + tail + "\r\n"), 0);
    EXPECT_EQ(Out(), "config err\n" + tail + "\n");
    // Exactly 255 characters: the line feed after them makes an empty, skipped line.
    machine = ScriptedMachine();
    EXPECT_EQ(Load("#" + std::string(254, 'c') + "\r\na_pf $1f\r\n"), 1);
    EXPECT_EQ(Config().colors[a_pf], 31);
}

TEST_F(ReaderTest, FailureKeepsWhatCameBeforeAndClosesTheFile) {
    EXPECT_EQ(Load("a_pf $1f\r\nnonsense here\r\na_gl $22\r\n"), 0);
    EXPECT_EQ(Config().colors[a_pf], 31);
    EXPECT_EQ(Config().colors[a_gl], 0);
    EXPECT_EQ(Out(), "config err\nnonsense here\n");
    EXPECT_EQ(machine.OpenFiles(), 0);
}

TEST_F(ReaderTest, MissingFileCannotBeOpened) {
    Program().names.argument = "nowhere.cfg";
    EXPECT_EQ(LoadProgramConfiguration(), 0);
    EXPECT_EQ(Out(), "config err\nCan't open nowhere.cfg\n");
}

// A read error is no end of the file: the bytes after it were never seen, so the file did not
// load, and none of its lines was stored.
TEST_F(ReaderTest, ReadErrorInTheMiddleFailsLoading) {
    machine.FailFileOperation(3, 1, 0x8000, 0x0B, 5);  // open, the first read, then the second
    EXPECT_EQ(Load("a_pf $1f\r\na_gl $22\r\n"), 0);
    EXPECT_EQ(Out(), "config err\nCan't read zq.cfg\n");
    EXPECT_EQ(Config().colors[a_pf], 0);
    EXPECT_EQ(Config().colors[a_gl], 0);
    EXPECT_EQ(machine.OpenFiles(), 0);
}

TEST_F(ReaderTest, FileNameComesFromArgumentThenEnvironmentThenProgramDirectory) {
    char name[kFileNameSize];
    SetProgramDirectory(&Program().names, "C:\\TOOLS\\ZQCUST.EXE");
    ConfigFileName(Program().names, name);
    EXPECT_STREQ(name, "C:\\TOOLS\\zq.cfg");
    SetProgramDirectory(&Program().names, "ZQCUST");
    ConfigFileName(Program().names, name);
    EXPECT_STREQ(name, "zq.cfg");
    machine.SetEnvironment("ZQCFG", "env.cfg");
    ConfigFileName(Program().names, name);
    EXPECT_STREQ(name, "env.cfg");
    machine.SetEnvironment("ZQCFG", "");
    ConfigFileName(Program().names, name);
    EXPECT_STREQ(name, "");
    machine.SetEnvironment("zqcfg", "lower.cfg");  // the name is compared exactly
    Program().names.argument = "arg.cfg";
    ConfigFileName(Program().names, name);
    EXPECT_STREQ(name, "arg.cfg");
}

TEST_F(ReaderTest, NameTooLongForItsBufferIsRefused) {
    std::string longName(kFileNameSize, 'n');  // one more than any name the system opens
    machine.SetEnvironment("ZQCFG", longName);
    machine.PutFile(longName, "a_pf $1f\r\n");
    machine.PutFile(longName.substr(0, kFileNameSize - 1), "a_pf $1f\r\n");
    EXPECT_EQ(LoadProgramConfiguration(), 0);
    EXPECT_EQ(Out(), "config err\nCan't open " + longName + "\n");
    EXPECT_EQ(Config().colors[a_pf], 0);
    // The longest name Linux opens fits.
    machine.SetEnvironment("ZQCFG", longName.substr(0, kFileNameSize - 1));
    EXPECT_EQ(LoadProgramConfiguration(), 1);
}

// The default name beside a program kept deep down: its directory alone may take most of the
// room a path has.
TEST_F(ReaderTest, DefaultNameBesideAProgramInALongDirectory) {
    for (size_t length : {size_t(124), size_t(200), kFileNameSize - 1 - 6}) {
        SCOPED_TRACE(length);
        const std::string dir = "/" + std::string(length - 2, 'd') + "/";
        machine = ScriptedMachine();
        Config() = ConfigArea{};
        SetProgramDirectory(&Program().names, (dir + "zqcust").c_str());
        machine.PutFile(dir + "zq.cfg", "a_pf $1f\r\n");
        EXPECT_EQ(LoadProgramConfiguration(), 1) << Out();
        EXPECT_EQ(Config().colors[a_pf], 31);
    }
}

TEST(ParseDecimal, SignsDigitsAndWrapping) {
    struct { const char* text; int32_t value; } cases[] = {
        {"0", 0}, {"42", 42}, {"  -17x", -17}, {"+5", 5}, {"\t9", 9}, {"abc", 0}, {"-", 0},
        {"- 5", 0}, {"2147483647", 2147483647}, {"2147483648", INT32_MIN}, {"4294967297", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace zq
