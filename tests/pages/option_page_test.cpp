// The option page on the scripted machine: the rows of a fresh and of a hand-edited
// configuration, a long path cut in the list but whole in its entry, the time's conversions,
// the switches' choices, the 20-character Shift+ESC command, and the bar after every edit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "errors/language.h"
#include "errors/texts.h"
#include "pages/option_page.h"
#include "pages/page_items.h"
#include "tests/pages/page_fixture.h"
#include "tests/support/records.h"
#include "widgets/input_dialog.h"

namespace zq {
namespace {

// The rows' labels, 15 bytes each.
const std::string kLabel[kOptionRows] = {
    "\x83t\x83@\x83" "C\x83\x89\x81[     ",                 // filer
    "\x83G\x83" "f\x83" "B\x83^\x81[     ",                 // editor
    "CRT\x83V\x83\x83\x83" "b\x83^\x81[  ",                 // CRT shutter
    "CRT\x8a\xc4\x8e\x8b\x8e\x9e\x8a\xd4    ",              // CRT watch time
    "SHIFT+[ESC]    ",
    "\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a\x96\xbc ",  // directory name
    "\x89\xa1\x83X\x83N\x83\x8d\x81[\x83\x8b   ",           // horizontal scroll
    "\x94\xbc\x8ap\x83X\x83y\x81[\x83X   ",                 // half-width space
    "\xbd\xd1\xb0\xbd\xde\xbd\xb8\xdb\xb0\xd9     ",        // smooth scroll
    "\x8fI\x97\xb9\x8e\x9e         ",                       // on exit
};
const std::string kUpper = "\x91\xe5\x95\xb6\x8e\x9a", kLower = "\x8f\xac\x95\xb6\x8e\x9a";
const std::string kAllowed = "\x8b\x96\x89\xc2", kForbidden = "\x8b\xd6\x8e~";
const std::string kConfirm = "\x8am\x94" "F", kNoConfirm = "\x96\xb3\x8am\x94" "F";

class OptionPageTest : public PageTest {
protected:
    // The list of the default configuration's widths: columns 28-50, rows 6-17.
    int left = 28, width = 21;
    std::string Row(int i) const { return machine.TextAt(left + 1, 7 + i, width); }
    std::string Bar() const { return BarRows(left + 1, 7, kOptionRows); }
    // Chooses row `row` and opens its dialog; a text prompt gets the pause it needs.
    void Choose(int row) {
        Down(row);
        Enter();
        if (row == 3) Pause();
    }
};

TEST_F(OptionPageTest, RowsOfAFreshAndOfAHandEditedConfiguration) {
    struct {
        const char* name;
        int32_t time;
        int16_t flag;
        std::string values[kOptionRows];
    } cases[] = {
        {"defaults", 60, 0, {"", "", "", "60", "", kLower, "OFF", kForbidden, "OFF", kNoConfirm}},
        // A switch of 2 shows its first caption; the time shows its low 16 bits, signed.
        {"hand-edited", 40000, 2, {"", "", "", "-25536", "", kUpper, "ON", kAllowed, "ON",
                                   kConfirm}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config().ZQSHUTTIME = c.time;
        for (int16_t* f : {&Config().o_wc, &Config().o_ys, &Config().o_sp, &Config().o_ss,
                           &Config().o_qm})
            *f = c.flag;
        Probe([&] {
            EXPECT_EQ(machine.TextAt(left + 2, 6, 6), "Option");
            EXPECT_EQ(machine.CharAt(50, 17), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
            for (int i = 0; i < kOptionRows; ++i)
                EXPECT_EQ(Row(i), Padded(kLabel[i] + c.values[i], width)) << i;
            EXPECT_EQ(Bar(), "7 ");
        });
        Esc();
        OptionPage();
        EXPECT_EQ(Config().o_wc, c.flag) << "looking changes nothing";
    }
}

TEST_F(OptionPageTest, LongPathIsCutInTheListButWholeInItsEntry) {
    const std::string path = "C:\\TOOLS\\FILER\\VERSION2\\BIN\\FILER.EXE /X";  // 40 bytes
    Set(Config().ZQFMAN, kProgramTextSize, path.c_str());
    left = 16;  // 45-byte rows: columns 16-62
    width = 45;
    Probe([&] {
        EXPECT_EQ(Row(0), kLabel[0] + path.substr(0, 30));
        EXPECT_EQ(machine.CharAt(62, 7), BoxCharacter(BOX_DOUBLE_VERTICAL)) << "no 31st byte";
    });
    Choose(0);
    Probe([&] { EXPECT_TRUE(Shows(path)) << machine.Dump(); });
    Enter();
    Probe([&] {
        EXPECT_EQ(Row(0), kLabel[0] + path.substr(0, 30));
        EXPECT_EQ(Bar(), "7 ");
    });
    Esc();
    OptionPage();
    EXPECT_EQ(Config().ZQFMAN, path) << "accepted unchanged, whole";
}

TEST_F(OptionPageTest, TimeIsReadAsASignedSixteenBitNumber) {
    struct { std::string keys; int32_t stored; std::string shown; } cases[] = {
        {"abc\r", 0, "0"},
        {"90x\r", 90, "90"},
        {"-5\r", -5, "-5"},
        {"40000\r", -25536, "-25536"},
        {"  +7\r", 7, "7"},
        {"\r", 0, "0"},
        {"123\x1b", 60, "60"},  // ESC keeps the time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Config().ZQSHUTTIME = 60;
        Choose(3);
        Del(2);  // the 60 the prompt starts with
        Type(c.keys);
        Probe([&] {
            EXPECT_EQ(Row(3), Padded(kLabel[3] + c.shown, width));
            EXPECT_EQ(Bar(), "10 ");
        });
        Esc();
        OptionPage();
        EXPECT_EQ(Config().ZQSHUTTIME, c.stored);
    }
    // A time beyond 16 bits, which the field shows as its low 16 bits, stays whole when the field
    // is confirmed with the bits it showed: 40000 is not made -25536 (read back as 1).
    for (const char* keys : {"\r", "-25536\r"}) {
        SCOPED_TRACE(keys);
        Config().ZQSHUTTIME = 40000;
        Choose(3);
        if (keys[0] != '\r') Del(6);  // the -25536 the prompt starts with
        Type(keys);
        Esc();
        OptionPage();
        EXPECT_EQ(Config().ZQSHUTTIME, 40000);
    }
}

// The bar opens on the item of the switch's value, so that Enter keeps it (a value on as the
// file set it, 2, too); the first item turns the switch on, the second stores 0, ESC keeps the
// value; in the ON/OFF choices O picks ON.
TEST_F(OptionPageTest, SwitchesAreSetThroughTwoItemChoices) {
    int16_t* flags[kOptionRows] = {nullptr, nullptr, nullptr, nullptr, nullptr, &Config().o_wc,
                                   &Config().o_ys, &Config().o_sp, &Config().o_ss,
                                   &Config().o_qm};
    struct { int row; int16_t before; std::string keys; int16_t after; std::string shown; } cases[] = {
        {5, 0, "\r", 0, kLower},
        {5, 0, "\x05\r", 1, kUpper},
        {5, 2, "\r", 2, kUpper},
        {5, 2, "\x18\r", 0, kLower},
        {6, 0, "o", 1, "ON"},
        {8, 0, "O", 1, "ON"},
        {7, 1, "\x18\r", 0, kForbidden},
        {7, 0, "\x18\r", 1, kAllowed},
        {9, 0, "\x1b", 0, kNoConfirm},
        {9, 1, "\x1b", 1, kConfirm},
        {6, 2, "\x1b", 2, "ON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.keys);
        *flags[c.row] = c.before;
        Choose(c.row);
        Type(c.keys);
        Probe([&] {
            EXPECT_EQ(Row(c.row), Padded(kLabel[c.row] + c.shown, width));
            EXPECT_EQ(Bar(), std::to_string(7 + c.row) + " ");
        });
        Esc();
        OptionPage();
        EXPECT_EQ(*flags[c.row], c.after);
    }
}

// In English every row, value and choice is English, and a row's first capital picks it: the
// rows that share one with an earlier row (CRT watch time, half-width space, smooth scroll)
// are reached with the cursor keys, as in Japanese.
TEST_F(OptionPageTest, EnglishRowsValuesChoicesAndHotKeys) {
    SetLanguage(0);
    Config().o_qm = 1;
    left = 26;  // "Directory name Lower case": 25 bytes, columns 26-52
    width = 25;
    const std::string rows[kOptionRows] = {
        "Filer", "Editor", "CRT shutter", "CRT watch time 60", "SHIFT+[ESC]",
        "Directory name Lower case", "Horiz. scroll  OFF", "Half-width spc Forbidden",
        "Smooth scroll  OFF", "On exit        Confirm"};
    Probe([&] {
        for (int i = 0; i < kOptionRows; ++i) EXPECT_EQ(Row(i), Padded(rows[i], width)) << i;
    });
    struct { std::string keys; int row; std::string shows; } cases[] = {
        {"f", 0, "Built-in macros"}, {"E", 1, "Built-in macros"}, {"c", 2, "Built-in macros"},
        {"s", 4, "Built-in macros"}, {"d", 5, "Dir. name"}, {"h", 6, "Horizontal"},
        {"o", 9, "No confirm"},
    };
    for (const auto& c : cases) {
        Type(c.keys);
        Probe([&] {
            EXPECT_TRUE(Shows(c.shows)) << c.keys << "\n" << machine.Dump();
            EXPECT_EQ(machine.Dump().find('\x83'), std::string::npos) << "no Japanese";
        });
        Esc();
        Probe([&] { EXPECT_EQ(Bar(), std::to_string(7 + c.row) + " ") << c.keys; });
    }
    // The choices' own hot keys: U(pper), O(N), N(o confirm).
    Type("du");
    Type("ho");
    Type("on");
    Probe([&] {
        EXPECT_EQ(Row(5), Padded("Directory name Upper case", width));
        EXPECT_EQ(Row(6), Padded("Horiz. scroll  ON", width));
        EXPECT_EQ(Row(9), Padded("On exit        No confirmation", width));
    });
    Esc();
    OptionPage();
    EXPECT_EQ(Config().o_wc, 1);
    EXPECT_EQ(Config().o_ys, 1);
    EXPECT_EQ(Config().o_qm, 0);
}

// The Shift+ESC field takes no more than the 20 characters the configuration holds, and its
// dialog is still wide enough for the whole macro list.
TEST_F(OptionPageTest, ShiftEscCommandKeepsWithinTwentyCharacters) {
    Choose(4);
    Type("command.com /c menu.bat");  // 23 characters
    Probe([&] {
        for (int i = 0; i < kMacroLines; ++i)
            EXPECT_TRUE(Shows(BuiltInMacroList()[i])) << BuiltInMacroList()[i];
        EXPECT_TRUE(Shows("command.com /c menu." + std::string(1, ' ')));
    });
    Enter();
    Probe([&] { EXPECT_EQ(Row(4), kLabel[4] + "comman") << "the list keeps its width"; });
    Esc();
    OptionPage();
    EXPECT_STREQ(Config().escCommand, "command.com /c menu.");
}

// A path longer than the field scrolls in it: one letter typed at the end of a 107-byte path
// keeps all 107 before it; a full 127-byte path takes no letter and loses nothing.
TEST_F(OptionPageTest, APathLongerThanItsFieldKeepsEverythingTheUserDidNotDelete) {
    struct {
        const char* name;
        int row;
        char* field;
        std::string value, typed, stored;
    } cases[] = {
        {"a 107-byte filer, x typed at its end", 0, Config().ZQFMAN,
         "/opt/" + std::string(98, 'f') + "/zqfm", "x", "/opt/" + std::string(98, 'f') + "/zqfmx"},
        {"a full editor path takes no more", 1, Config().ZQEDITOR, std::string(127, 'e'), "x",
         std::string(127, 'e')},
        {"a 126-byte shutter takes one more", 2, Config().ZQSHUTTER, std::string(126, 's'), "xy",
         std::string(126, 's') + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.field, kProgramTextSize, c.value.c_str());
        Choose(c.row);
        machine.PushKey(0, 0x4F);  // End
        Type(c.typed);
        Probe([&] {
            const int row = RowOf(c.stored.substr(c.stored.size() - 20));
            EXPECT_GE(row, 0) << "the field shows the text's tail: " << machine.Dump();
        });
        Enter();
        Esc();
        OptionPage();
        EXPECT_EQ(std::string(c.field), c.stored);
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

// Values the file could not hold are refused at Enter: the message says why, the field stays
// open with the text, and the mended value is stored.
TEST_F(OptionPageTest, BlankOnlyPathsAndShiftEscCommandsAreRefusedAtEnter) {
    const std::string message = ProgramText(kTextRefuseBlanks);
    struct { int row; char* field; } cases[] = {
        {0, Config().ZQFMAN}, {2, Config().ZQSHUTTER}, {4, Config().escCommand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        c.field[0] = '\0';
        Choose(c.row);
        Type("   ");
        Enter();
        Probe([&] { EXPECT_TRUE(Shows(message)) << machine.Dump(); });
        Type("q");  // closes the message, and is not typed
        Probe([&] {
            EXPECT_FALSE(Shows(message));
            EXPECT_TRUE(Shows(BuiltInMacroList()[0])) << "the entry is still open";
        });
        Type("\x08\x08\x08zq\r");
        Esc();
        OptionPage();
        EXPECT_STREQ(c.field, "zq");
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

// A control character the file gave a program path is refused at Enter as --set refuses it: the
// same check of the key's row; taken out, the value is stored.
TEST_F(OptionPageTest, AControlCharacterIsRefusedAtEnterAsTheScriptedCommandsRefuseIt) {
    const std::string message = ProgramText(kTextRefuseControl);
    std::strcpy(Config().ZQEDITOR, "ed\x01");
    Choose(1);
    Enter();
    Probe([&] { EXPECT_TRUE(Shows(message)) << machine.Dump(); });
    Type("q");   // closes the message, and is not typed
    Type("\x04\x04");  // Ctrl+D, Ctrl+D: Right to the control character
    Del(1);
    Enter();
    Esc();
    OptionPage();
    EXPECT_STREQ(Config().ZQEDITOR, "ed");
    EXPECT_EQ(machine.KeysLeft(), 0u);
}

}  // namespace
}  // namespace zq
