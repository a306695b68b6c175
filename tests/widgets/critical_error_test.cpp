// The critical-error handler on the scripted machine: the box's geometry and cursor, the line
// for each kind of error in both languages, the answers, and device errors of file operations
// answered through the installed handler.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "config/config_area.h"
#include "console/display.h"
#include "console/keys.h"
#include "errors/language.h"
#include "tests/support/bios_keys.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "tests/widgets/box_view.h"
#include "widgets/critical_error.h"

namespace zq {
namespace {

// "The drive is not ready.", "The printer is out of paper.", "A truly fatal error." in Japanese.
const char kNotReadyJa[] =
    "\x83h\x83\x89\x83" "C\x83u\x82\xcc\x8f\x80\x94\xf5\x82\xaa\x82\xc5\x82\xab\x82\xc4\x82\xa2"
    "\x82\xc8\x82\xa2.";
const char kPrinterJa[] = "\x83v\x83\x8a\x83\x93\x83^\x82\xaa\x97p\x8e\x86\x90\xd8\x82\xea.";
const char kFatalJa[] =
    "\x82\xd9\x82\xf1\x82\xc6\x82\xcc\x83t\x83" "F\x83" "C\x83^\x83\x8b\x83G\x83\x89\x81[.";

const std::string kPrompt = "(Retry/Fail)?  ";
constexpr uint16_t kNoDrive = 0x8000;

class CriticalErrorTest : public ScriptedTest {
protected:
    CriticalErrorTest() {
        SetUpScreen();
        Config().colors[a_be] = kBoxFrame;
        Config().colors[a_ke] = kBoxText;
        machine.FillPattern();
        machine.OnKeyRead([this] {
            shown.push_back(FindBox(machine));
            shapeAtKey = machine.CursorShapes().empty() ? 0 : machine.CursorShapes().back();
        });
    }
    // The message line of the first box shown, without the centring blanks.
    std::string Line() const {
        if (shown.empty() || shown[0].rows.size() < 2) return "";
        std::string s = shown[0].rows[1];
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }

    std::vector<BoxView> shown;
    uint16_t shapeAtKey = 0;
};

TEST_F(CriticalErrorTest, DriveNotReadyBoxWithItsCursor) {
    SetLanguage(0);
    const std::string before = machine.Dump();
    machine.PushText("r");
    EXPECT_EQ(CriticalErrorHandler(0x0000, 0x0002), kCriticalRetry);
    ASSERT_EQ(shown.size(), 1u);
    const BoxView& box = shown[0];
    EXPECT_EQ(box.left, 25);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 53);
    EXPECT_EQ(box.bottom, 14);
    EXPECT_TRUE(box.colours);
    EXPECT_EQ(box.rows, (std::vector<std::string>{RowWith(9, "hard err", 27),
                                                  RowWith(1, "Drive not ready. Drive a:", 27),
                                                  RowWith(12, kPrompt, 27)}));
    EXPECT_EQ(shapeAtKey, 0x0407) << "the cursor shows while the box waits";
    ASSERT_FALSE(machine.CursorPlaces().empty());
    EXPECT_EQ(machine.CursorPlaces().back().column, 51);
    EXPECT_EQ(machine.CursorPlaces().back().row, 13);
    EXPECT_EQ(machine.CursorShapes().back(), 0x2000) << "and is hidden again";
    EXPECT_EQ(machine.Dump(), before);
    EXPECT_EQ(machine.Allocations(), 0);
}

TEST_F(CriticalErrorTest, LineForEachKindOfError) {
    struct {
        uint16_t device, code; int16_t flag; std::string line; int width;
    } cases[] = {
        {0x0000, 2, 1, std::string(kNotReadyJa) + " Drive a:", 42},
        {0x0002, 0x3F0C, 0, "Common disk error. Drive c:", 31},  // the high byte is no code
        {kNoDrive, 9, 0, "Printer not ready", 21},
        {kNoDrive, 9, 1, kPrinterJa, 23},
        {0x0001, 13, 0, "Internal error.", 19},                   // no drive even on a disk
        {0x0000, 0xFF, 1, kFatalJa, 29},
        {kNoDrive, 3, 0, "Command error.", 19},                   // the prompt sets the width
        {kNoDrive | 0x0001, 2, 0, "Drive not ready.", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        shown.clear();
        SetLanguage(c.flag);
        machine.PushText("f");
        EXPECT_EQ(CriticalErrorHandler(c.device, c.code), kCriticalFail);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(Line(), c.line);
        EXPECT_EQ(shown[0].right - shown[0].left + 1, c.width);
        EXPECT_EQ(shown[0].rows[2], RowWith(c.width - 2 - 15, kPrompt, c.width - 2));
    }
}

TEST_F(CriticalErrorTest, OnlyROrFAnswerWhateverTheShiftKeys) {
    const BiosKey f6{0, 0x40, 0}, shiftF8{0, 0x5B, 1};
    struct { std::vector<BiosKey> keys; char answer; } cases[] = {
        {{{'r', 0, 0}}, 'R'},
        {{{'R', 0, kBiosLeftShift}}, 'R'},
        {{{'f', 0, kBiosCapsLock}}, 'F'},
        {{{'F', 0, 0}}, 'F'},
        {{kEsc, kEnter, {'x', 0, 0}, {'q', 0, 0}, {'r', 0, 0}}, 'R'},
        {{f6, shiftF8, {'f', 0, 0}}, 'F'},  // the letters F and R of function keys do not answer
    };
    for (const auto& c : cases) {
        PushKeys(machine, c.keys);
        EXPECT_EQ(AskRetryOrFail("Seek error."), c.answer);
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

// On a screen too small for the box the size notice holds it, and R and F still answer there,
// nothing else; the answers named before the box (the quit question's) are named again after.
TEST_F(CriticalErrorTest, RAndFAnswerUnderTheSizeNotice) {
    machine.SetBiosScreen(3, 20);  // 20 x 4
    SetUpScreen();
    SetRelayout([] { return 0; });
    SetAnswersWhileHeld("Q");
    PushKeys(machine, {{'q', 0, 0}, kEnter, {'f', 0, 0}});
    EXPECT_EQ(AskRetryOrFail("Seek error."), 'F');
    EXPECT_EQ(ScreenHeld(), 1);
    PushKeys(machine, {{'r', 0, 0}, {'q', 0, 0}});
    EXPECT_EQ(PollKey(), 0) << "R is no answer any more";
    EXPECT_EQ(PollKey(), 'q');
    SetAnswersWhileHeld(nullptr);
}

// Input that has ended can never say R or F: the box answers Fail rather than wait for ever,
// and puts the screen back as an answer does.
TEST_F(CriticalErrorTest, InputThatEndsAnswersFail) {
    SetLanguage(0);
    const std::string before = machine.Dump();
    machine.PushKey(0x1B, 0x01);  // a last ESC, ignored as ever
    EXPECT_EQ(CriticalErrorHandler(0x0000, 0x0002), kCriticalFail);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].rows[0], RowWith(9, "hard err", 27));
    EXPECT_EQ(machine.Dump(), before);
    EXPECT_EQ(machine.CursorShapes().back(), 0x2000);
}

TEST_F(CriticalErrorTest, DeviceErrorsOfFileOperationsAreAnsweredByTheUser) {
    SetLanguage(0);
    InstallCriticalErrorHandler();
    EXPECT_EQ(machine.InstalledHandler(), &CriticalErrorHandler);
    machine.PutFile("A.TXT", "line\r\n");
    machine.FailFileOperation(1, 1, kNoDrive, 2, EIO);   // the open: retried, then it works
    machine.FailFileOperation(2, 1, kNoDrive, 11, EIO);  // the read: failed
    machine.PushText("rf");
    const std::string before = machine.Dump();

    const int handle = machine.OpenFile("A.TXT", FileMode::kRead);
    EXPECT_GE(handle, 0);
    char line[16];
    EXPECT_EQ(machine.ReadLine(handle, line, sizeof line), 0);
    EXPECT_EQ(machine.ErrorNumber(), EIO);
    machine.CloseFile(handle);

    ASSERT_EQ(machine.CriticalCalls().size(), 2u);
    EXPECT_EQ(machine.CriticalCalls()[0].answer, kCriticalRetry);
    EXPECT_EQ(machine.CriticalCalls()[1].answer, kCriticalFail);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rows[1], RowWith(1, "Drive not ready.", 18));
    EXPECT_EQ(shown[1].rows[1], RowWith(1, "Failed to read.", 17));
    EXPECT_EQ(machine.Dump(), before);
}

}  // namespace
}  // namespace zq
