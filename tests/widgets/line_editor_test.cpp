// The line editor on the scripted machine: typing up to the field's length and cuts that keep
// double-byte characters whole, second bytes that never arrive, cursor keys, Backspace and Del
// over double-byte characters, prefix recall both ways, and what Enter and ESC leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/history.h"
#include "console/draw.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"
#include "widgets/line_editor.h"

namespace zq {
namespace {

using Texts = std::vector<std::string>;

// The field starts away from the screen's corner, so recorded cursor columns are absolute and the
// tests subtract kColumn to get a cell in the field.
constexpr int16_t kColumn = 10, kRow = 5;
constexpr uint16_t kField = 0x3E;

// Shift-JIS characters: a (hiragana A) and me (katakana ME), whose second byte 81h is also a
// lead byte, so only a scan from the text's start finds where characters begin.
const std::string A = "\x82\xa0", ME = "\x83\x81";

// One editing session for Run. The length serves as both the field's width and the limit on the
// text, and keys are in the notation that Script reads.
struct EditCase {
    const char* name;
    uint16_t length;
    std::string initial;
    Texts history;  // newest first
    std::string keys;
    uint16_t result;
    std::string text;
    int cursor;  // where the finishing key left the cursor, from the field's start
};

// Fixture that turns a written script into key presses, keeps a history that can be set and read
// back as a list, and runs tables of sessions through EditLine.
class LineEditorTest : public ScriptedTest {
protected:
    LineEditorTest() {
        machine.UseJapaneseLeadBytes();
        SetUpScreen();
        HistoryCreate(&Program().history, kHistoryEntries);
    }
    ~LineEditorTest() override { HistoryFree(&Program().history); }

