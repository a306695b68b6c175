// The save that keeps the loaded file's lines, on the scripted machine: a table of files and
// edits with the exact bytes written and the values read back from them; what counts as a
// change; recognising the loaded or saved file on the disk; and the quiet writer's outcome.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/config_writer.h"
#include "config/file_keys.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

constexpr char kName[] = "C:\\ZQ\\zq.cfg";

// The writer's full form of the defaults with the given lines, in the writer's order.
std::string WriterForm(const ConfigArea& area) {
    std::string s;
    char line[kKeyLineSize];
    for (int key = 0; key < kFileKeyCount; ++key)
        if (int n = FileKeyLine(key, area, line)) s += std::string(line, size_t(n)) + "\r\n";
    return s;
}

class LoadedFileTest : public ScriptedTest {
protected:
    LoadedFileTest() { Program().names.argument = kName; }
    void Load(const std::string& bytes) {
        machine.PutFile(kName, bytes);
        Config() = ConfigArea{};
        ASSERT_EQ(LoadProgramConfiguration(), 1) << machine.StandardError();
    }
    WriteOutcome Save(const char* name = kName) {
        return WriteConfigurationFile(Config(), &Loaded(), name);
    }
    // The file as the reader takes it back, against what the program holds.
    void ExpectReadsBackAsHeld(const std::string& what) {
        const ConfigArea held = Config();
        Config() = ConfigArea{};
        ASSERT_EQ(LoadProgramConfiguration(), 1) << what << ": " << machine.StandardError();
        EXPECT_TRUE(SameConfiguration(Config(), held)) << what;
        Config() = held;
    }
};

struct LayoutCase {
    const char* what;
    std::string loaded;
    std::function<void()> edit;
    std::string written;
};

// An end-of-file byte first, then what the filer never reads: a line, another such byte, a NUL,
// a byte of no codeset and a key line with LF.
const std::string kAfterEndOfFile = std::string("\x1a whatever\r\n\x1a") + '\0' +
                                    "\xff[F01]\tA;a\n";

const std::string kKept =
    "# kept by hand\r\n"
    "\r\n"
    "  ZQFMAN   C:\\FILER.EXE\n"
    "ZQSHUTTIME 300\r\n"
    "[F01]\tA;a\r\n"
    "# between\r\n"
    "[F01]\tB;b\r\n"
    "a_pf $3\r\n"
    "a_gl 300\r\n";

