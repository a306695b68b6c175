// The error boxes and the reporting memory operations on the scripted machine: the boxes' exact
// geometry in both languages, long details, the key that closes a box, the system-error box,
// the heap check and what each memory operation shows when it fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "config/config_area.h"
#include "console/keys.h"
#include "errors/language.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "tests/widgets/box_view.h"
#include "widgets/error_box.h"

namespace zq {
namespace {

// "Not enough memory." and "Heap error." in Japanese.
const char kNoMemoryJa[] =
    "\x83\x81\x83\x82\x83\x8a\x81[\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1.";
const char kHeapErrorJa[] =
    "\x83q\x81[\x83v\x97\xcc\x88\xe6\x82\xc9\x88\xd9\x8f\xed\x82\xaa\x82\xa0\x82\xe8\x82\xdc"
    "\x82\xb7.";

class ErrorBoxTest : public ScriptedTest {
protected:
    explicit ErrorBoxTest(uint8_t columns = 80) {
        machine.SetBiosScreen(24, columns);
        SetUpScreen();
        Config().colors[a_be] = kBoxFrame;
        Config().colors[a_ke] = kBoxText;
        machine.FillPattern();
        machine.OnKeyRead([this] { shown.push_back(FindBox(machine)); });
    }

    std::vector<BoxView> shown;
};

TEST_F(ErrorBoxTest, BoxGeometryAndLinesInBothLanguages) {
    struct Case {
        int16_t flag; ErrorCode code; const char* detail;
        int left, top, right, bottom;
        std::vector<std::string> rows;
    } cases[] = {
        {0, 1, nullptr, 29, 10, 50, 13,
         {RowWith(7, "ERROR", 20), RowWith(1, "Not enough memory.", 20)}},
        {1, 1, nullptr, 27, 10, 51, 13, {RowWith(9, "ERROR", 23), RowWith(1, kNoMemoryJa, 23)}},
        {0, 12, "free(NULL)", 32, 10, 46, 14,
         {RowWith(4, "ERROR", 13), RowWith(1, "Heap error.", 13), RowWith(0, "[free(NULL)]", 13)}},
        {1, 12, "free(NULL)", 24, 10, 54, 14,
         {RowWith(12, "ERROR", 29), RowWith(1, kHeapErrorJa, 29), RowWith(8, "[free(NULL)]", 29)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " code " << c.code);
        shown.clear();
        SetLanguage(c.flag);
        const std::string before = machine.Dump();
        machine.PushKey('x');
        ShowError(c.code, c.detail);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].left, c.left);
        EXPECT_EQ(shown[0].top, c.top);
        EXPECT_EQ(shown[0].right, c.right);
        EXPECT_EQ(shown[0].bottom, c.bottom);
        EXPECT_EQ(shown[0].rows, c.rows);
        EXPECT_TRUE(shown[0].colours);
        EXPECT_EQ(machine.Dump(), before);
    }
    EXPECT_EQ(machine.Allocations(), 0) << "boxes take no heap memory";
}

TEST_F(ErrorBoxTest, OneWholeKeyClosesTheBoxAndADroppedKeyNone) {
    SetLanguage(0);
    machine.PushKey('q');
    ShowError(1, nullptr);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(machine.KeysLeft(), 0u);

    shown.clear();
    machine.PushKey(0, 0x2D);  // Alt+X: read and dropped
    machine.PushIdle(3);
    machine.PushKey('q');
    machine.PushKey('z');
    ShowError(1, nullptr);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(machine.KeysLeft(), 1u) << "only one key code is consumed";

    EXPECT_EQ(uint8_t(ReadKey()), 'z');
    machine.PushKey(0, 0x3D);  // F3, whose letter C must not reach the next reader
    machine.PushKey('y');
    ShowError(1, nullptr);
    EXPECT_EQ(uint8_t(ReadKey()), 'y');
}

TEST_F(ErrorBoxTest, SystemErrorShowsNumberColonAndTextOverTheFileName) {
    machine.SetErrorText(28, "No space left on device");
    machine.SetErrorNumber(28);
    int numberAtKey = -1;
    machine.OnKeyRead([&] {
        shown.push_back(FindBox(machine));
        numberAtKey = machine.ErrorNumber();
    });
    ShowSystemError("A:\\ZQ.CFG");
    ASSERT_EQ(shown.size(), 1u);
    const std::string line = "28:No space left on device";  // 26: wider than the file name
    EXPECT_EQ(shown[0].right - shown[0].left + 1, int(line.size()) + 4);
    EXPECT_EQ(shown[0].rows[1], RowWith(1, line, 28));
    EXPECT_EQ(shown[0].rows[2], RowWith(8, "[A:\\ZQ.CFG]", 28));
    EXPECT_EQ(numberAtKey, 0) << "cleared before the key";

    shown.clear();
    machine.ClearRecords();
    machine.PushKey('x');
    ShowSystemError("A:\\ZQ.CFG");  // the number is 0 now
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(machine.UpdateCalls().empty());
    EXPECT_EQ(machine.KeysLeft(), 1u) << "no box, so no key taken";
    machine.DropScript();
}

TEST_F(ErrorBoxTest, LongDetailOnAnEightyColumnScreen) {
    SetLanguage(0);
    const std::string digits = "0123456789";
    std::string longDetail;
    while (longDetail.size() < 100) longDetail += digits;
    ShowError(12, longDetail.c_str());
    ASSERT_EQ(shown.size(), 1u);
    // An 82-column box does not fit 80 columns: it takes the screen's width, and the detail,
    // which has no place to break, wraps between characters, every one of them shown.
    EXPECT_EQ(shown[0].left, 0);
    EXPECT_EQ(shown[0].right, 79);
    EXPECT_EQ(shown[0].rows[2], " [" + longDetail.substr(0, 75) + " ");
    EXPECT_EQ(shown[0].rows[3], std::string(37, ' ') + longDetail.substr(75, 3) + "]" +
                                    std::string(37, ' '));
}

// A question wider than a 40 x 12 screen wraps inside its box, between words and between
// Japanese characters; where its rows run short the box takes the last row too, and the lines
// above the prompt are cut so that the prompt keeps the bottom rows with the cursor after it.
TEST_F(ErrorBoxTest, AQuestionWiderThanTheSmallestScreenWrapsAndKeepsItsPrompt) {
    machine.SetBiosScreen(11, 40);
    SetUpScreen();
    std::string words, kana;
    for (int i = 0; i < 12; ++i) words += "word" + std::to_string(i) + " ";
    for (int i = 0; i < 30; ++i) kana += "\x82\xa0";  // 30 hiragana A
    const std::string prompt = "(Overwrite/Cancel)?  ";
    const char* lines[] = {words.c_str(), kana.c_str(), prompt.c_str()};
    for (int count : {3, 4}) {
        SCOPED_TRACE(count);
        machine.FillPattern();
        ErrorBox box;
        const std::string twice = words + words + words;
        const char* shown[] = {lines[0], lines[1], count == 4 ? twice.c_str() : nullptr};
        Window* w = OpenErrorBox(&box, int(words.size()) + 2, count);
        for (int16_t row = 0; row + 1 < count; ++row) ErrorBoxCentred(&box, row, shown[row]);
        ErrorBoxRight(&box, int16_t(count - 1), prompt.c_str());
        ErrorBoxCursorAfterPrompt(&box);
        EXPECT_EQ(w->left, 0);
        EXPECT_EQ(w->right, 39);
        std::string text;
        for (int r = w->top + 1; r < w->bottom; ++r) text += machine.TextAt(1, r, 38) + "|";
        if (count == 3) {
            // Three rows of words, two of kana (one cut between characters), the prompt.
            EXPECT_EQ(w->bottom - w->top + 1, 8) << text;
            EXPECT_NE(text.find("word0 word1"), std::string::npos) << text;
            EXPECT_NE(text.find("word11"), std::string::npos) << text;
            EXPECT_EQ(text.find("word1 "), text.find("word1 word2")) << "whole words" << text;
        } else {
            EXPECT_EQ(w->top, 0);
            EXPECT_EQ(w->bottom, 11) << "the last row too";
            EXPECT_EQ(text.find("word11|"), std::string::npos) << "the last line above is cut";
        }
        EXPECT_EQ(machine.TextAt(1, w->bottom - 1, 38), std::string(17, ' ') + prompt) << text;
        EXPECT_EQ(int(machine.CursorPlaces().back().column), 37);
        EXPECT_EQ(int(machine.CursorPlaces().back().row), w->bottom - 1);
        RestoreWindow(w);
    }
}

class WideScreenErrorBoxTest : public ErrorBoxTest {
protected:
    WideScreenErrorBoxTest() : ErrorBoxTest(250) {}
};

TEST_F(WideScreenErrorBoxTest, LongDetailsAndLinesAreCutToTheBlock) {
    SetLanguage(0);
    std::string longDetail(100, 'd');
    ShowError(12, longDetail.c_str());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].right - shown[0].left + 1, 82);
    EXPECT_EQ(shown[0].rows[2], "[" + longDetail.substr(0, 78) + "]");

    shown.clear();
    std::string split(77, 'a');
    split += "\x82\xa0zz";  // a double-byte character on bytes 78 and 79 is left out whole
    ShowError(12, split.c_str());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].right - shown[0].left + 1, 81);
    EXPECT_EQ(shown[0].rows[2], "[" + std::string(77, 'a') + "]");

    shown.clear();
    const std::string before = machine.Dump();
    machine.SetErrorText(5, std::string(200, 't'));
    machine.SetErrorNumber(5);
    ShowSystemError("f");
    ASSERT_EQ(shown.size(), 1u);
    // Wider than 80 x 10 cells over 5 rows can be: narrowed until its wrapped rows fit them.
    EXPECT_EQ(shown[0].right - shown[0].left + 1, 133);
    EXPECT_EQ(shown[0].rows[1], " 5:" + std::string(127, 't') + " ");
    EXPECT_EQ(shown[0].rows[2], std::string(29, ' ') + std::string(73, 't') + std::string(29, ' '));
    EXPECT_EQ(shown[0].rows[3], std::string(64, ' ') + "[f]" + std::string(64, ' '));
    EXPECT_EQ(machine.Dump(), before);
}