    // Pushes a script: bytes are typed as they stand, and <NAME> presses a key.
    void Script(const std::string& s) {
        struct Named { const char* name; uint8_t character, scan, flags; };
        // Keys without a character code carry 0 and are told apart by scan code. <L> and <SL>
        // share scan code 4Bh and differ only in the shift flag.
        static const Named kKeys[] = {
            {"<L>", 0, 0x4B, 0},      {"<R>", 0, 0x4D, 0},
            {"<SL>", 0, 0x4B, kBiosLeftShift}, {"<SR>", 0, 0x4D, kBiosRightShift},
            {"<UP>", 0, 0x48, 0},     {"<DN>", 0, 0x50, 0},
            {"<BS>", 0x08, 0x0E, 0},  {"<DEL>", 0, 0x53, 0},
            {"<ENT>", 0x0D, 0x1C, 0}, {"<ESC>", 0x1B, 0x01, 0},
            {"<HOME>", 0, 0x47, 0},   {"<END>", 0, 0x4F, 0},
            {"<INS>", 0, 0x52, 0},    {"<TAB>", 0x09, 0x0F, 0},
            {"<PGUP>", 0, 0x49, 0},   {"<CL>", 0, 0x73, kBiosCtrl},
            {"<SENT>", 0x0D, 0x1C, kBiosLeftShift}, {"<SESC>", 0x1B, 0x01, kBiosLeftShift},
            {"<CTRLO>", 0x0F, 0x18, kBiosCtrl}, {"<CTRLY>", 0x19, 0x15, kBiosCtrl},
            {"<F1>", 0, 0x3B, 0},     {"<F3>", 0, 0x3D, 0},
            {"<SF3>", 0, 0x56, kBiosLeftShift},
            {"<ALTX>", 0, 0x2D, kBiosAlt},  // dropped by the keyboard: code 0
            {"<IDLE>", 0, 0, 0},            // nothing waiting at that poll
        };
        // The index moves on by a whole name or by one byte, so "a<BS>" is two presses. A name
        // missing from the table matches nothing and is typed letter by letter, its brackets
        // included.
        for (size_t i = 0; i < s.size();) {
            bool named = false;
            for (const Named& k : kKeys) {
                const std::string name = k.name;
                if (s.compare(i, name.size(), name) != 0) continue;
                // <IDLE> is in the table only so that its name is recognised; it queues an empty
                // poll and no key.
                if (name == "<IDLE>") machine.PushIdle(1);
                else machine.PushKey(k.character, k.scan, k.flags);
                i += name.size();
                named = true;
                break;
            }
            // The cast keeps bytes from 80h up positive where char is signed. The two bytes of a
            // double-byte character go in as two separate presses, which is how the editor has to
            // put them together.
            if (!named) machine.PushKey(uint8_t(s[i++]));
        }
    }
    // Adds from the back of the list, because the entry added last becomes number 0. For {"a",
    // "b", "c"} the calls add c, b, a, and "a" ends up newest.
    static void SetHistory(const Texts& newestFirst) {
        for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
            HistoryAdd(&Program().history, it->c_str());
    }
    // Looks at one row at a time, so a text broken across two rows is not found.
    bool Shows(const std::string& text) const {
        for (int r = 0; r < machine.Rows(); ++r)
            if (machine.RowText(r).find(text) != std::string::npos) return true;
        return false;
    }
    // Reads entries from number 0 until a null marks the end, which gives the newest-first order
    // that SetHistory takes. The two can therefore be compared directly.
    static Texts History() {
        Texts t;
        for (int p = 0; HistoryGet(Program().history, p) != nullptr; ++p)
            t.push_back(HistoryGet(Program().history, p));
        return t;
    }
    void Run(const std::vector<EditCase>& cases);
};

// Runs the cases one after another on the same machine. The whole script is queued before EditLine
// starts, so it must contain the key that finishes the field.
void LineEditorTest::Run(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Enter adds its text to the history, so a case would otherwise recall what an earlier one
        // left. The constructor or the previous case made the list being freed here.
        HistoryFree(&Program().history);
        HistoryCreate(&Program().history, kHistoryEntries);
        SetHistory(c.history);
        Script(c.keys);
        // std::string::copy writes no terminating null; the zeroed buffer supplies it.
        char buffer[300] = {};
        c.initial.copy(buffer, c.initial.size());
        EXPECT_EQ(EditLine(kColumn, kRow, c.length, c.length, kField, buffer), c.result);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(machine.CursorPlaces().back().column - kColumn, c.cursor);
        // A key left over would be read by the next case and make that one fail instead.
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

// Typing inserts at the cursor, which starts at offset 0, and the limit counts bytes. With "abc"
// and a limit of 4, a double-byte character would need 5 bytes, so both of its bytes are dropped
// rather than half of it kept. The limit stops typing only and does not shorten what was already
// there: "abcdef" under a limit of 4 needs three deletions to reach "def" before X fits.
TEST_F(LineEditorTest, TypingStaysWithinTheFieldAndKeepsCharactersWhole) {
    const std::string twenty = "abcdefghijklmnopqrst";
    Run({
        {"twenty letters fill the field, the next is ignored", 20, "", {},
         twenty + "u<ENT>", 1, twenty, 20},
        {"typing into a full text changes nothing", 5, "abcde", {}, "<R><R>X<ENT>", 1, "abcde",
         2},
        {"a letter beside a double-byte character up to the limit", 5, "ab" + A, {},
         "X<ENT>", 1, "Xab" + A, 1},
        {"a double-byte character into a full text changes nothing", 4, "abcd", {},
         A + "<ENT>", 1, "abcd", 0},
        {"a double-byte character fills the field exactly", 4, "ab", {},
         "<SR>" + A + "<ENT>", 1, "ab" + A, 4},
        {"a double-byte character at offset L - 1 is dropped whole", 4, "abc", {},
         "<SR>" + A + "<ENT>", 1, "abc", 3},
        {"an initial text longer than L comes back whole", 4, "abcdef", {}, "<ENT>", 1,
         "abcdef", 0},
        {"and takes no typing while it is over the limit", 4, "ab" + A + "cd", {}, "X<ENT>", 1,
         "ab" + A + "cd", 0},
        {"until deleting brings it under the limit", 4, "abcdef", {}, "<DEL><DEL><DEL>X<ENT>", 1,
         "Xdef", 1},
        {"half-width katakana are typed", 3, "", {}, "\xb1\xdf<ENT>", 1, "\xb1\xdf", 2},
        {"control and unused bytes are not", 8, "", {}, "\x02\x7f\x80\xa0\xfd\xfe\xffx<ENT>", 1,
         "x", 1},
    });
}

// After a lead byte the editor wants the second byte at the very next poll. In the first case
// <IDLE> makes that poll empty, so 82h is given up and the later x stands alone; without the
// pause, 82h and x (78h) would be a valid pair. Where a real key such as Enter or Backspace comes
// instead, only the lead byte is lost and the key still acts.
TEST_F(LineEditorTest, ALeadByteWithoutItsSecondByteIsDropped) {
    Run({
        {"nothing waiting after it", 8, "", {}, "\x82<IDLE>x<ENT>", 1, "x", 1},
        {"a dropped key after it", 8, "", {}, "\x82<ALTX>x<ENT>", 1, "x", 1},
        {"Enter after it still finishes", 8, "ab", {}, "\x82<ENT>", 1, "ab", 0},
        {"Backspace after it still deletes", 8, "ab", {}, "<SR>\x82<BS><ENT>", 1, "a", 1},
        {"a function key after it types nothing", 8, "", {}, "\x82<F3>x<ENT>", 1, "x", 1},
        {"a lead byte as second byte is one", 8, "", {}, ME + "<ENT>", 1, ME, 2},
    });
}

// Looking at the previous byte alone is not enough to step back. In ME + "b" the bytes are 83h 81h
// 62h: from the end, 81h looks like a lead byte that owns 62h, and Backspace would take two bytes
// where only b should go. Scanning from the start pairs 83h with 81h and leaves b single. Likewise
// Left from offset 2 must go to 0, not 1.
TEST_F(LineEditorTest, CursorKeysBackspaceAndDelKeepDoubleByteCharactersWhole) {
    Run({
        {"Right steps over a double-byte character", 10, "a" + A + "b", {}, "<R><R>X<ENT>", 1,
         "a" + A + "Xb", 4},
        {"Left steps back over one", 10, "a" + A + "b", {}, "<SR><L><L>X<ENT>", 1,
         "aX" + A + "b", 2},
        {"Left over a character whose second byte is a lead byte", 10, ME + "b", {},
         "<SR><L><L>X<ENT>", 1, "X" + ME + "b", 1},
        {"Right and Left stop at the ends", 10, "ab", {}, "<L><R><R><R>X<ENT>", 1, "abX", 3},
        {"Shift+Right to the end, Shift+Left to the start", 10, "a" + A + "b", {},
         "<SR>X<SL>Y<ENT>", 1, "Ya" + A + "bX", 1},
        {"Backspace after a double-byte character removes both bytes", 10, "a" + A, {},
         "<SR><BS><ENT>", 1, "a", 1},
        {"Backspace after a single byte behind one", 10, ME + "b", {}, "<SR><BS><ENT>", 1, ME,
         2},
        {"Backspace at the start does nothing", 10, "ab", {}, "<BS><ENT>", 1, "ab", 0},
        {"Del on a double-byte character removes both bytes", 10, A + "b", {}, "<DEL><ENT>", 1,
         "b", 0},
        {"Del at the end does nothing", 10, "ab", {}, "<SR><DEL><ENT>", 1, "ab", 2},
        {"End to the end, Home to the start", 10, "a" + A + "b", {}, "<END>X<HOME>Y<ENT>", 1,
         "Ya" + A + "bX", 1},
        {"keys without an action do nothing", 10, "ab", {},
         "<INS><TAB><PGUP><CL><SENT><SESC><CTRLO>x<ENT>", 1, "xab", 1},
        {"a function key's letter is not typed", 10, "", {}, "<F3><SF3>x<ENT>", 1, "x", 1},
    });
}

// The text left of the cursor is the prefix, and a recall leaves the cursor where it was, so
// repeated Ups go on with the same prefix. With "ab" typed, the first Up finds abc2 and the second
// passes over xyz to abc1. With the cursor at 0 the prefix is empty and matches everything. An
// entry cut to a limit of 3 keeps only "ab", since a third byte would be half a character.
TEST_F(LineEditorTest, UpAndDownRecallEntriesThatBeginWithTheTextLeftOfTheCursor) {
    const Texts h = {"abc2", "xyz", "abc1"};
    Run({
        {"in a fresh field Down empties the text", 10, "q", h, "<DN><ENT>", 1, "", 0},
        {"Up shows the newest entry", 10, "", h, "<UP><ENT>", 1, "abc2", 0},
        {"Up again the next older one", 10, "", h, "<UP><UP><ENT>", 1, "xyz", 0},
        {"Down then the newer one again", 10, "", h, "<UP><UP><DN><ENT>", 1, "abc2", 0},
        {"and Down past the newest empties the field", 10, "", h, "<UP><UP><DN><DN><ENT>", 1,
         "", 0},
        {"a prefix skips what does not begin with it", 10, "", h, "ab<UP><UP><ENT>", 1, "abc1",
         2},
        {"the cursor stays after the prefix", 10, "", h, "ab<UP>X<ENT>", 1, "abXc2", 3},
        {"Up at the oldest match changes nothing", 10, "", h, "ab<UP><UP><UP><ENT>", 1, "abc1",
         2},
        {"and Down after it shows the next newer match", 10, "", h, "ab<UP><UP><UP><DN><ENT>",
         1, "abc2", 2},
        {"Up after Down shows the older entry again, not the one Down showed", 10, "", h,
         "<UP><UP><UP><DN><UP><ENT>", 1, "abc1", 0},
        {"Down past the newest match empties the field", 10, "", h, "ab<UP><DN><ENT>", 1, "", 0},
        {"no entry begins with the prefix: the text stays", 10, "", h, "zz<UP><ENT>", 1, "zz",
         2},
        {"Up with no history changes nothing", 10, "q", {}, "<UP><ENT>", 1, "q", 0},
        {"an entry longer than L is cut between characters", 3, "", {"ab" + A + "cd"},
         "<UP><ENT>", 1, "ab", 0},
        {"editing keys leave the recall where it was", 10, "", h, "<UP><R><L><UP><ENT>", 1,
         "xyz", 0},
    });
}

// The field's own line is the text as it stood when the recall began, edits included, and Down
// past the newest entry leaves the field empty with that line kept. The next Up brings it back
// before the history is walked. Typing into the emptied field changes this: x then Up searches for
// entries beginning with x and finds xyz. A field opened empty has no line to give back, so its
// first Up already shows abc2.
TEST_F(LineEditorTest, UpAfterDownPastTheNewestGivesBackTheFieldsOwnLine) {
    const Texts h = {"abc2", "xyz", "abc1"};
    Run({
        {"Down then Up gives back the text the field opened with", 10, "Copy", h,
         "<DN><UP><ENT>", 1, "Copy", 0},
        {"with no history at all", 10, "Copy", {}, "<DN><UP><ENT>", 1, "Copy", 0},
        {"Up once more walks into the history from its newest", 10, "Copy", h,
         "<DN><UP><UP><ENT>", 1, "abc2", 0},
        {"and Down from there empties it again", 10, "Copy", h, "<DN><UP><UP><DN><ENT>", 1,
         "", 0},
        {"after a walk through the history", 10, "Copy", h, "<UP><UP><DN><DN><UP><ENT>", 1,
         "Copy", 0},
        {"Down twice, then Up", 10, "Copy", h, "<DN><DN><UP><ENT>", 1, "Copy", 0},
        {"the line as edited before the recall", 10, "Copy", h, "X<HOME><DN><UP><ENT>", 1,
         "XCopy", 0},
        {"a prefix's walk keeps the line it began from", 10, "", h, "ab<UP><DN><UP><ENT>", 1,
         "ab", 0},
        {"typing into the emptied field makes it a prefix again", 10, "Copy", h,
         "<DN>x<UP><ENT>", 1, "xyz", 1},
        {"an emptied line typed and deleted leaves the own line kept", 10, "Copy", h,
         "<DN>x<BS><UP><DN><UP><ENT>", 1, "Copy", 0},
        {"a field opened empty walks the history at once", 10, "", h, "<DN><UP><ENT>", 1,
         "abc2", 0},
        {"a line over the limit comes back whole", 4, "abcdef", h, "<DN><UP><ENT>", 1,
         "abcdef", 0},
    });
}

// Ctrl+Y empties the field; Up right after gives back what it held, a recalled entry too.
TEST_F(LineEditorTest, CtrlYEmptiesTheFieldAndUpGivesItBack) {
    // What comes back is what Ctrl+Y removed, not the line the field opened with: after Up has
    // recalled abc2 over "Copy", Ctrl+Y and Up return abc2. The x case shows that typing in
    // between turns Up into a prefix search again.
    const Texts h = {"abc2", "xyz"};
    Run({
        {"typing after it replaces the text", 10, "300", {}, "<END><CTRLY>600<ENT>", 1, "600", 3},
        {"Up right after gives the text back", 10, "300", h, "<END><CTRLY><UP><ENT>", 1, "300",
         0},
        {"a recalled entry is the text given back", 10, "Copy", h, "<UP><CTRLY><UP><ENT>", 1,
         "abc2", 0},
        {"typed after it, Up walks the history by the new prefix", 10, "300", h,
         "<CTRLY>x<UP><ENT>", 1, "xyz", 1},
        {"an empty field stays empty", 10, "", {}, "<CTRLY><ENT>", 1, "", 0},
    });
}

// Accepting a recalled entry moves it to the front rather than adding a copy: from a, b, c,
// choosing b leaves b, a, c. In the empty-text case Backspace does nothing at offset 0 and Del
// removes the x.
TEST_F(LineEditorTest, EnterAddsTheTextToTheHistoryAndEscAddsNothing) {
    struct {
        const char* name;
        std::string initial, keys;
        uint16_t result;
        std::string text;
        Texts history;
    } cases[] = {
        {"Enter on a typed text makes it the newest", "", "new<ENT>", 1, "new",
         {"new", "a", "b", "c"}},
        {"Enter on a recalled entry makes it the newest", "", "<UP><UP><ENT>", 1, "b",
         {"b", "a", "c"}},
        {"Enter on an empty text adds nothing", "x", "<BS><DEL><ENT>", 1, "", {"a", "b", "c"}},
        {"ESC empties the buffer and adds nothing", "keep", "more<ESC>", 0, "",
         {"a", "b", "c"}},
        {"ESC after a recall", "", "<UP><ESC>", 0, "", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFree(&Program().history);
        HistoryCreate(&Program().history, kHistoryEntries);
        SetHistory({"a", "b", "c"});
        Script(c.keys);
        char buffer[32] = {};
        c.initial.copy(buffer, c.initial.size());
        EXPECT_EQ(EditLine(kColumn, kRow, 20, 20, kField, buffer), c.result);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(History(), c.history);
    }
}

// Follows one text through a field of three cells. Two Rights put the cursor on the double-byte
// character, which needs two cells, so the field scrolls by one and shows "b" with it. X makes the
// text five bytes, its limit, and scrolls again. Two Backspaces take out X and b, and the
// remaining three bytes fit from the start.
TEST_F(LineEditorTest, FieldAndCursorOnTheScreen) {
    machine.FillPattern();
    // Taken from the pattern before editing starts; column 13 is kColumn + 3, the first cell past
    // the field.
    const uint8_t beyond = machine.CharAt(kColumn + 3, kRow), beyondAttr = machine.AttrAt(13, kRow);
    Texts fields;
    // Runs inside EditLine at the points where it is queued between the keys, so the fields are
    // collected in script order.
    auto look = [&] {
        fields.push_back(machine.TextAt(kColumn, kRow, 3));
        for (int c = kColumn; c < kColumn + 3; ++c) EXPECT_EQ(machine.AttrAt(c, kRow), kField);
        EXPECT_EQ(machine.CharAt(kColumn + 3, kRow), beyond) << "the field is 3 cells wide";
        EXPECT_EQ(machine.AttrAt(kColumn + 3, kRow), beyondAttr);
    };
    machine.PushProbe(look);
    Script("<R><R>");
    machine.PushProbe(look);
    Script("X");
    machine.PushProbe(look);
    Script("<BS><BS>");
    machine.PushProbe(look);
    Script("<ENT>");
    char buffer[16] = "ab\x82\xa0";  // four bytes in a field of three cells, a limit of five
    ASSERT_EQ(EditLine(kColumn, kRow, 3, 5, kField, buffer), 1);
    // A character that does not fit whole shows as a blank until the cursor brings it in.
    EXPECT_EQ(fields, (Texts{"ab ", "b" + A, "X" + A, "a" + A}));
    EXPECT_EQ(std::string(buffer), "a" + A);

    const auto& places = machine.CursorPlaces();
    // front() and back() need at least one recorded place, so an empty list has to end the test
    // here.
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.front().column, kColumn) << "the cursor starts at the text's beginning";
    EXPECT_EQ(places.front().row, kRow);
    EXPECT_EQ(places.back().column, kColumn + 1);
    const auto& shapes = machine.CursorShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_NE(shapes[0], shapes[1]) << "shown while editing, hidden after";
}

// A field narrower than its limit: what it shows and where the cursor stands after the keys.
TEST_F(LineEditorTest, AFieldScrollsSidewaysWithTheCursorAndKeepsCharactersWhole) {
    const std::string ten = "abcdefghij";
    const std::string long107(107, 'p');
    struct {
        const char* name;
        uint16_t width, limit;
        std::string initial, keys, shown;
        int cell;  // the cursor's cell in the field
        std::string text;
    } cases[] = {
        {"a long text shows its head", 5, 20, ten, "", "abcde", 0, ten},
        {"End shows its tail and the cell after it", 5, 20, ten, "<END>", "ghij ", 4, ten},
        {"typing at the end scrolls on", 5, 20, ten, "<END>k", "hijk ", 4, ten + "k"},
        {"Home goes back to the head", 5, 20, ten, "<END><HOME>", "abcde", 0, ten},
        {"Left past the first shown character scrolls by one", 5, 20, ten,
         "<END><L><L><L><L><L>", "fghij", 0, ten},
        {"Right past the last shown character scrolls by one", 5, 20, ten, "<R><R><R><R><R>",
         "bcdef", 4, ten},
        {"a double-byte character at the right edge shows as a blank", 5, 20, "abcd" + A + "e",
         "", "abcd ", 0, "abcd" + A + "e"},
        {"the cursor on it brings it in whole", 5, 20, "abcd" + A + "e", "<R><R><R><R>",
         "bcd" + A, 3, "abcd" + A + "e"},
        {"the field never starts inside a double-byte character", 4, 20, A + A + A, "<END>",
         A + "  ", 2, A + A + A},
        {"a full text's end cell lies just past the field", 5, 5, "abcde", "<END>", "abcde", 5,
         "abcde"},
        {"deleting near the end brings hidden characters back", 5, 20, ten, "<END><BS><BS>",
         "efgh ", 4, "abcdefgh"},
        // The widest field that fits on the screen from kColumn.
        {"a 107-byte text in a 70-cell field loses nothing to a typed letter", 70, 127, long107,
         "<END>x", std::string(68, 'p') + "x ", 69, long107 + "x"},
        {"nor to one typed at its start", 70, 127, long107, "x", "x" + std::string(69, 'p'), 1,
         "x" + long107},
        {"a recalled entry is cut at the limit, not at the width", 5, 8, "", "<UP>", "abcde", 0,
         "abcdefgh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFree(&Program().history);
        HistoryCreate(&Program().history, kHistoryEntries);
        // Eleven bytes, longer than the limit of 8 in the last case, which keeps "abcdefgh" and
        // shows five of them. The other cases never press Up.
        HistoryAdd(&Program().history, "abcdefghijk");
        Script(c.keys);
        std::string shown;
        int cell = -1;
        // Queued after the case's keys and before Enter, so it sees the field while it is still
        // being edited.
        machine.PushProbe([&] {
            shown = machine.TextAt(kColumn, kRow, c.width);
            cell = machine.CursorPlaces().back().column - kColumn;
        });
        Script("<ENT>");
        char buffer[200] = {};
        c.initial.copy(buffer, c.initial.size());
        EXPECT_EQ(EditLine(kColumn, kRow, c.width, c.limit, kField, buffer), 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(cell, c.cell);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

// Edits both ends of a text that fills the limit. A full text takes no typing, so at either end a
// deletion comes first: Backspace makes room for d, and Del removes the leading slash before it is
// typed again.
TEST_F(LineEditorTest, ANameOfAnyLengthLinuxTakesIsEditedWhole) {
    std::string name = "/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/zq.cfg";
    while (name.size() < kLongestEditText) name += "c";
    Script("<END><BS>d<HOME><DEL>/<ENT>");
    // One byte more than the limit for the terminating null, which the zeroed vector provides
    // because copy does not write it.
    std::vector<char> buffer(kLongestEditText + 1, '\0');
    name.copy(buffer.data(), name.size());
    EXPECT_EQ(EditLine(kColumn, kRow, 64, kLongestEditText, kField, buffer.data()), 1);
    EXPECT_EQ(std::string(buffer.data()), name.substr(0, name.size() - 1) + "d");
    EXPECT_EQ(HistoryGet(Program().history, 0), std::string(buffer.data()));
}

TEST_F(LineEditorTest, F1ShowsTheFieldsKeysAndTheKeyThatClosesItDoesNothingElse) {
    std::string before, during;
    Script("ab");
    machine.PushProbe([&] { before = machine.Dump(); });
    Script("<F1>");
    machine.PushProbe([&] { during = machine.Dump(); });
    Script("x");  // closes the box, and is not typed
    machine.PushProbe([&] { EXPECT_EQ(machine.Dump(), before) << "the screen comes back"; });
    Script("<F1><ESC>");  // ESC closes the box, and does not cancel the field
    machine.PushProbe([&] { EXPECT_EQ(machine.Dump(), before); });
    Script("c<ENT>");
    char buffer[16] = "";
    EXPECT_EQ(EditLine(kColumn, kRow, 10, 10, kField, buffer), 1);
    EXPECT_EQ(std::string(buffer), "abc");
    // If the box never appeared, the comparisons with the earlier screen would hold all the same;
    // this shows that F1 did change the screen.
    EXPECT_NE(during, before);
    EXPECT_NE(during.find("Home"), std::string::npos) << "the box names the keys";
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

TEST_F(LineEditorTest, ACheckRefusesAtEnterAndTheFieldStaysOpenWithTheText) {
    // A check returns null to accept the text, or the message to show when it refuses.
    const EntryCheck noSemicolon = [](const char* text) -> const char* {
        return std::string(text).find(';') != std::string::npos ? "No semicolons here" : nullptr;
    };
    Script("a;b<ENT>");
    bool shown = false;
    // Set from inside the probe and tested after the call, so a refusal that was never shown fails
    // the test.
    machine.PushProbe([&] {
        shown = Shows("No semicolons here");
        EXPECT_FALSE(machine.CursorShapes().empty());
    });
    Script("x");  // closes the message, and is not typed
    machine.PushProbe([&] {
        EXPECT_FALSE(Shows("No semicolons here"));
        EXPECT_EQ(machine.TextAt(kColumn, kRow, 4), "a;b ") << "the text as it was";
        EXPECT_EQ(machine.CursorPlaces().back().column, kColumn + 3) << "and the cursor";
    });
    // The cursor stands at offset 3 of "a;b". Left moves it before b, Backspace takes out the
    // semicolon, and the second Enter passes the check with "ab".
    Script("<L><BS><ENT>");
    char buffer[16] = "";
    EXPECT_EQ(EditCheckedLine(kColumn, kRow, 10, 10, kField, buffer, noSemicolon), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(std::string(buffer), "ab");
    EXPECT_EQ(History(), Texts{"ab"}) << "only the accepted text goes into the history";
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

// A bad heap is reported in a box at check points 1 and 6, yet the edit itself still finishes with
// 1 and its text.
TEST_F(LineEditorTest, HeapIsCheckedAtTheStartAndTheFinish) {
    machine.SetHeapStatus(HeapStatus::kBadNode);
    std::vector<std::string> details;
    // Looks at the screen at the key reads and notes which box is up. The list must be exactly 1
    // and 6, so either box is seen at a single read and neither is there while x is typed.
    machine.OnKeyRead([&] {
        for (int r = 0; r < machine.Rows(); ++r) {
            const std::string row = machine.RowText(r);
            const size_t open = row.find("[1 _HEAP"), close = row.find("[6 _HEAP");
            if (open != std::string::npos) details.push_back("1");
            if (close != std::string::npos) details.push_back("6");
        }
    });
    // The second Enter accepts the text, and the third closes the box of check point 6.
    Script("<ENT>x<ENT><ENT>");  // the first closes the box of check point 1
    char buffer[8] = "";
    EXPECT_EQ(EditLine(kColumn, kRow, 5, 5, kField, buffer), 1);
    EXPECT_EQ(std::string(buffer), "x");
    EXPECT_EQ(details, (Texts{"1", "6"}));
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

}  // namespace
}  // namespace zq
