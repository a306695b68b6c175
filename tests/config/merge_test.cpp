// The three-way merge: a table of keys changed on one side, on both alike and on both apart,
// with what the merge takes and which keys it names; then a merge with a file changed on disk,
// whose own lines the next save keeps.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "config/merge.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

using Edit = std::function<void(ConfigArea&)>;

Edit Time(int32_t t) {
    return [t](ConfigArea& a) { a.ZQSHUTTIME = t; };
}
Edit Color(int slot, uint16_t word) {
    return [slot, word](ConfigArea& a) { a.colors[slot] = word; };
}
Edit Editor(const char* text) {
    return [text](ConfigArea& a) { std::strcpy(a.ZQEDITOR, text); };
}
Edit Key(int index, const char* label, const char* command) {
    return [=](ConfigArea& a) {
        std::strcpy(a.functionKeyLabel[index], label);
        std::strcpy(a.functionKeyCommand[index], command);
    };
}
Edit Both(Edit a, Edit b) {
    return [a, b](ConfigArea& area) {
        a(area);
        b(area);
    };
}
const Edit kNone = [](ConfigArea&) {};

struct MergeCase {
    const char* what;
    Edit mine, theirs;
    Edit merged;  // on the base
    std::vector<std::string> conflicts;
    int reverted;  // keys theirs changed that mine has otherwise
};

TEST(Merge, EachKeyTakesTheSideThatChangedIt) {
    const MergeCase cases[] = {
        {"nobody changed anything", kNone, kNone, kNone, {}, 0},
        {"mine only", Time(90), kNone, Time(90), {}, 0},
        {"theirs only", kNone, Color(a_pf, 0x1f), Color(a_pf, 0x1f), {}, 1},
        {"each a key of its own", Time(90), Color(a_pf, 0x1f), Both(Time(90), Color(a_pf, 0x1f)),
         {}, 1},
        {"both the same key alike", Editor("vi"), Editor("vi"), Editor("vi"), {}, 0},
        {"a text cleared on one side", Editor(""), kNone, Editor(""), {}, 0},
        // The editor clears a label and keeps its command; --set removes both: one removal.
        {"an entry removed on both sides", Key(1, "", "copy %f"), Key(1, "", ""),
         Key(1, "", "copy %f"), {}, 0},
        {"both the same key apart: mine kept, named", Time(90), Time(120), Time(90),
         {"ZQSHUTTIME"}, 1},
        // An entry is one key: a label changed here and a command there are both changes to it.
        {"an entry's label here and its command there", Key(1, "Copy", "cp"),
         Key(1, "Kopie", "copy %f"), Key(1, "Copy", "cp"), {"[F02]"}, 1},
        {"conflicts named in the writer's order",
         Both(Both(Color(a_cs, 1), Key(11, "x", "y")), Editor("a")),
         Both(Both(Color(a_cs, 2), Key(11, "x", "z")), Editor("b")),
         Both(Both(Color(a_cs, 1), Key(11, "x", "y")), Editor("a")),
         {"ZQEDITOR", "\\[F02]", "a_cs"}, 3},
    };
    ConfigArea base;
    base = ConfigArea{};
    std::strcpy(base.functionKeyLabel[1], "Copy");
    std::strcpy(base.functionKeyCommand[1], "copy %f");
    std::strcpy(base.ZQEDITOR, "edit");
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigArea mine = base, theirs = base, want = base, merged;
        c.mine(mine);
        c.theirs(theirs);
        c.merged(want);
        const MergeOutcome outcome = MergeConfigurations(base, mine, theirs, &merged);
        EXPECT_TRUE(SameConfiguration(merged, want));
        std::vector<std::string> named;
        for (int i = 0; i < outcome.conflicts; ++i) named.push_back(FileKeyName(outcome.conflictKeys[i]));
        EXPECT_EQ(named, c.conflicts);
        EXPECT_EQ(outcome.reverted, c.reverted);
        // Theirs on the conflicts: each named key has their value, the rest stays merged.
        ConfigArea theirsWin = merged;
        TheirsOnConflicts(outcome, theirs, &theirsWin);
        for (int key = 0; key < kFileKeyCount; ++key) {
            const bool conflict = std::find(named.begin(), named.end(), FileKeyName(key)) != named.end();
            EXPECT_TRUE(SameKeyValue(key, theirsWin, conflict ? theirs : merged)) << FileKeyName(key);
        }
        // The merge may be written over either side.
        ConfigArea over = mine;
        MergeConfigurations(base, over, theirs, &over);
        EXPECT_TRUE(SameConfiguration(over, want)) << "merged over mine";
        over = theirs;
        MergeConfigurations(base, mine, over, &over);
        EXPECT_TRUE(SameConfiguration(over, want)) << "merged over theirs";
    }
}

// Bytes after a text's end are no value: they neither make a change nor a conflict.
TEST(Merge, OnlyValuesCount) {
    ConfigArea base;
    base = ConfigArea{};
    ConfigArea mine = base, theirs = base, merged;
    std::memcpy(mine.ZQFMAN, "ab\0zz", 6);
    std::memcpy(theirs.ZQFMAN, "ab\0yy", 6);
    std::memcpy(base.ZQFMAN, "ab\0xx", 6);
    EXPECT_EQ(MergeConfigurations(base, mine, theirs, &merged).conflicts, 0);
    EXPECT_STREQ(merged.ZQFMAN, "ab");
}

