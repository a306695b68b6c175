// Key codes from BIOS keys: the scan table, the arrows' Ctrl rule, Shift+Enter and Shift+ESC,
// the pending function-key letter with the shift state of its own read, whole keys, and the
// drain.
#include <gtest/gtest.h>

#include <vector>

#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

class KeysTest : public ScriptedTest {};

constexpr uint8_t kShift = kBiosLeftShift, kCtrl = kBiosCtrl, kCaps = kBiosCapsLock;

TEST_F(KeysTest, EachKeyGivesItsCode) {
    struct { const char* key; uint8_t ch, scan, flags; uint16_t code; } cases[] = {
        {"Up", 0, 0x48, 0, 0x0005},        {"Down", 0, 0x50, 0, 0x0018},
        {"Left", 0, 0x4B, 0, 0x0013},      {"Right", 0, 0x4D, 0, 0x0004},
        {"Up with CapsLock", 0, 0x48, kCaps, 0x0205},
        {"Ctrl+Left", 0, 0x73, kCtrl, 0x1001}, {"Ctrl+Right", 0, 0x74, kCtrl, 0x1006},
        {"Home", 0, 0x47, 0, 0x000B},      {"End", 0, 0x4F, 0, 0x000A},
        {"PgUp", 0, 0x49, 0, 0x0012},      {"PgDn", 0, 0x51, 0, 0x0003},
        {"Ins", 0, 0x52, 0, 0x0016},       {"Del", 0, 0x53, 0, 0x0007},
        {"Enter", 0x0D, 0x1C, 0, 0x000D},  {"Shift+Enter", 0x0D, 0x1C, kShift, 0x010E},
        {"ESC", 0x1B, 0x01, 0, 0x001B},    {"Shift+ESC", 0x1B, 0x01, kBiosRightShift, 0x011D},
        {"Backspace", 0x08, 0x0E, 0, 0x0008}, {"Tab", 0x09, 0x0F, 0, 0x0009},
        {"Ctrl+Z held", 0x1A, 0x2C, kCtrl, 0x101A}, {"Ctrl+Z released", 0x1A, 0x2C, 0, 0x0018},
        {"Alt held", 'a', 0x1E, kBiosAlt, 0x0861}, {"Shift+a", 'A', 0x1E, kShift, 0x0141},
        {"double-byte lead", 0x82, 0, 0, 0x0082},
        {"Alt+X", 0, 0x2D, kBiosAlt, 0},   {"Shift+Tab", 0, 0x0F, kShift, 0},
        {"Ctrl+F1", 0, 0x5E, kCtrl, 0},    {"Alt+F10", 0, 0x71, kBiosAlt, 0},
        {"scan 45h", 0, 0x45, 0, 0},       {"scan 75h", 0, 0x75, 0, 0},
    };
    for (const auto& c : cases) {
        Console() = ConsoleState{};
        machine.PushKey(c.ch, c.scan, c.flags);
        EXPECT_EQ(ReadKey(), c.code) << c.key;
    }
}

TEST_F(KeysTest, FunctionKeysGiveLeadCodeThenLetter) {
    machine.PushKey(0, 0x3D);  // F3
    EXPECT_EQ(ReadKey(), 0x000F);
    EXPECT_EQ(ReadKey(), 0x0043);
    machine.PushKey(0, 0x56, kShift);  // Shift+F3
    EXPECT_EQ(ReadKey(), 0x010F);
    EXPECT_EQ(ReadKey(), 0x014D) << "Shift still held when the letter is taken";
    machine.PushKey(0, 0x5D, kShift);  // Shift+F10, Shift released before the letter
    EXPECT_EQ(ReadKey(), 0x010F);
    machine.SetShiftFlagsNow(0);
    EXPECT_EQ(ReadKey(), 0x0054);
    machine.PushKey(0, 0x3B);
    machine.PushKey(0, 0x44);
    EXPECT_EQ(ReadKey(), 0x0F);
    EXPECT_EQ(ReadKey(), 'A');
    EXPECT_EQ(ReadKey(), 0x0F);
    EXPECT_EQ(ReadKey(), 'J');
}

