// The changes a save would write, on the scripted machine: a loaded file, edits, and the rows
// found (key, what happens to its line, the old and new value as shown), their counts, and
// nothing left after the save.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/changes.h"
#include "config/config_keys.h"
#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/config_writer.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

// Edits a loaded configuration in memory and checks which keys a save would then write
// differently. The fixture loads kLoaded, after which Loaded() stands for the file and Config()
// for the values being edited; Rows compares the two through ListChanges. A save moves the
// reference, so later edits are measured against what was written.
constexpr char kName[] = "C:\\ZQ\\zq.cfg";
// The entries lack the tab the writer puts after ';', and many keys are absent, yet an unedited
// configuration must give no rows: a difference in form alone is no change.
const std::string kLoaded =
    "# by hand\r\n"
    "ZQFMAN\tC:\\FILER.EXE\r\n"
    "ZQSHUTTIME\t300\r\n"
    "[F01]\tCopy;copy %f ?d(to)\r\n"
    "[F02]\tMove;move %f\r\n"
    "a_pf\t$1f\r\n";

// A row as the list shows it.
struct Row {
    std::string key;
    ChangeKind kind;
    std::string before, after;
    // Lets whole vectors be compared, so the order of the rows is checked too.
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this by its name and Row's namespace, and prints readable rows when a
// comparison fails.
void PrintTo(const Row& r, std::ostream* os) {
    // Indexed by the enumerator's value, so the words must keep the order of ChangeKind.
    const char* kinds[] = {"changed", "removed", "new"};
    *os << r.key << " " << kinds[int(r.kind)] << " [" << r.before << "] -> [" << r.after << "]";
}

std::vector<Row> Rows() {
    // Room for a change to each key in the table; only the first n elements are filled.
    KeyChange changes[kFileKeyCount];
    const int n = ListChanges(Loaded(), Config(), changes);
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) {
        const FileKey& key = kFileKeyTable[size_t(changes[i].key)];
        rows.push_back({key.name, changes[i].kind, ShownValue(key, LoadedValues(Loaded())),
                        ShownValue(key, Config())});
    }
    return rows;
}

class ChangesTest : public ScriptedTest {
protected:
    // The loader takes no name, so the argument is set first, and the defaults go in before it for
    // keys the file leaves out. EXPECT is used because ASSERT returns, which a constructor does
    // not allow.
    ChangesTest() {
        Program().names.argument = kName;
        machine.PutFile(kName, kLoaded);
        Config() = ConfigArea{};
        EXPECT_EQ(LoadProgramConfiguration(), 1) << machine.StandardError();
    }
};

TEST_F(ChangesTest, EachKeyWrittenDifferentlyIsARowInTheWritersOrder) {
    using K = ChangeKind;
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::vector<Row> rows;
        // Removals are counted among the keys as well: a cleared label gives {1, 1}, a new entry
        // {1, 0}.
        ChangeCounts counts;
    } cases[] = {
        {"nothing edited", [] {}, {}, {0, 0}},
        {"an edit undone",
         [] {
             Config().colors[a_pf] = 0x20;
             Config().colors[a_pf] = 0x1F;
         },
         {}, {0, 0}},
        {"a label cleared removes the entry, command and all",
         [] { FunctionKeyEntry(Config(), 0).label[0] = '\0'; },
         {{"[F01]", K::kRemoved, "Copy;copy %f ?d(to)", ""}}, {1, 1}},
        {"an empty key given a label comes as new",
         [] {
             std::strcpy(FunctionKeyEntry(Config(), 2).label, "View");
             std::strcpy(FunctionKeyEntry(Config(), 2).command, "more < %f");
         },
         {{"[F03]", K::kNew, "", "View;more < %f"}}, {1, 0}},
        {"an empty key given only a command writes nothing different",
         [] { std::strcpy(FunctionKeyEntry(Config(), 3).command, "ls"); }, {}, {0, 0}},
        {"a program text cleared goes as well",
         [] { Config().ZQFMAN[0] = '\0'; },
         {{"ZQFMAN", K::kRemoved, "C:\\FILER.EXE", ""}}, {1, 1}},
        {"values in the writer's form, in its order",
         [] {
             // The colour is edited first but listed last, since the order is the writer's. The
             // file has no o_ys line, yet its row is a change from the default 0, not a new key.
             Config().colors[a_pf] = 300;
             Config().ZQSHUTTIME = 90;
             std::strcpy(FunctionKeyEntry(Config(), 1).command, "mv %f");
             Config().o_ys = 1;
         },
         {{"ZQSHUTTIME", K::kChanged, "300", "90"},
          {"[F02]", K::kChanged, "Move;move %f", "Move;mv %f"},
          {"o_ys", K::kChanged, "0", "1"},
          {"a_pf", K::kChanged, "$1f", "300"}},
         {4, 0}},
    };
    const ConfigArea loaded = Config();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Edits go to the global configuration, so each case starts again from the loaded copy.
        Config() = loaded;
        c.edit();
        EXPECT_EQ(Rows(), c.rows);
        const ChangeCounts counts = CountChanges(Loaded(), Config());
        EXPECT_EQ(counts.keys, c.counts.keys);
        EXPECT_EQ(counts.removed, c.counts.removed);
    }
}

TEST_F(ChangesTest, ASaveIsWhatLaterChangesAreMeasuredAgainst) {
    FunctionKeyEntry(Config(), 0).label[0] = '\0';
    Config().colors[a_pf] = 0x2E;
    // The writer also updates Loaded(), which is why no rows remain afterwards.
    ASSERT_EQ(WriteConfigurationFile(Config(), &Loaded(), kName).written, 1);
    EXPECT_EQ(Rows(), std::vector<Row>{});
    // Against the file first loaded, this would merely restore the old entry and give no row; the
    // saved file lacks [F01], so it counts as new.
    std::strcpy(FunctionKeyEntry(Config(), 0).label, "Copy");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"[F01]", ChangeKind::kNew, "", "Copy;copy %f ?d(to)"}}))
        << "the command stays in memory, and comes back with the label";
}

}  // namespace
}  // namespace zq