constexpr char kName[] = "C:\\ZQ\\zq.cfg";

class MergeFileTest : public ScriptedTest {
protected:
    MergeFileTest() { Program().names.argument = kName; }
    void Load(const std::string& bytes) {
        machine.PutFile(kName, bytes);
        Config() = ConfigArea{};
        ASSERT_EQ(LoadProgramConfiguration(), 1) << machine.StandardError();
    }
};

// A clean merge: the other writer's file becomes the memory, its lines kept, the values merged
// into the ConfigArea, measured against the file's; the save then writes only this side's keys
// into the other writer's lines.
TEST_F(MergeFileTest, AMergedSaveKeepsTheDiskFilesLinesWithBothSidesChanges) {
    Load("# mine\r\nZQSHUTTIME\t60\r\na_pf\t$07\r\n[F01]\tCopy;copy\r\n");
    Config().ZQSHUTTIME = 90;
    std::strcpy(FunctionKeyEntry(Config(), 0).command, "copy %f");
    machine.EditFile(kName, "# theirs\nZQSHUTTIME\t60\na_pf\t$1f\n[F01]\tCopy;copy %f\n\x1a");
    PreparedMerge merge;
    ASSERT_EQ(PrepareMerge(Loaded(), Config(), kName, &merge), 1);
    ASSERT_EQ(merge.outcome.conflicts, 0) << "both set [F01] alike";
    ApplyMerge(&Loaded(), &Config(), kName, &merge);
    DropMerge(&merge);
    EXPECT_EQ(Config().ZQSHUTTIME, 90);
    EXPECT_EQ(Config().colors[a_pf], 0x1f) << "the pages show the other writer's colour";
    EXPECT_EQ(LoadedValues(Loaded()).colors[a_pf], 0x1f);
    EXPECT_EQ(ConfigurationChanged(Loaded(), Config()), 1)
        << "the time is still this side's change";
    EXPECT_EQ(FileChangedOnDisk(Loaded(), kName), 0)
        << "the file merged with is what the memory holds";
    ASSERT_EQ(WriteConfigurationFile(Config(), &Loaded(), kName).written, 1);
    EXPECT_EQ(machine.FileBytes(kName), "# theirs\nZQSHUTTIME\t90\na_pf\t$1f\n[F01]\tCopy;copy %f\n\x1a");
}

// The base of a merge is what the file held when it was loaded or saved, not what the memory
// last saved elsewhere: a change saved to another name first is still this side's change.
TEST_F(MergeFileTest, TheBaseIsWhatThatFileHeld) {
    Load("ZQSHUTTIME\t60\r\na_pf\t$07\r\n");
    Config().ZQSHUTTIME = 90;
    ASSERT_EQ(WriteConfigurationFile(Config(), &Loaded(), "B.CFG").written, 1);
    machine.EditFile(kName, "ZQSHUTTIME\t60\r\na_pf\t$1f\r\n");
    PreparedMerge merge;
    ASSERT_EQ(PrepareMerge(Loaded(), Config(), kName, &merge), 1);
    EXPECT_EQ(merge.outcome.conflicts, 0);
    EXPECT_EQ(merge.merged.ZQSHUTTIME, 90);
    EXPECT_EQ(merge.merged.colors[a_pf], 0x1f);
    DropMerge(&merge);
}

// What cannot be merged, a file whose lines would stop the reader, and what is named, keys
// changed on both sides apart. Nothing changes until a merge is applied; an unchanged file has
// nothing to merge.
TEST_F(MergeFileTest, NoMergeWithAFileThatDoesNotLoadAndConflictsNamed) {
    Load("ZQSHUTTIME\t60\r\n");
    Config().ZQSHUTTIME = 90;
    PreparedMerge merge;
    EXPECT_EQ(PrepareMerge(Loaded(), Config(), kName, &merge), 0) << "unchanged";
    machine.EditFile(kName, "a_PF\t$07\r\n");
    ASSERT_EQ(PrepareMerge(Loaded(), Config(), kName, &merge), 1);
    EXPECT_EQ(merge.disk.loads, 0);
    DropMerge(&merge);
    machine.EditFile(kName, "ZQSHUTTIME\t120\r\n");
    ASSERT_EQ(PrepareMerge(Loaded(), Config(), kName, &merge), 1);
    ASSERT_EQ(merge.outcome.conflicts, 1);
    EXPECT_STREQ(FileKeyName(merge.outcome.conflictKeys[0]), "ZQSHUTTIME");
    DropMerge(&merge);
    machine.RefuseOpen(kName, EACCES);
    ASSERT_EQ(PrepareMerge(Loaded(), Config(), kName, &merge), 1)
        << "changed, and no longer readable";
    EXPECT_EQ(merge.disk.loads, 0);
    DropMerge(&merge);
    EXPECT_EQ(Config().ZQSHUTTIME, 90);
    EXPECT_EQ(LoadedValues(Loaded()).ZQSHUTTIME, 60);
}

}  // namespace
}  // namespace zq