TEST_F(LoadedFileTest, TheFilesOwnLinesAreKeptAndChangedKeysWrittenIn) {
    const LayoutCase cases[] = {
        {"no change: every byte as loaded, the end-of-file byte and what follows it too",
         kKept + "\x1a junk after the end\r\n", [] {}, kKept + "\x1a junk after the end\r\n"},
        {"an edit undone is no change", kKept,
         [] {
             Config().colors[a_pf] = 0x1F;
             Config().colors[a_pf] = 3;
         },
         kKept},
        {"one edit changes one line, in its place", kKept,
         [] { Config().colors[a_pf] = 0x1F; },
         "# kept by hand\r\n\r\n  ZQFMAN   C:\\FILER.EXE\nZQSHUTTIME 300\r\n[F01]\tA;a\r\n"
         "# between\r\n[F01]\tB;b\r\na_pf\t$1f\r\na_gl 300\r\n"},
        {"a changed key's earlier lines go, its last becomes the writer's", kKept,
         [] { std::strcpy(FunctionKeyEntry(Config(), 0).label, "C"); },
         "# kept by hand\r\n\r\n  ZQFMAN   C:\\FILER.EXE\nZQSHUTTIME 300\r\n"
         "# between\r\n[F01]\tC;\tb\r\na_pf $3\r\na_gl 300\r\n"},
        {"a cleared text disappears with its line", kKept,
         [] { Config().ZQFMAN[0] = '\0'; },
         "# kept by hand\r\n\r\nZQSHUTTIME 300\r\n[F01]\tA;a\r\n# between\r\n[F01]\tB;b\r\n"
         "a_pf $3\r\na_gl 300\r\n"},
        // (The writer leaves out an entry without a label, command and all: the command is
        // cleared here too, for the values read back to be the ones held.)
        {"a cleared entry disappears with its earlier lines", kKept,
         [] {
             FunctionKeyEntry(Config(), 0).label[0] = '\0';
             FunctionKeyEntry(Config(), 0).command[0] = '\0';
         },
         "# kept by hand\r\n\r\n  ZQFMAN   C:\\FILER.EXE\nZQSHUTTIME 300\r\n# between\r\n"
         "a_pf $3\r\na_gl 300\r\n"},
        // The reader takes a line over 255 characters in pieces; the rest of a changed key's
        // line is no line of its own.
        {"a changed key's long line goes whole, its trailing blanks too",
         "o_ys 1" + std::string(300, ' ') + "\r\n" + "o_ys 1" + std::string(249, ' ') +
             "\r\n# end\r\n",
         [] { Config().o_ys = 0; }, "o_ys\t0\r\n# end\r\n"},
        {"a key in the rest of a changed key's long line stays",
         "a_pf 31" + std::string(248, ' ') + "o_wc 1\r\n",
         [] { Config().colors[a_pf] = 5; }, "a_pf\t$05\r\no_wc 1\r\n"},
        {"a colour word above FFh in decimal, so that it reads back", kKept,
         [] { Config().colors[a_pf] = 0xFFFF; },
         "# kept by hand\r\n\r\n  ZQFMAN   C:\\FILER.EXE\nZQSHUTTIME 300\r\n[F01]\tA;a\r\n"
         "# between\r\n[F01]\tB;b\r\na_pf\t65535\r\na_gl 300\r\n"},
        {"new keys at the end in the writer's order, each with CR LF", "# only a comment\r\n",
         [] {
             Config().colors[a_cs] = 0x22;
             std::strcpy(FunctionKeyEntry(Config(), 1).label, "Move");
             std::strcpy(Config().ZQEDITOR, "ed");
         },
         "# only a comment\r\nZQEDITOR\ted\r\n[F02]\tMove;\t\r\na_cs\t$22\r\n"},
        {"a new key after a last line without a line end, which gets one first", "# last",
         [] { Config().o_wc = 1; }, "# last\r\no_wc\t1\r\n"},
        {"a new key before the end-of-file byte", "# x\r\n\x1a\x1a after",
         [] { Config().o_wc = 1; }, "# x\r\no_wc\t1\r\n\x1a\x1a after"},
        {"a rewritten line ends as the line it replaces, LF or CR LF",
         "a_pf $3\n[F01]\tA;a\r\n# end\n",
         [] {
             Config().colors[a_pf] = 0x1F;
             std::strcpy(FunctionKeyEntry(Config(), 0).label, "C");
         },
         "a_pf\t$1f\n[F01]\tC;\ta\r\n# end\n"},
        {"a rewritten last line without a line end gets none", "# x\r\no_wc 0",
         [] { Config().o_wc = 1; }, "# x\r\no_wc\t1"},
        {"new keys beside their group: [F06] after [F05], m_menu[4] after m_menu[3]",
         "m_menu[3]\tM;m\r\n[F05]\tA;a\r\n# the colours\r\na_pf $3\r\n",
         [] {
             std::strcpy(FunctionKeyEntry(Config(), 5).label, "F");
             std::strcpy(FunctionKeyEntry(Config(), 6).label, "G");
             std::strcpy(MenuEntry(Config(), 4).label, "N");
         },
         "m_menu[3]\tM;m\r\nm_menu[4]\tN;\t\r\n[F05]\tA;a\r\n[F06]\tF;\t\r\n"
         "[F07]\tG;\t\r\n# the colours\r\na_pf $3\r\n"},
        {"with none before it, a new key goes before the nearest after it", "# c\r\na_gl $1\r\n",
         [] {
             Config().colors[a_pf] = 5;
             Config().o_wc = 1;
         },
         "# c\r\no_wc\t1\r\na_pf\t$05\r\na_gl $1\r\n"},
        {"beside a key's line wherever it stands, and the one that counts", "a_pf $3\r\n"
         "ZQFMAN x\r\n# c\r\nZQFMAN y\r\n# end\r\n",
         [] { std::strcpy(Config().ZQEDITOR, "ed"); },
         "a_pf $3\r\nZQFMAN x\r\n# c\r\nZQFMAN y\r\nZQEDITOR\ted\r\n# end\r\n"},
        {"where a cleared key's line stood", "[F05]\tA;a\r\n# end\r\n",
         [] {
             FunctionKeyEntry(Config(), 4).label[0] = '\0';
             FunctionKeyEntry(Config(), 4).command[0] = '\0';
             std::strcpy(FunctionKeyEntry(Config(), 5).label, "F");
         },
         "[F06]\tF;\t\r\n# end\r\n"},
        {"after the whole of a long line, not inside it",
         "o_ys 1" + std::string(300, ' ') + "\r\n# end\r\n", [] { Config().o_sp = 1; },
         "o_ys 1" + std::string(300, ' ') + "\r\no_sp\t1\r\n# end\r\n"},
        {"added lines end as the file's last line with an end", "a_pf $3\r\n# lf\n# none",
         [] { Config().colors[a_cs] = 1; }, "a_pf $3\r\na_cs\t$01\n# lf\n# none"},
        {"after a last key line without a line end, which gets the file's",
         "# lf\na_pf $3", [] { Config().colors[a_gl] = 1; }, "# lf\na_pf $3\na_gl\t$01\n"},
        {"a lone CR ends no line: a CR-only file is one line, and gets CR LF",
         "# one\ra_pf $3\r", [] { Config().colors[a_pf] = 1; },
         "# one\ra_pf $3\r\r\na_pf\t$01\r\n"},
        {"a key the file lacks is not added at its default", "# x\r\n",
         [] {
             Config().ZQSHUTTIME = 61;
             Config().ZQSHUTTIME = 60;
         },
         "# x\r\n"},
        {"an empty file gets exactly the writer's bytes", "",
         [] { Config().colors[a_pf] = 0x30; },
         [] {
             ConfigArea a;
             a = ConfigArea{};
             a.colors[a_pf] = 0x30;
             return WriterForm(a);
         }()},
        // The filer never reads what follows the byte, but it is the user's and stays.
        {"a file with no line before its end-of-file byte: the writer's bytes before the byte, "
         "which stays with all that follows it",
         kAfterEndOfFile,
         [] { Config().colors[a_pf] = 0x30; },
         [] {
             ConfigArea a;
             a = ConfigArea{};
             a.colors[a_pf] = 0x30;
             return WriterForm(a) + kAfterEndOfFile;
         }()},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.loaded);
        c.edit();
        const WriteOutcome outcome = Save();
        EXPECT_EQ(outcome.written, 1);
        EXPECT_EQ(machine.FileBytes(kName), c.written);
        ExpectReadsBackAsHeld(c.what);
    }
}

