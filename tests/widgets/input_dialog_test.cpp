// The input dialogs on an 80 x 25 scripted screen: where they open and move to, their prompt,
// field and macro list in their colours, the screen given back, and keys typed ahead of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config_area.h"
#include "config/history.h"
#include "console/draw.h"
#include "tests/support/bios_keys.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "widgets/input_dialog.h"

namespace zq {
namespace {

// The three attributes differ from one another, so a cell painted in the wrong one of them fails
// its check.
constexpr uint16_t kFrame = 0x1F, kInterior = 0x17, kField = 0x3E;

// "Save file name? ([ESC] cancels)", 31 bytes.
const char kSavePrompt[] =
    "\x83Z\x81[\x83u\x83t\x83@\x83" "C\x83\x8b\x96\xbc? ([ESC]\x82\xc5\x92\x86\x8e~)";

// Fixture with the colours and the history that the dialogs work with. The screen is filled with a
// pattern before a dialog opens, so cells that were not given back show up when two dumps are
// compared.
class InputDialogTest : public ScriptedTest {
protected:
    InputDialogTest() {
        machine.UseJapaneseLeadBytes();
        SetUpScreen();
        machine.FillPattern();
        Config().colors[a_bp] = kFrame;
        Config().colors[a_kp] = kInterior;
        Config().colors[a_dn] = kField;
        HistoryCreate(&Program().history, kHistoryEntries);
    }
    // Pairs with HistoryCreate in the constructor, so a test's entries do not outlive it.
    ~InputDialogTest() override { HistoryFree(&Program().history); }
};

using Dialog = uint16_t (*)(int16_t, int16_t, uint16_t, uint16_t, char*, const char*, EntryCheck);

// The window is the wider of field and prompt plus four columns, a blank and a frame cell on
// either side. The save prompt gives 64 + 4 = 68 columns, so left is (80 - 68) / 2 = 6 and right
// 73; four rows centre at (25 - 4) / 2 = 10. A -1 in either coordinate centres both: the command
// at (-1, 7) opens on row 5, not 7. A command box is 14 rows high, and one asked for on row 22
// moves up to 10 and ends on row 23, one above the screen's last.
TEST_F(InputDialogTest, GeometryAndColoursOnTheScreen) {
    const std::string wide(30, 'P');
    struct {
        const char* name;
        Dialog dialog;
        int16_t x, y;
        uint16_t length;
        const char* prompt;
        int left, top, right, bottom;
        bool macros;
    } cases[] = {
        {"the save command's prompt, centred", TextPrompt, -1, -1, 64, kSavePrompt, 6, 10, 73,
         13, false},
        {"a command moved left to fit", CommandEntry, 26, 3, 76, "Command", 0, 3, 79, 16, true},
        {"a command moved up off the last rows", CommandEntry, 26, 22, 76, "Command", 0, 10, 79,
         23, true},
        {"a centred command on 25 rows", CommandEntry, -1, 7, 76, "Command", 0, 5, 79, 18, true},
        {"a prompt wider than the field", TextPrompt, 3, -1, 10, wide.c_str(), 23, 10, 56, 13,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = machine.Dump();
        const int blocks = machine.LiveBlocks();
        // Set inside the probe and checked after the dialog returns; otherwise a probe that never
        // ran would let the case pass with nothing looked at.
        bool looked = false;
        // TextPrompt throws away waiting keys until a poll finds none. This empty poll ends that,
        // so the ESC queued below still reaches the dialog.
        machine.PushIdle(1);  // where TextPrompt's drain stops
        machine.PushProbe([&] {
            looked = true;
            EXPECT_EQ(machine.CharAt(c.left, c.top), BoxCharacter(BOX_DOUBLE_TOP_LEFT));
            EXPECT_EQ(machine.CharAt(c.right, c.bottom), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
            EXPECT_EQ(machine.AttrAt(c.left, c.top), kFrame);
            EXPECT_EQ(machine.AttrAt(c.right, c.bottom), kFrame);
            // Bytes and cells agree here, because a double-byte character takes two of both.
            const int promptLength = int(std::strlen(c.prompt));
            EXPECT_EQ(machine.TextAt(c.left + 2, c.top + 1, promptLength), c.prompt);
            EXPECT_EQ(machine.AttrAt(c.left + 2, c.top + 1), kInterior);
            EXPECT_EQ(machine.AttrAt(c.left + 1, c.top + 1), kInterior);
            EXPECT_EQ(machine.TextAt(c.left + 2, c.top + 2, c.length),
                      "old" + std::string(c.length - 3, ' ')) << "the text in the field";
            for (int i = 0; i < c.length; ++i) {
                EXPECT_EQ(machine.AttrAt(c.left + 2 + i, c.top + 2), kField) << i;
            }
            // The cells on both sides of the field must have the interior colour, which pins the
            // width from both ends. With L = 10 and left 23 the field covers columns 25 to 34, and
            // column 35 is interior again.
            EXPECT_EQ(machine.AttrAt(c.left + 1, c.top + 2), kInterior);
            EXPECT_EQ(machine.AttrAt(c.left + 2 + c.length, c.top + 2), kInterior)
                << "the field is L cells wide";
            // Prompt and field make two rows, and the ten macro lines bring a command box to 12.
            // From top 3 the bottom frame is then row 3 + 1 + 12 = 16.
            const int contentRows = c.macros ? 12 : 2;
            EXPECT_EQ(machine.CharAt(c.left, c.top + 1 + contentRows),
                      BoxCharacter(BOX_DOUBLE_BOTTOM_LEFT));
            if (!c.macros) return;
            for (int i = 0; i < 10; ++i) {
                // Fatal, because the comparisons below read exactly 52 cells; it leaves only the
                // probe, and the dialog goes on to its ESC.
                ASSERT_EQ(std::strlen(BuiltInMacroList()[i]), 52u) << i;
                // Centred in the 78-column interior: from interior column 13.
                EXPECT_EQ(machine.TextAt(14, c.top + 3 + i, 52), BuiltInMacroList()[i]) << i;
                EXPECT_EQ(machine.TextAt(1, c.top + 3 + i, 13), std::string(13, ' ')) << i;
                EXPECT_EQ(machine.AttrAt(14, c.top + 3 + i), kInterior) << i;
            }
        });
        machine.PushKey(0x1B, 0x01);
        char text[80] = "old";
        EXPECT_EQ(c.dialog(c.x, c.y, c.length, c.length, text, c.prompt, nullptr), 0);
        EXPECT_TRUE(looked);
        EXPECT_STREQ(text, "") << "ESC leaves the text empty";
        EXPECT_EQ(machine.Dump(), before) << "closing gives the screen back";
        EXPECT_EQ(machine.LiveBlocks(), blocks);
    }
}

// Typing goes in before the initial text because the cursor starts at its first byte: "ab" typed
// into "x" gives "abx". Both windows are 68 columns wide with their left edge at 6, so the cursor
// goes from column 8 to 10.
TEST_F(InputDialogTest, TheEditorRunsInTheFieldAndEnterAccepts) {
    const auto& places = machine.CursorPlaces();
    for (Dialog dialog : {TextPrompt, CommandEntry}) {
        // Without this, front() in the second pass would still be the first dialog's opening
        // position.
        machine.ClearRecords();
        machine.PushIdle(1);
        machine.PushText("ab\r");
        char text[80] = "x";
        EXPECT_EQ(dialog(-1, -1, 64, 64, text, kSavePrompt, nullptr), 1);
        EXPECT_STREQ(text, "abx");
        ASSERT_FALSE(places.empty());
        EXPECT_EQ(places.front().column, 8) << "the field starts at the window's left + 2";
        EXPECT_EQ(places.back().column, 10);
        EXPECT_EQ(HistoryGet(Program().history, 0), std::string("abx"));
    }
}

// The empty poll divides the script. TextPrompt discards "ab" up to it and edits with "cd";
// CommandEntry reads straight through and gets all four letters.
TEST_F(InputDialogTest, KeysTypedAheadAreLostForAPromptAndKeptForACommand) {
    struct { const char* name; Dialog dialog; const char* text; } cases[] = {
        {"TextPrompt", TextPrompt, "cd"},
        {"CommandEntry", CommandEntry, "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine.PushText("ab");  // waiting when the dialog opens
        machine.PushIdle(1);
        machine.PushText("cd\r");
        char text[80] = "";
        EXPECT_EQ(c.dialog(-1, -1, 20, 20, text, "Text", nullptr), 1);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

// A failed window returns 0 just as ESC does, but ESC empties the text while a failure keeps it. A
// caller can tell the two apart only by the text.
TEST_F(InputDialogTest, ADialogWhoseWindowFailsLeavesTheTextAlone) {
    for (Dialog dialog : {TextPrompt, CommandEntry}) {
        machine.FailAllocationsAfter(0);
        const std::string before = machine.Dump();
        const int blocks = machine.LiveBlocks();
        machine.PushIdle(1);
        machine.PushKey(0x0D, 0x1C);  // closes the memory box
        char text[80] = "kept";
        EXPECT_EQ(dialog(-1, -1, 20, 20, text, "Text", nullptr), 0);
        EXPECT_STREQ(text, "kept");
        EXPECT_EQ(machine.Dump(), before);
        EXPECT_EQ(machine.KeysLeft(), 0u);
        EXPECT_EQ(machine.LiveBlocks(), blocks);
    }
}

// A 79-byte command of double-byte characters in the command box: on 40 columns the field is
// cut short and scrolls sideways with the cursor, whole characters at both edges (one that does
// not fit in the last cell leaves it blank), marks beside it where text is hidden, the cursor
// always in it; on 80 columns the field shows as it always has, without marks.
TEST_F(InputDialogTest, ACutFieldScrollsSidewaysWithMarksAndWholeCharacters) {
    const std::string a = "\x82\xa0";  // hiragana A, two cells
    // One single byte and 39 pairs make 79 bytes. The odd byte puts the pairs at odd offsets, so
    // an even field width cuts through a character at the right edge when the text is shown from
    // its start.
    std::string command = "a";
    for (int i = 0; i < 39; ++i) command += a;
    const std::string left(1, char(FieldMark(1))), right(1, char(FieldMark(0)));
    auto Then = [](std::vector<BiosKey> keys, BiosKey key, int n) {
        keys.insert(keys.end(), size_t(n), key);
        return keys;
    };
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // On 40 columns the row has 38 cells: one for the left mark, 36 of field from column 2, one
    // for the right mark. At the end the field starts at offset 79 - 36 = 43. Eighteen Lefts reach
    // that character, and the nineteenth scrolls to offset 41 with the cursor back in column 2.
    struct {
        const char* name;
        uint8_t columns;
        std::vector<BiosKey> keys;
        std::string row;  // the field's row from the cell before it to the cell after it
        int cursor;       // the cursor's column
    } cases[] = {
        {"opened on 40 columns", 40, {}, " a" + times(a, 17) + " " + right, 2},
        {"at its end", 40, {kEnd}, left + times(a, 18) + " ", 38},
        {"one character back from the first shown", 40, Then({kEnd}, kLeft, 19),
         left + times(a, 18) + right, 2},
        {"back at its start", 40, {kEnd, kHome}, " a" + times(a, 17) + " " + right, 2},
        {"whole on 80 columns", 80, {kEnd}, " " + times(a, 38) + " ", 78},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first argument is the number of the last row, so 11 means 12 rows. SetUpScreen has
        // to follow for the program to take up the new size, and the pattern is filled again for
        // it.
        machine.SetBiosScreen(c.columns == 40 ? 11 : 24, c.columns);
        SetUpScreen();
        machine.FillPattern();
        char text[80];
        std::strcpy(text, command.c_str());
        PushKeys(machine, c.keys);
        std::string row;
        int cursor = -1;
        machine.PushProbe([&] {
            // The window spans the full width in both sizes, so its corner is in column 0, and
            // only the row has to be searched for. The field is two rows below it.
            int top = -1;
            for (int r = 0; r < machine.Rows() && top < 0; ++r)
                if (machine.CharAt(0, r) == BoxCharacter(BOX_DOUBLE_TOP_LEFT)) top = r;
            row = machine.TextAt(1, top + 2, c.columns - 2);
            cursor = machine.CursorPlaces().back().column;
        });
        PushKeys(machine, {kEnter});
        EXPECT_EQ(CommandEntry(-1, -1, 76, 79, text, "Command"), 1);
        EXPECT_EQ(std::string(text), command) << "nothing typed";
        EXPECT_EQ(row, c.row) << row.size();
        EXPECT_EQ(cursor, c.cursor);
    }
}

}  // namespace
}  // namespace zq