TEST_F(ErrorBoxTest, HeapCheckShowsCheckPointAndStatus) {
    SetLanguage(0);
    struct { HeapStatus status; int16_t point; const char* detail; } cases[] = {
        {HeapStatus::kEmpty, 1, "[1 _HEAPEMPTY]"},
        {HeapStatus::kBadBegin, 6, "[6 _HEAPBADBEGIN]"},
        {HeapStatus::kBadNode, 8, "[8 _HEAPBADNODE]"},
        {HeapStatus::kUnknown, -2, "[-2 UNKNOWN]"},
    };
    for (const auto& c : cases) {
        shown.clear();
        machine.SetHeapStatus(c.status);
        CheckHeap(c.point);
        ASSERT_EQ(shown.size(), 1u) << c.detail;
        EXPECT_NE(shown[0].rows[1].find("Heap error."), std::string::npos);
        EXPECT_NE(shown[0].rows[2].find(c.detail), std::string::npos) << shown[0].rows[2];
    }
    shown.clear();
    machine.SetHeapStatus(HeapStatus::kOk);
    machine.ClearRecords();
    CheckHeap(8);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(machine.UpdateCalls().empty());
}

TEST_F(ErrorBoxTest, MemoryOperationsReportTheirOwnFailures) {
    SetLanguage(0);
    auto messages = [this] {
        std::vector<std::string> m;
        for (const BoxView& s : shown) m.push_back(s.rows.size() > 1 ? s.rows[1] : "");
        return m;
    };
    const std::string noMemory = RowWith(1, "Not enough memory.", 20);

    char* copy = StrDupOrReport("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    FreeOrReport(copy);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(machine.LiveBlocks(), 0);

    machine.FailAllocationsAfter(0);
    EXPECT_EQ(AllocOrReport(10), nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{noMemory});

    shown.clear();
    EXPECT_EQ(StrDupOrReport("abc"), nullptr);
    EXPECT_EQ(messages(), (std::vector<std::string>{noMemory, noMemory}));

    shown.clear();
    FreeOrReport(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rows[1], RowWith(1, "Heap error.", 13));
    EXPECT_EQ(shown[0].rows[2], RowWith(0, "[free(NULL)]", 13));
    EXPECT_EQ(machine.BadReleases(), 0) << "nothing is released";
}

}  // namespace
}  // namespace zq
