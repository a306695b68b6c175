// The editor pages (function keys, user menu, options, colours) through zqcust itself in a
// pseudo-terminal under libvterm, as a user works: each flow edits a page, saves with S and
// Enter, and the file must be the loaded one with exactly the edited lines changed; zqcust
// started again on it shows every change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kUp = "\x1b[A", kDown = "\x1b[B", kDel = "\x1b[3~", kEnd = "\x1b[1;2C";  // kEnd: Shift+Right
const std::string kSavePrompt = "セーブファイル名? ([ESC]で中止、F2で変更点)";
const std::string kMacroHeading = "組込みマクロ一覧";

std::string Repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

class PagesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder("zqp");
        config = dir / "zq.cfg";
        std::ofstream(config, std::ios::binary) << ExampleAsWritten();
        before = ReadFile(config);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The loaded file with one line replaced (both without their CR LF).
    std::string Changed(std::string text, const std::string& from, const std::string& to) const {
        size_t at = text.find(from + "\r\n");
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }

    // Types keys and waits until `text` is on screen row `row` (-1: anywhere).
    static void Then(PtyProgram& p, const std::string& keys, const std::string& text, int row = -1) {
        p.Type(keys);
        bool shown = row < 0 ? p.WaitForScreenText(text) : p.WaitForText(row, text);
        ASSERT_TRUE(shown) << "after " << keys << " waiting for " << text << "\n" << p.screen.Text();
    }
    // The Downs from the option page's row labelled `from` to the one labelled `to`.
    static std::string Down(const PtyProgram& p, const std::string& from, const std::string& to) {
        return Repeated(kDown, RowsBetween(p.screen.Text(), from, to));
    }
    // ESC out of a page (a lone ESC needs the screen to answer before the next key).
    static void Leave(PtyProgram& p, const std::string& title) {
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForTextGone(title)) << p.screen.Text();
    }
    // S, Enter on the offered name, and the menu back without an error box; then Q.
    void SaveAndQuit(PtyProgram& p) {
        Then(p, "s", kSavePrompt);
        p.Type("\r");
        ASSERT_TRUE(p.WaitForTextGone(kSavePrompt)) << p.screen.Text();
        EXPECT_EQ(p.screen.Text().find("ERROR"), std::string::npos) << p.screen.Text();
        Quit(p);
    }
    static void Quit(PtyProgram& p) {
        ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
        QuitFromMenu(p);
    }

    fs::path dir, config;
    std::string before;
};

TEST_F(PagesEndToEnd, FunctionKeyLabelAndCommand) {
    {
        PtyProgram p(25, 80);
        StartToMenu(p, config);
        Then(p, "f", "Function Key", 1);
        Then(p, kDown + kDown + "\r", " [F03] タイトル");
        Then(p, kDel + kDel + "Edit\r", kMacroHeading);
        EXPECT_NE(p.screen.RowText(6).find(" [F03] Edit"), std::string::npos) << p.screen.Text();
        p.Type(kEnd + " /r\r");
        ASSERT_TRUE(p.WaitForTextGone(kMacroHeading));
        EXPECT_NE(p.screen.RowText(4).find(" [F03] Edit "), std::string::npos);
        Leave(p, "Function Key");
        SaveAndQuit(p);
    }
    const std::string saved = ReadFile(config);
    EXPECT_EQ(saved, Changed(before, "[F03]\t\x95\xd2\x8fW;\t$v\\edit.exe %f",
                             "[F03]\tEdit;\t$v\\edit.exe %f /r"));

    PtyProgram p(25, 80);
    StartToMenu(p, config);
    Then(p, "f", " [F03] Edit ", 4);
    Then(p, kDown + kDown + "\r", " [F03] タイトル");
    Then(p, "\r", "$v\\edit.exe %f /r ");
    Leave(p, kMacroHeading);
    Leave(p, "Function Key");
    Quit(p);
    EXPECT_EQ(ReadFile(config), saved) << "quitting writes nothing";
}

TEST_F(PagesEndToEnd, MenuEntryGetsAJapaneseTitleTypedAsUtf8) {
    {
        PtyProgram p(25, 80);
        StartToMenu(p, config);
        Then(p, "m", "Menu", 6);
        Then(p, kDown + kDown + "\r", "タイトル");
        Then(p, Repeat(kDel, 9) + "空き容量\r", kMacroHeading);
        EXPECT_NE(p.screen.RowText(11).find(" 空き容量 "), std::string::npos) << p.screen.Text();
        Leave(p, kMacroHeading);
        EXPECT_NE(p.screen.RowText(9).find("│空き容量 "), std::string::npos) << p.screen.Text();
        Leave(p, "Menu");
        SaveAndQuit(p);
    }
    const std::string saved = ReadFile(config);
    EXPECT_EQ(saved, Changed(before, "m_menu[2]\tDisk free;\tchkdsk $l:",
                             "m_menu[2]\t\x8b\xf3\x82\xab\x97" "e\x97\xca;\tchkdsk $l:"))
        << "stored and written as Shift-JIS";

    PtyProgram p(25, 80);
    StartToMenu(p, config);
    Then(p, "m", "│空き容量 ", 9);
    Leave(p, "Menu");
    Quit(p);
}