TEST_F(LoadedFileTest, TheNextSaveKeepsTheLinesOfTheLastOne) {
    Load(kKept);
    Config().colors[a_pf] = 0x1F;
    ASSERT_EQ(Save().written, 1);
    EXPECT_EQ(ConfigurationChanged(Loaded(), Config()), 0) << "nothing unsaved after a save";
    Config().o_wc = 1;
    std::strcpy(FunctionKeyEntry(Config(), 0).label, "C");
    ASSERT_EQ(Save().written, 1);
    EXPECT_EQ(machine.FileBytes(kName),
              "# kept by hand\r\n\r\n  ZQFMAN   C:\\FILER.EXE\nZQSHUTTIME 300\r\n# between\r\n"
              "[F01]\tC;\tb\r\no_wc\t1\r\na_pf\t$1f\r\na_gl 300\r\n");
}

// Values, not bytes: a text's bytes after its end do not count, and an edit undone is none.
// A key the file repeats: how many lines hold it, the number of the one that counts (a line
// read in pieces counting once, as the reader counts), and the earlier lines a save of a
// changed value takes out; after the save the file holds it once.
TEST_F(LoadedFileTest, RepeatedKeysAreCountedWithTheLineThatCounts) {
    const int pf = FileKeyOf("a_pf"), fm = FileKeyOf("a_fm"), gl = FileKeyOf("a_gl");
    Load("a_pf $07\r\na_dn $70" + std::string(300, ' ') + "\r\na_fm $01\r\na_pf $08\r\n"
         "a_gl $1e\r\na_pf $09\r\na_fm $02\r\n");
    EXPECT_EQ(LoadedKeyLines(Loaded(), pf), 3);
    EXPECT_EQ(LoadedKeyLineNumber(Loaded(), pf), 6);
    EXPECT_EQ(LoadedKeyLines(Loaded(), fm), 2);
    EXPECT_EQ(LoadedKeyLineNumber(Loaded(), fm), 7);
    EXPECT_EQ(LoadedKeyLines(Loaded(), gl), 1);
    EXPECT_EQ(LoadedKeyLineNumber(Loaded(), gl), 5);
    EXPECT_EQ(LoadedKeyLines(Loaded(), FileKeyOf("a_cs")), 0);
    EXPECT_EQ(LoadedKeyLineNumber(Loaded(), FileKeyOf("a_cs")), 0);
    EXPECT_EQ(EarlierLinesDropped(Loaded(), Config(), -1), 0) << "nothing changed";
    Config().colors[a_gl] = 0x1f;
    EXPECT_EQ(EarlierLinesDropped(Loaded(), Config(), -1), 0)
        << "a key held once has no earlier line";
    Config().colors[a_pf] = 0x30;
    EXPECT_EQ(EarlierLinesDropped(Loaded(), Config(), pf), 2);
    EXPECT_EQ(EarlierLinesDropped(Loaded(), Config(), fm), 0);
    EXPECT_EQ(EarlierLinesDropped(Loaded(), Config(), -1), 2);
    ASSERT_EQ(Save().written, 1);
    EXPECT_EQ(LoadedKeyLines(Loaded(), pf), 1);
    EXPECT_EQ(LoadedKeyLineNumber(Loaded(), pf), 4);
    EXPECT_EQ(LoadedKeyLines(Loaded(), fm), 2) << "unchanged, both lines kept";
    EXPECT_EQ(EarlierLinesDropped(Loaded(), Config(), -1), 0);
}

