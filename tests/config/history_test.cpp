// The input history on the scripted machine: order and repeats, the slot limit, loading the
// history file (long files, empty lines, ZQHIST) and running out of memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/file_names.h"
#include "config/history.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

using Texts = std::vector<std::string>;

// Each test starts with an empty history of kHistoryEntries slots in the shared program record.
// Tests change it through the History functions and read it back with Entries. An unexpected
// message shows up as a wrong count in boxes.
class HistoryTest : public ScriptedTest {
protected:
    HistoryTest() {
        SetUpScreen();
        // The hook is in place before the history is created, so a box shown by that creation
        // would count too.
        machine.OnKeyRead([this] { ++boxes; });
        HistoryCreate(&Program().history, kHistoryEntries);
    }
    // This also runs after AbsentHistoryDoesNothing, which ends without a history, so HistoryFree
    // has to accept that state.
    ~HistoryTest() override { HistoryFree(&Program().history); }

    // Walks positions from 0 up to the first null, so entries must lie without gaps. An empty text
    // is still an entry and does not end the walk.
    static Texts Entries() {
        Texts t;
        for (int p = 0; HistoryGet(Program().history, p) != nullptr; ++p)
            t.push_back(HistoryGet(Program().history, p));
        return t;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with the entries added so
    // far.
    static void Add(const Texts& texts) {
        for (const auto& s : texts) ASSERT_EQ(HistoryAdd(&Program().history, s.c_str()), 1) << s;
    }
    // "t0", "t1", ... "t(n-1)", added in this order.
    static Texts Numbered(int n) {
        Texts t;
        for (int i = 0; i < n; ++i) t.push_back("t" + std::to_string(i));
        return t;
    }

    int boxes = 0;  // error boxes shown (each waits for one key)
};

TEST_F(HistoryTest, NewestFirstWithoutRepeats) {
    EXPECT_EQ(HistoryGet(Program().history, 0), nullptr);
    Add({"A", "B", "C"});
    EXPECT_EQ(Entries(), (Texts{"C", "B", "A"}));
    // The equal entry is taken out before the text goes to the front: C, B, A becomes B, C, A.
    Add({"B"});
    EXPECT_EQ(Entries(), (Texts{"B", "C", "A"}));
    Add({"B"});
    EXPECT_EQ(Entries(), (Texts{"B", "C", "A"}));
    Add({"b", "B "});  // case and blanks count
    EXPECT_EQ(Entries(), (Texts{"B ", "b", "B", "C", "A"}));
    EXPECT_EQ(HistoryRemove(&Program().history, "C"), 1);
    EXPECT_EQ(HistoryRemove(&Program().history, "C"), 0);
    EXPECT_EQ(Entries(), (Texts{"B ", "b", "B", "A"}));
    // Four entries fill positions 0 to 3, so 4 is the first one past the end. The last three
    // values lie outside the table itself.
    for (int p : {4, 5, kHistoryEntries, kHistoryEntries + 1, -1}) {
        EXPECT_EQ(HistoryGet(Program().history, p), nullptr) << p;
    }
    EXPECT_EQ(boxes, 0);
}

TEST_F(HistoryTest, FullListDropsItsOldestUnlessTheTextIsAlreadyThere) {
    Add(Numbered(kHistoryEntries));
    ASSERT_EQ(Entries().size(), 50u);
    Add({"new"});
    Texts t = Entries();
    ASSERT_EQ(t.size(), 50u);
    EXPECT_EQ(t.front(), "new");
    EXPECT_EQ(t[1], "t49");
    // Entry t0, added first, made room for the new one.
    EXPECT_EQ(t.back(), "t1");

    // With "new" at 0 and t49 at 1, position 29 holds t21. Adding it again frees its own slot
    // first, so the full list need not drop t1.
    const std::string thirtieth = t[29];
    Add({thirtieth});
    t = Entries();
    ASSERT_EQ(t.size(), 50u);
    EXPECT_EQ(t.front(), thirtieth);
    EXPECT_EQ(t[1], "new");
    EXPECT_EQ(t.back(), "t1") << "nothing dropped";
    // Any dropped or replaced text that was not freed would raise this count.
    EXPECT_EQ(machine.LiveBlocks(), 51) << "the table and its 50 entries";
}

// Loading puts the first line at position 0, whereas adding the lines one by one would reverse
// them. The result is 1 when the file fills every slot, 0 when it has fewer lines.
TEST_F(HistoryTest, LoadTakesTheFirstLinesAsTheyAre) {
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += "line" + std::to_string(i) + "\r\n";
    machine.PutFile("H60", sixty);
    EXPECT_EQ(HistoryLoad(&Program().history, "H60"), 1);
    Texts t = Entries();
    ASSERT_EQ(t.size(), 50u);
    EXPECT_EQ(t.front(), "line0");
    EXPECT_EQ(t.back(), "line49");

    HistoryCreate(&Program().history, kHistoryEntries);
    // The literal is split because "a" is a hex digit and would join the \x1A escape. That byte
    // ends the text, so "after" is not loaded. Unlike HistoryAdd, loading keeps repeats, and an
    // empty line becomes an entry.
    machine.PutFile("H", "same\r\n\r\nsame\nlast\x1A" "after\r\n");
    EXPECT_EQ(HistoryLoad(&Program().history, "H"), 0) << "fewer lines than slots";
    EXPECT_EQ(Entries(), (Texts{"same", "", "same", "last"}));

    EXPECT_EQ(HistoryAdd(&Program().history, "x"), 1);
    EXPECT_EQ(machine.FileBytes("H"), "same\r\n\r\nsame\nlast\x1A" "after\r\n") << "never written";
    EXPECT_EQ(boxes, 0);
}

TEST_F(HistoryTest, MissingFileLeavesTheListEmptyWithoutAMessage) {
    EXPECT_EQ(HistoryLoad(&Program().history, "NONE"), 0);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(machine.ErrorNumber(), 0);
}

TEST_F(HistoryTest, FileNameFromZqhistOrTheProgramDirectory) {
    std::strcpy(Program().names.programDirectory, "C:\\ZQ\\");
    char name[kFileNameSize];
    EXPECT_EQ(HistoryFileName(Program().names, name, sizeof name), 1);
    EXPECT_STREQ(name, "C:\\ZQ\\ZQHIST.DAT");
    // The variable gives the whole file name and takes the place of both the directory and
    // ZQHIST.DAT.
    machine.SetEnvironment("ZQHIST", "D:\\H.TXT");
    EXPECT_EQ(HistoryFileName(Program().names, name, sizeof name), 1);
    EXPECT_STREQ(name, "D:\\H.TXT");

    machine.PutFile("D:\\H.TXT", "from zqhist\r\n");
    EXPECT_EQ(HistoryLoad(&Program().history, name), 0);
    EXPECT_EQ(Entries(), Texts{"from zqhist"});
}

// The history is optional: a read error keeps the entries read before it, says nothing and
// leaves no error number for a later message.
TEST_F(HistoryTest, ReadErrorKeepsWhatWasRead) {
    machine.PutFile("H", "one\r\ntwo\r\nthree\r\n");
    machine.FailFileOperation(4, 1, 0x8000, 0x0B, 5);  // open, two lines, then the third read
    EXPECT_EQ(HistoryLoad(&Program().history, "H"), 0);
    EXPECT_EQ(Entries(), (Texts{"one", "two"}));
    EXPECT_EQ(machine.ErrorNumber(), 0);
    // The file must be closed on the error path as well.
    EXPECT_EQ(machine.OpenFiles(), 0);
    EXPECT_EQ(boxes, 0);
}

TEST_F(HistoryTest, DefaultNameBesideAProgramInALongDirectory) {
    // Only the part up to the last slash is kept from the program's path. The directory has 302
    // characters and ZQHIST.DAT 10, so the buffer needs 313 bytes with the terminating NUL.
    const std::string dir = "/" + std::string(300, 'd') + "/";
    SetProgramDirectory(&Program().names, (dir + "zqcust").c_str());
    char name[kFileNameSize];
    EXPECT_EQ(HistoryFileName(Program().names, name, sizeof name), 1);
    EXPECT_EQ(name, dir + "ZQHIST.DAT");
}

TEST_F(HistoryTest, LackOfMemoryLosesOnlyWhatTheAlgorithmGivesUp) {
    Add({"A", "B", "C"});
    // The argument is how many more allocations succeed; -1 lifts the limit.
    machine.FailAllocationsAfter(0);
    EXPECT_EQ(HistoryAdd(&Program().history, "B"), 0);
    EXPECT_EQ(Entries(), (Texts{"C", "A"})) << "less the equal entry taken out first";
    EXPECT_EQ(boxes, 2) << "the memory box, twice";

    machine.FailAllocationsAfter(-1);
    HistoryCreate(&Program().history, kHistoryEntries);
    Add(Numbered(kHistoryEntries));
    machine.FailAllocationsAfter(0);
    // The oldest entry, t0, goes before memory for the new text is requested, so the failure
    // leaves 49 entries.
    EXPECT_EQ(HistoryAdd(&Program().history, "new"), 0);
    Texts t = Entries();
    ASSERT_EQ(t.size(), 49u) << "less the oldest entry dropped";
    EXPECT_EQ(t.front(), "t49");
    EXPECT_EQ(t.back(), "t1");

    machine.FailAllocationsAfter(-1);
    HistoryCreate(&Program().history, kHistoryEntries);
    machine.PutFile("H", "a\nb\nc\nd\n");
    // The two allocations allowed go to "a" and "b"; the one for "c" fails and ends the load.
    machine.FailAllocationsAfter(2);
    EXPECT_EQ(HistoryLoad(&Program().history, "H"), 0);
    EXPECT_EQ(Entries(), (Texts{"a", "b"})) << "what was read stays";
    EXPECT_EQ(machine.OpenFiles(), 0);
}

TEST_F(HistoryTest, AbsentHistoryDoesNothing) {
    // The fixture's history has to go first, or its table would still count in LiveBlocks at the
    // end.
    HistoryFree(&Program().history);
    machine.FailAllocationsAfter(0);
    EXPECT_EQ(HistoryCreate(&Program().history, kHistoryEntries), 0);
    EXPECT_EQ(boxes, 1);
    machine.PutFile("H", "a\n");
    EXPECT_EQ(HistoryLoad(&Program().history, "H"), 0);
    EXPECT_EQ(HistoryAdd(&Program().history, "x"), 0);
    EXPECT_EQ(HistoryRemove(&Program().history, "x"), 0);
    EXPECT_EQ(HistoryGet(Program().history, 0), nullptr);
    EXPECT_EQ(machine.LiveBlocks(), 0);
}

// The heap is checked when an entry is taken out, not on every add. Adding C to A and B removes
// nothing, while adding A again takes out the old A and so reports the bad node once.
TEST_F(HistoryTest, RemovingAnEntryChecksTheHeap) {
    Add({"A", "B"});
    machine.SetHeapStatus(HeapStatus::kBadNode);
    Add({"C"});
    EXPECT_EQ(boxes, 0) << "nothing removed, no check";
    Add({"A"});
    EXPECT_EQ(boxes, 1);
}

}  // namespace
}  // namespace zq