TEST_F(PagesEndToEnd, ScreenSaverTimeAndTwoSwitches) {
    {
        PtyProgram p(25, 80);
        StartToMenu(p, config);
        Then(p, "o", "Option", 6);
        Then(p, Down(p, "ファイラー", "CRT監視時間") + "\r", "CRT監視時間(単位:秒)");
        Then(p, Repeat(kDel, 3) + "120\r", "CRT監視時間    120 ");
        Then(p, Down(p, "CRT監視時間", "ディレクトリ名") + "\r", "ﾃﾞｨﾚｸﾄﾘ名");
        // The choice opens on the value, 小文字: Up to 大文字.
        Then(p, kUp + "\r", "ディレクトリ名 大文字");
        Then(p, Down(p, "ディレクトリ名", "横スクロール") + "\r", "横ｽｸﾛｰﾙ");
        Then(p, kDown + "\r", "横スクロール   OFF");
        Leave(p, "Option");
        SaveAndQuit(p);
    }
    std::string expected = Changed(before, "ZQSHUTTIME\t300", "ZQSHUTTIME\t120");
    expected = Changed(expected, "o_wc\t0", "o_wc\t1");
    expected = Changed(expected, "o_ys\t1", "o_ys\t0");
    EXPECT_EQ(ReadFile(config), expected);

    PtyProgram p(25, 80);
    StartToMenu(p, config);
    Then(p, "o", "CRT監視時間    120 ");
    EXPECT_NE(p.screen.Text().find("ディレクトリ名 大文字"), std::string::npos);
    EXPECT_NE(p.screen.Text().find("横スクロール   OFF"), std::string::npos);
    Leave(p, "Option");
    Quit(p);
}

// The field takes 20 characters: the last four of the 24 typed never arrive.
TEST_F(PagesEndToEnd, ShiftEscCommandWithinItsTwentyCharacters) {
    {
        PtyProgram p(25, 80);
        StartToMenu(p, config);
        Then(p, "o", "Option", 6);
        Then(p, Down(p, "ファイラー", "SHIFT+[ESC]") + "\r", kMacroHeading);
        // The list keeps the width it opened with: the longer value is cut at its frame.
        Then(p, Repeat(kDel, 11) + "c:\\tools\\menu.bat /quiet\r",
             "SHIFT+[ESC]    c:\\tools\\menu.bat │");
        Leave(p, "Option");
        SaveAndQuit(p);
    }
    EXPECT_EQ(ReadFile(config),
              Changed(before, "\\[ESC]\tcommand.com", "\\[ESC]\tc:\\tools\\menu.bat /q"));

    PtyProgram p(25, 80);
    StartToMenu(p, config);
    Then(p, "o", "SHIFT+[ESC]    c:\\tools\\menu.bat /q│");
    Leave(p, "Option");
    Quit(p);
}

// A colour picked on the colour page: message (a_ms, $0e, yellow on black), Up steps its
// foreground down to $0d, light magenta.
TEST_F(PagesEndToEnd, ColourPickedOnTheColourPage) {
    constexpr int kLightMagenta = 13;  // the same place in the BIOS and the ANSI order
    {
        PtyProgram p(25, 80);
        StartToMenu(p, config);
        Then(p, "c", "Color", 0);
        Then(p, Repeat(kDown, 3) + "\r", "012345678 abcdfghi", 6);
        p.Type("\x1b[A");
        ASSERT_TRUE(p.WaitFor([&] { return p.screen.Cell(6, 6).foreground == kLightMagenta; }))
            << "the sample shows the candidate";
        p.Type("\r");
        ASSERT_TRUE(p.WaitForTextGone("012345678 abcdfghi")) << p.screen.Text();
        Leave(p, "Color");
        SaveAndQuit(p);
    }
    EXPECT_EQ(ReadFile(config), Changed(before, "a_ms\t$0e", "a_ms\t$0d"));

    PtyProgram p(25, 80);
    StartToMenu(p, config);
    Then(p, "c", "Color", 0);
    Then(p, Repeat(kDown, 3) + "\r", "012345678 abcdfghi", 6);
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cell(6, 6).foreground == kLightMagenta; }))
        << "the picker starts from the saved colour";
    Leave(p, "012345678 abcdfghi");
    Leave(p, "Color");
    Quit(p);
}