TEST_F(LoadedFileTest, ChangesAreValuesThatDifferFromWhatWasLoaded) {
    Load("[F01]\tCopy;copy\r\n");
    EXPECT_EQ(ConfigurationChanged(Loaded(), Config()), 0);
    std::strcpy(FunctionKeyEntry(Config(), 0).label, "Cop");
    EXPECT_EQ(ConfigurationChanged(Loaded(), Config()), 1);
    // "Copy\0" over "Cop\0": the same value.
    std::strcpy(FunctionKeyEntry(Config(), 0).label, "Copy");
    EXPECT_EQ(ConfigurationChanged(Loaded(), Config()), 0);
    std::strcpy(FunctionKeyEntry(Config(), 0).command, "copy ");
    EXPECT_EQ(ConfigurationChanged(Loaded(), Config()), 1);
    FunctionKeyEntry(Config(), 0).command[4] = '\0';
    Config().ZQSHUTTIME = 61;
    EXPECT_EQ(ConfigurationChanged(Loaded(), Config()), 1);
}

// The loaded file (or the last saved) is recognised under its name and under any other name
// that leads to it, and is changed when its bytes are no longer those it had: a new file with the
// same bytes loses nothing.
TEST_F(LoadedFileTest, AFileChangedOnDiskIsNoticed) {
    struct Case {
        const char* what;
        std::function<void(ScriptedMachine&)> meanwhile;
        const char* target;
        int changed;
    };
    const Case cases[] = {
        {"untouched", [](ScriptedMachine&) {}, kName, 0},
        {"its bytes changed in place", [](ScriptedMachine& m) { m.EditFile(kName, "a_pf $4\r\n"); },
         kName, 1},
        {"another file with the same bytes put in its place",
         [](ScriptedMachine& m) { m.PutFile(kName, m.FileBytes(kName)); }, kName, 0},
        {"another file with other bytes put in its place",
         [](ScriptedMachine& m) { m.PutFile(kName, "a_pf $3\r\n\r\n"); }, kName, 1},
        {"gone: nothing of anyone's to lose", [](ScriptedMachine& m) { m.RemoveFile(kName); },
         kName, 0},
        {"another name altogether", [](ScriptedMachine& m) { m.PutFile("B.CFG", "x"); },
         "B.CFG", 0},
        {"another name for it, unchanged", [](ScriptedMachine& m) { m.LinkFile("B.CFG", kName); },
         "B.CFG", 0},
        {"another name for it, changed through either",
         [](ScriptedMachine& m) {
             m.LinkFile("B.CFG", kName);
             m.EditFile(kName, "a_pf $4\r\n");
             m.EditFile("B.CFG", "a_pf $4\r\n");
         },
         "B.CFG", 1},
        // Another writer's rename gave the file a new inode, to which both names lead.
        {"another name for it, after another writer replaced it",
         [](ScriptedMachine& m) {
             m.PutFile(kName, "a_pf $4\r\n");
             m.LinkFile("B.CFG", kName);
         },
         "B.CFG", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.RemoveFile("B.CFG");
        Load("a_pf $3\r\n");
        c.meanwhile(machine);
        EXPECT_EQ(FileChangedOnDisk(Loaded(), c.target), c.changed);
    }
}

TEST_F(LoadedFileTest, TheFileLastSavedIsTheOneCheckedAfterASave) {
    Load("a_pf $3\r\n");
    Config().colors[a_pf] = 4;
    ASSERT_EQ(Save().written, 1);
    EXPECT_EQ(FileChangedOnDisk(Loaded(), kName), 0) << "our own save is no change";
    ASSERT_EQ(Save("B.CFG").written, 1);
    EXPECT_STREQ(LastSavedName(Loaded()), "B.CFG");
    EXPECT_EQ(FileChangedOnDisk(Loaded(), kName), 0) << "the start-up file, as we saved it";
    machine.EditFile("B.CFG", "theirs\r\n");
    EXPECT_EQ(FileChangedOnDisk(Loaded(), "B.CFG"), 1);
    machine.EditFile(kName, "theirs\r\n");
    EXPECT_EQ(FileChangedOnDisk(Loaded(), kName), 1);
}

// No size is too large to keep: a file of several MiB loads, and a save that makes it larger
// still keeps every byte of it and reads back.
TEST_F(LoadedFileTest, AFileOfAnySizeIsKeptWholeAndSavedWhole) {
    for (const size_t size : {size_t(1) << 20, (size_t(3) << 20) + 7}) {
        SCOPED_TRACE(size);
        std::string comments;
        while (comments.size() + 200 < size) comments += "#" + std::string(97, 'c') + "\r\n";
        // The last comment brings the file, with its one key line of 10 bytes, to the size.
        comments += "#" + std::string(size - comments.size() - 10 - 3, 'c') + "\r\n";
        const std::string file = comments + "a_pf\t$07\r\n";
        ASSERT_EQ(file.size(), size);
        Load(file);
        std::strcpy(FunctionKeyEntry(Config(), 8).label, "L9");
        std::strcpy(FunctionKeyEntry(Config(), 8).command, "c9");
        ASSERT_EQ(Save().written, 1);
        EXPECT_EQ(machine.FileBytes(kName), comments + "[F09]\tL9;\tc9\r\na_pf\t$07\r\n");
        ExpectReadsBackAsHeld("saved");
    }
}

// The quiet writer shows nothing and reads no key, whatever happens; it says how it went.
TEST_F(LoadedFileTest, TheQuietWriterSaysHowItWentAndShowsNothing) {
    SetUpScreen();
    machine.FillPattern();
    const std::string screen = machine.Dump();
    int keysRead = 0;
    machine.OnKeyRead([&] { ++keysRead; });
    Load("a_pf $3\r\n");
    const std::string longName = std::string(200, 'a') + "\\" + std::string(200, 'b') + "\\zq.cfg";
    machine.MakeTerminal("CON");
    machine.RefuseOpen("RO.CFG", EACCES);
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string name;
        WriteOutcome outcome;
    };
    const Case cases[] = {
        {"written", [] {}, kName, {1, nullptr, 0}},
        {"a name of more than 300 bytes, whole", [] {}, longName, {1, nullptr, 0}},
        {"a value that would not read back", [] { std::strcpy(Config().ZQFMAN, " "); }, kName,
         {0, "ZQFMAN", 0}},
        {"a terminal", [] {}, "CON", {0, nullptr, ENOTTY}},
        {"a file that may not be written", [] {}, "RO.CFG", {0, nullptr, EACCES}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("a_pf $3\r\n");
        Config().colors[a_pf] = 5;
        c.set();
        const std::string before = machine.HasFile(c.name) ? machine.FileBytes(c.name) : "none";
        const WriteOutcome o = Save(c.name.c_str());
        EXPECT_EQ(o.written, c.outcome.written);
        EXPECT_STREQ(o.unreadableKey, c.outcome.unreadableKey);
        EXPECT_EQ(o.errorNumber, c.outcome.errorNumber);
        const std::string after = machine.HasFile(c.name) ? machine.FileBytes(c.name) : "none";
        EXPECT_EQ(after, c.outcome.written ? "a_pf\t$05\r\n" : before);
    }
    EXPECT_EQ(keysRead, 0);
    EXPECT_EQ(machine.Dump(), screen);
}

}  // namespace
}  // namespace zq
