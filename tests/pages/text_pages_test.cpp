// The function-key and menu pages on the scripted machine: a fresh configuration's lists, the
// two prompts and what ESC at each keeps, an empty label, the command prompt, hot keys, and the
// bar staying on the edited row.
#include <gtest/gtest.h>

#include <string>

#include "errors/texts.h"
#include "pages/function_key_page.h"
#include "pages/menu_page.h"
#include "pages/page_items.h"
#include "tests/pages/page_fixture.h"
#include "tests/support/records.h"
#include "widgets/input_dialog.h"
#include "widgets/popup_menu.h"

namespace zq {
namespace {

const std::string kTitleWord = "\x83^\x83" "C\x83g\x83\x8b";  // the label prompt's "title"

// The two pages side by side: where their list lies on 80 x 25 and how an item reads.
struct TextPage {
    const char* name;
    void (*run)();
    EntryFields (*entry)(ConfigArea&, int);
    int left, top, right, bottom;  // the list's frame
    std::string (*item)(int index, const std::string& text);  // an item row, blank-filled
};

std::string FunctionKeyItem(int i, const std::string& label) {
    return PageTest::Padded(kFunctionKeyCaptions[i] + label, 28);
}
std::string MenuItem(int, const std::string& title) { return PageTest::Padded(title, 20); }

const TextPage kKeysPage{"function keys", FunctionKeyPage, FunctionKeyEntry, 25, 1, 54, 22,
                             FunctionKeyItem};
const TextPage kMenuPage{"menu", MenuPage, MenuEntry, 29, 6, 50, 17, MenuItem};

class TextPageTest : public PageTest {
protected:
    std::string Item(const TextPage& p, int i) const {
        return machine.TextAt(p.left + 1, p.top + 1 + i, p.right - p.left - 1);
    }
    std::string Bar(const TextPage& p) const {
        return BarRows(p.left + 1, p.top + 1, p.bottom - p.top - 1);
    }
    // The prompt line of the open command entry (80 wide on this screen, its prompt two rows
    // above the macro list's heading), without its trailing blanks; "-" when none is open.
    std::string CommandPrompt() const {
        const int heading = RowOf(BuiltInMacroList()[0]);
        if (heading < 2) return "-";
        std::string line = machine.TextAt(2, heading - 2, 76);
        return line.erase(line.find_last_not_of(' ') + 1);
    }
};

TEST_F(TextPageTest, FreshConfigurationShowsFullWidthListsOfBlankEntries) {
    struct { const TextPage& page; int items; const char* title; } cases[] = {
        {kKeysPage, 20, "Function Key"},
        {kMenuPage, 10, "Menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.name);
        const TextPage& p = c.page;
        Probe([&] {
            EXPECT_EQ(machine.CharAt(p.left, p.top), BoxCharacter(BOX_DOUBLE_TOP_LEFT));
            EXPECT_EQ(machine.CharAt(p.right, p.bottom), BoxCharacter(BOX_DOUBLE_BOTTOM_RIGHT));
            EXPECT_EQ(machine.TextAt(p.left + 2, p.top, int(strlen(c.title))), c.title);
            EXPECT_EQ(machine.AttrAt(p.left + 2, p.top), kFrame);
            for (int i = 0; i < c.items; ++i) EXPECT_EQ(Item(p, i), p.item(i, "")) << i;
            EXPECT_EQ(Bar(p), std::to_string(p.top + 1) + " ");
        });
        Esc();
        p.run();
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

// Entry 0 holds "Old" and "old cmd"; the keys after Enter go to the first prompt, then the
// second. What ESC leaves, and an empty label or title stored with the row showing nothing of it.
TEST_F(TextPageTest, EscapeAtEachPromptAndAnEmptyLabel) {
    struct {
        const char* name;
        std::string labelKeys, commandKeys;  // commandKeys empty: the command entry must not open
        const char* label;
        const char* command;
    } cases[] = {
        {"ESC at the label skips the command", "\x1b", "", "Old", "old cmd"},
        {"ESC at the command keeps the new label", "\x07\x07\x07New\r", "x\x1b", "New",
         "old cmd"},
        {"both accepted", "\x07\x07\x07New\r", "\x07\x07\x07\x07new \r", "New", "new cmd"},
        {"empty label stored", "\x07\x07\x07\r", "\r", "", "old cmd"},
    };
    for (const TextPage* page : {&kKeysPage, &kMenuPage}) {
        const TextPage& p = *page;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            EntryFields e = p.entry(Config(), 0);
            Set(e.label, kLabelSize, "Old");
            Set(e.command, kCommandSize, "old cmd");
            std::string prompt = "-";
            Enter();
            Pause();
            Type(c.labelKeys);
            Probe([&] { prompt = CommandPrompt(); });
            Type(c.commandKeys);
            Probe([&] {
                EXPECT_EQ(CommandPrompt(), "-") << "every dialog has closed";
                EXPECT_EQ(Item(p, 0), p.item(0, c.label));
                EXPECT_EQ(Bar(p), std::to_string(p.top + 1) + " ");
            });
            Esc();
            p.run();
            EXPECT_EQ(machine.KeysLeft(), 0u);
            EXPECT_STREQ(e.label, c.label);
            EXPECT_STREQ(e.command, c.command);
            const std::string caption = p.run == FunctionKeyPage ? kFunctionKeyCaptions[0] : "";
            std::string expected = c.commandKeys.empty() ? "-" : caption + c.label;
            expected.erase(expected.find_last_not_of(' ') + 1);
            EXPECT_EQ(prompt, expected) << "the command prompt";
        }
    }
}

TEST_F(TextPageTest, PromptsNameTheKeyAndItsNewLabel) {
    Down(12);  // Shift+F3
    Enter();
    Pause();
    Probe([&] { EXPECT_TRUE(Shows("\\[F03] " + kTitleWord)) << machine.Dump(); });
    Type("Dir\r");
    Probe([&] { EXPECT_EQ(CommandPrompt(), "\\[F03] Dir"); });
    Type("dir /w\r");
    Esc();
    FunctionKeyPage();
    EXPECT_STREQ(Config().functionKeyLabel[12], "Dir");
    EXPECT_STREQ(Config().functionKeyCommand[12], "dir /w");
    EXPECT_EQ(Config().functionKeyLabel[2][0], 0) << "F3 itself is untouched";
}

// Every function key's hot key is F: f or F anywhere in the list chooses F1.
TEST_F(TextPageTest, FChoosesTheFirstFunctionKey) {
    Probe([&] {
        for (int i = 0; i < kFunctionKeys; ++i) EXPECT_EQ(ItemHotKey(Pages().itemBuffers[i]), 'F');
    });
    Down(5);
    Type("f");
    Pause();
    Probe([&] { EXPECT_TRUE(Shows(" [F01] " + kTitleWord)); });
    Type("A\r\x1b");
    Down(7);
    Type("F");
    Pause();
    Type("\x07" "B\r\x1b");
    Esc();
    FunctionKeyPage();
    EXPECT_STREQ(Config().functionKeyLabel[0], "B");
    for (int i = 1; i < kFunctionKeys; ++i) EXPECT_EQ(Config().functionKeyLabel[i][0], 0) << i;
}

// After an edit the row shows the new text up to the frame and the bar is on it, the row chosen
// with Enter or with a hot key. Menu entry 4 holds "Zip", so its hot key is Z.
TEST_F(TextPageTest, BarStaysOnTheEditedRow) {
    struct {
        const TextPage& page;
        std::string choose;
        int index;
        std::string keys;
        const char* label;
    } cases[] = {
        {kKeysPage, "\x18\x18\x18\r", 3, "Tree", "Tree"},
        {kKeysPage, "\x05\r", 19, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {kKeysPage, "\x18\x18" "f", 0, "x", "x"},
        {kMenuPage, "\x18\r", 1, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {kMenuPage, "z", 4, "\x07\x07\x07Zap", "Zap"},
    };
    for (const auto& c : cases) {
        const TextPage& p = c.page;
        SCOPED_TRACE(std::string(p.name) + " " + c.label);
        for (int i = 0; i < kFunctionKeys; ++i) Config().functionKeyLabel[i][0] = '\0';
        for (int i = 0; i < kMenuEntries; ++i) Config().menuTitle[i][0] = '\0';
        Set(MenuEntry(Config(), 4).label, kLabelSize, "Zip");
        Type(c.choose);
        Pause();
        Type(c.keys + "\r\x1b");
        Probe([&] {
            EXPECT_EQ(Item(p, c.index), p.item(c.index, c.label));
            EXPECT_EQ(Bar(p), std::to_string(p.top + 1 + c.index) + " ");
        });
        Esc();
        p.run();
        EXPECT_STREQ(p.entry(Config(), c.index).label, c.label);
    }
}

// A ';' in a label or title is refused at Enter, the message shown and the field kept open with
// the text; the label mended there is stored and the command entry follows.
TEST_F(TextPageTest, ASemicolonInALabelIsRefusedAtEnter) {
    const std::string message = ProgramText(kTextRefuseSemicolon);
    for (const TextPage* page : {&kKeysPage, &kMenuPage}) {
        const TextPage& p = *page;
        SCOPED_TRACE(p.name);
        Enter();
        Pause();
        Type("a;b\r");
        Probe([&] {
            EXPECT_TRUE(Shows(message)) << machine.Dump();
            EXPECT_EQ(CommandPrompt(), "-") << "no command entry yet";
        });
        Type("x");  // closes the message, and is not typed
        Probe([&] {
            EXPECT_FALSE(Shows(message));
            EXPECT_TRUE(Shows("a;b" + std::string(17, ' '))) << "the field with the text";
        });
        Type("\x13\x08\r");  // Left, Backspace: "ab"
        Probe([&] { EXPECT_NE(CommandPrompt(), "-") << "the command entry opened"; });
        Esc();
        Esc();
        p.run();
        EXPECT_STREQ(p.entry(Config(), 0).label, "ab");
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

// Commands of 77-79 bytes scroll in their 76-cell field, and typing never drops their tail.
TEST_F(TextPageTest, LongCommandsKeepTheirTail) {
    struct { size_t length; std::string stored; } cases[] = {
        {77, std::string(76, 'c') + "zx"}, {78, std::string(77, 'c') + "zx"},
        {79, std::string(78, 'c') + "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EntryFields e = MenuEntry(Config(), 0);
        Set(e.label, kLabelSize, "Long");
        Set(e.command, kCommandSize, (std::string(c.length - 1, 'c') + "z").c_str());
        Enter();
        Pause();
        Enter();  // the label as it is
        machine.PushKey(0, 0x4F);  // End
        Type("x\r");
        Esc();
        MenuPage();
        EXPECT_EQ(std::string(e.command), c.stored);
        EXPECT_EQ(machine.KeysLeft(), 0u);
    }
}

}  // namespace
}  // namespace zq