TEST_F(KeysTest, AWholeKeyTakesAFunctionKeysLetterAndNothingElse) {
    struct { const char* name; uint8_t ch, scan, flags; bool readFirst; uint16_t code; } cases[] = {
        {"F3", 0, 0x3D, 0, false, 0x000F},
        {"Shift+F3", 0, 0x56, kShift, false, 0x010F},
        {"Ctrl+O typed: 0Fh as well, and one key", 0x0F, 0x18, kCtrl, false, 0x100F},
        {"a letter left behind by ReadKey is no key", 0, 0x3D, 0, true, 'a'},
    };
    for (const auto& c : cases) {
        machine.PushKey(c.ch, c.scan, c.flags);
        machine.PushKey('a', 0x1E);
        if (c.readFirst) {
            EXPECT_EQ(ReadKey(), 0x000F) << c.name;
        }
        EXPECT_EQ(ReadWholeKey(), c.code) << c.name;
        if (!c.readFirst) {
            EXPECT_EQ(ReadKey(), 'a') << c.name;
        }
        EXPECT_EQ(machine.KeysLeft(), 0u) << c.name;
    }
}

TEST_F(KeysTest, NoKeyWaitingGivesZeroWithoutReadingShiftState) {
    machine.PushIdle(1);
    machine.SetShiftFlagsNow(kShift);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ShiftState(), 0x01);
    machine.SetShiftFlagsNow(kBiosRightShift | kBiosLeftShift | kCaps | kBiosAlt | kCtrl);
    EXPECT_EQ(ShiftState(), 0x1B);
}

TEST_F(KeysTest, DoubleByteCharacterArrivesByteByByte) {
    machine.PushText("\x82\xa0", kShift);
    EXPECT_EQ(ReadKey(), 0x0182);
    EXPECT_EQ(ReadKey(), 0x01A0);
}

TEST_F(KeysTest, DrainStopsAtTheFirstDroppedKey) {
    machine.PushKey(0, 0x2D, kBiosAlt);  // Alt+X: dropped
    machine.PushKey('a', 0x1E);
    DrainKeys();
    EXPECT_EQ(machine.KeysLeft(), 1u);
    EXPECT_EQ(ReadKey(), 'a');

    machine.PushKey(0, 0x3B);  // F1: lead code, pending letter, then on to the buffer
    machine.PushKey('b', 0x30);
    machine.PushIdle(1);
    machine.PushKey('c', 0x2E);
    DrainKeys();
    EXPECT_EQ(machine.KeysLeft(), 1u);
    EXPECT_EQ(ReadKey(), 'c');
}

// The end of the input is one state: what was typed before still comes, a function key's
// letter and a dropped key's 0 included; then every read is ESC, and the drain stops at once.
TEST_F(KeysTest, EndOfInputReadsAsEscapeForEver) {
    machine.PushKey(0, 0x3B);             // F1
    machine.PushKey(0, 0x2D, kBiosAlt);   // Alt+X: dropped
    EXPECT_EQ(KeysEnded(), 0);
    EXPECT_EQ(ReadKey(), 0x0F);
    EXPECT_EQ(KeysEnded(), 0) << "the letter is still to come";
    EXPECT_EQ(ReadKey(), 'A');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(KeysEnded(), 1);
    machine.SetShiftFlagsNow(kShift);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadKey(), KEY_ESC) << "no shift state, no Shift+ESC";
    DrainKeys();
    EXPECT_EQ(PollKey(), 0);
    EXPECT_EQ(ReadKey(), KEY_ESC);
}

TEST_F(KeysTest, EndlessReadingFailsInsteadOfHanging) {
    int escapes = 0;
    EXPECT_THROW(
        {
            for (;;) {
                if (ReadKey() == KEY_ESC) ++escapes;
            }
        },
        ScriptExhausted);
    EXPECT_GT(escapes, 0) << "an exhausted script answers ESC first";
}

// What the relayout saw of the screen, and what it answers.
int relayoutRuns = 0;
int16_t relayoutColumns = 0, relayoutRows = 0;
int relayoutFits = 1;
int RecordRelayout() {
    ++relayoutRuns;
    relayoutColumns = Display().screenColumns;
    relayoutRows = Display().screenRows;
    PutField(0, 0, 0x07, 5, "seen");
    return relayoutFits;
}