// A switch's choice opens with its bar on the value: after horizontal scrolling was turned OFF,
// its choice opens on OFF (the bar's colours, $17 under the mask $66: light grey on blue), and
// Enter keeps it.
TEST_F(PagesEndToEnd, AChoiceOpensOnOffWhenTheSwitchIsOff) {
    {
        PtyProgram p(25, 80);
        StartToMenu(p, config);
        Then(p, "o", "Option", 6);
        Then(p, Down(p, "ファイラー", "横スクロール") + "\r", "横ｽｸﾛｰﾙ");
        Then(p, kDown + "\r", "横スクロール   OFF");
        Then(p, "\r", "横ｽｸﾛｰﾙ");
        int top = -1, left = -1;
        for (int r = 0; r < 25 && top < 0; ++r)
            if (p.screen.RowText(r).find("横ｽｸﾛｰﾙ") != std::string::npos) top = r;
        ASSERT_GE(top, 0);
        for (int c = 0; c < 80 && left < 0; ++c)
            if (p.screen.Cell(top, c).text == "┌") left = c;
        ASSERT_GE(left, 0) << p.screen.Text();
        EXPECT_NE(p.screen.RowText(top + 1).find("    ON    "), std::string::npos);
        EXPECT_NE(p.screen.RowText(top + 2).find("    OFF    "), std::string::npos);
        EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cell(top + 2, left + 1).background == 7; }))
            << "the bar on OFF";
        EXPECT_EQ(p.screen.Cell(top + 1, left + 1).background, 4) << "none on ON";
        p.Type("\r");
        ASSERT_TRUE(p.WaitForTextGone("横ｽｸﾛｰﾙ")) << p.screen.Text();
        EXPECT_NE(p.screen.Text().find("横スクロール   OFF"), std::string::npos);
        Leave(p, "Option");
        SaveAndQuit(p);
    }
    EXPECT_EQ(ReadFile(config), Changed(before, "o_ys\t1", "o_ys\t0"));
}

// Home, End, PgUp and PgDn on the function-key page (twenty rows: PgUp and PgDn move by 19, so
// from any row to an end) and on the colour list (22 rows), each seen in the dialog or picker
// Enter opens on the row under the bar.
TEST_F(PagesEndToEnd, HomeEndPgUpAndPgDnOnTheFunctionKeyPageAndTheColourList) {
    const std::string kHome = "\x1b[H", kEndKey = "\x1b[F", kPgUp = "\x1b[5~", kPgDn = "\x1b[6~";
    PtyProgram p(25, 80);
    StartToMenu(p, config);
    Then(p, "f", "Function Key", 1);
    const struct { std::string keys, caption; } keys[] = {
        {kEndKey, "\\[F10] タイトル"}, {kHome, " [F01] タイトル"},
        {kPgDn, "\\[F10] タイトル"},   {kPgUp, " [F01] タイトル"},
        {kDown + kDown + kPgDn, "\\[F10] タイトル"}, {kUp + kUp + kPgUp, " [F01] タイトル"},
        {kPgUp + kUp, "\\[F10] タイトル"},  // PgUp stops at the first row; Up then wraps
    };
    for (const auto& k : keys) {
        Then(p, k.keys + "\r", k.caption);
        p.Type("\x1b");  // the label prompt cancelled: the key as it was
        ASSERT_TRUE(p.WaitForTextGone("タイトル")) << p.screen.Text();
    }
    Leave(p, "Function Key");

    Then(p, "c", "Color", 0);
    const struct { std::string keys, name; } colours[] = {
        {kEndKey, "ソースカーソル属性"}, {kHome, "ファンクションキー"},
        {kPgDn, "ソースカーソル属性"},   {kPgUp, "ファンクションキー"},
        {kDown + kPgDn, "ソースカーソル属性"},
    };
    for (const auto& k : colours) {
        p.Type(k.keys + "\r");
        // The picker's name row, inside its frame, under the list's.
        ASSERT_TRUE(p.WaitFor([&] {
            for (int r = 0; r < 25; ++r)
                if (p.screen.RowText(r).find("││ " + k.name) != std::string::npos) return true;
            return false;
        })) << k.name << "\n" << p.screen.Text();
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForTextGone("012345678")) << p.screen.Text();
    }
    Leave(p, "Color");
    Quit(p);
    EXPECT_EQ(ReadFile(config), before);
}

}  // namespace
}  // namespace zq::testing