// A resize comes in among the keys: the loop that reads sees no key, and the relayout has run
// for the new size. While a relayout answered that what is open cannot fit, typed keys are
// dropped (ESC and the answers named aside) and no cell changes, until a relayout for a size
// that holds it.
TEST_F(KeysTest, AResizeRunsTheRelayoutAndANoticeHoldsKeysAndCells) {
    SetUpScreen();
    SetRelayout(RecordRelayout);
    relayoutRuns = 0;
    relayoutFits = 1;
    machine.PushKey('a', 0x1E);
    machine.PushResize(40, 120);
    machine.PushKey('b', 0x30);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(relayoutRuns, 1);
    EXPECT_EQ(relayoutColumns, 120);
    EXPECT_EQ(relayoutRows, 40);
    EXPECT_EQ(machine.Columns(), 120);
    EXPECT_EQ(ReadKey(), 'b');

    relayoutFits = 0;
    machine.PushResize(6, 20);
    machine.PushKey('c', 0x2E);
    machine.PushKey(0x0D, 0x1C);
    machine.PushResize(25, 80);
    machine.PushKey('d', 0x20);
    EXPECT_EQ(ReadWholeKey(), 0);
    EXPECT_EQ(ScreenHeld(), 1);
    EXPECT_EQ(machine.TextAt(0, 0, 4), "seen") << "the notice is drawn";
    const std::string held = machine.Dump();
    PutField(0, 1, 0x70, 10, "drawn");
    EXPECT_EQ(machine.Dump(), held);
    EXPECT_EQ(ReadWholeKey(), 0) << "dropped while held";
    EXPECT_EQ(ReadWholeKey(), 0);
    relayoutFits = 1;
    EXPECT_EQ(ReadWholeKey(), 0);
    EXPECT_EQ(ScreenHeld(), 0);
    EXPECT_EQ(relayoutRuns, 3);
    EXPECT_EQ(ReadWholeKey(), 'd');
    PutField(0, 1, 0x70, 10, "drawn");
    EXPECT_EQ(machine.TextAt(0, 1, 5), "drawn");

    // ESC still goes through, and the answers a question names; a double-byte character is
    // dropped whole, its second byte (a Q here) too, even after a resize between its bytes
    // freed the screen.
    relayoutFits = 0;
    machine.PushResize(6, 20);
    const char* before = SetAnswersWhileHeld("Q");
    machine.PushKey('x');
    machine.PushKey(0x1B, 0x01, kBiosLeftShift);  // Shift+ESC
    machine.PushKey(0x1B, 0x01);
    machine.PushKey('q');
    machine.PushKey(0x83);
    machine.PushKey('Q');
    machine.PushKey(0x83);
    EXPECT_EQ(ReadWholeKey(), 0);
    EXPECT_EQ(ReadWholeKey(), 0) << "x";
    EXPECT_EQ(ReadWholeKey(), 0) << "Shift+ESC";
    EXPECT_EQ(ReadWholeKey(), KEY_ESC);
    EXPECT_EQ(ReadWholeKey(), 'q');
    EXPECT_EQ(ReadWholeKey(), 0) << "a lead byte";
    EXPECT_EQ(ReadWholeKey(), 0) << "its second byte";
    EXPECT_EQ(ReadWholeKey(), 0) << "another lead byte";
    relayoutFits = 1;
    machine.PushResize(25, 80);
    machine.PushKey('Q');
    machine.PushKey('Q');
    EXPECT_EQ(ReadWholeKey(), 0) << "the resize";
    EXPECT_EQ(ScreenHeld(), 0);
    EXPECT_EQ(ReadWholeKey(), 0) << "its second byte";
    EXPECT_EQ(ReadWholeKey(), 'Q');
    SetAnswersWhileHeld(before);

    // As on a terminal: resizes in a row are one, and one back to the same size is none.
    relayoutRuns = 0;
    machine.PushResize(30, 100);
    machine.PushResize(40, 120);
    machine.PushKey('e', 0x12);
    machine.PushResize(40, 120);
    machine.PushKey('f', 0x21);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(relayoutColumns, 120);
    EXPECT_EQ(ReadKey(), 'e');
    EXPECT_EQ(ReadKey(), 'f');
    EXPECT_EQ(relayoutRuns, 1);
}

}  // namespace
}  // namespace zq
