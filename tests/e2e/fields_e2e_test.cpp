// Fields, help and refusals of zqcust in a pseudo-terminal under libvterm, on a configuration in
// the writer's own form (so that a save without other changes gives back the same bytes): a
// 107-byte program path edited and saved, a ';' refused at Enter, a save name of more than 300
// bytes, F1 in the main menu and in a list, and Home and End in a label.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSavePrompt = "セーブファイル名? ([ESC]で中止、F2で変更点)";
const std::string kHome = "\x1b[1~", kEnd = "\x1b[F";  // tmux's Home, xterm's End

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// `text` with its first line that begins with `key` and a tab replaced by key, tab and `value`.
std::string WithValue(const std::string& text, const std::string& key, const std::string& value) {
    const size_t start = text.find(key + "\t");
    const size_t end = text.find("\r\n", start);
    return text.substr(0, start) + key + "\t" + value + text.substr(end);
}

// Every cell's glyph and colours. The right half of a wide glyph keeps whatever colours the
// emulator last had there, so only the left half's count.
std::vector<std::string> Cells(const PtyProgram& p) {
    std::vector<std::string> cells;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            const ScreenCell cell = p.screen.Cell(r, c);
            cells.push_back(cell.text.empty() ? "" : cell.text + "/" +
                                                         std::to_string(cell.foreground) + "/" +
                                                         std::to_string(cell.background));
        }
    return cells;
}

class FieldsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder("zqf");
        config = dir / "zq.cfg";
        written = ExampleAsWritten();
    }
    void TearDown() override { fs::remove_all(dir); }

    // S, Enter on the offered name: the dialog closes without a box.
    static void Save(PtyProgram& p) {
        p.Type("s");
        ASSERT_TRUE(p.WaitForScreenText(kSavePrompt)) << p.screen.Text();
        p.Type("\r");
        ASSERT_TRUE(p.WaitForTextGone(kSavePrompt)) << p.screen.Text();
        EXPECT_EQ(p.screen.Text().find("ERROR"), std::string::npos) << p.screen.Text();
    }

    fs::path dir, config;
    std::string written;
};

TEST_F(FieldsEndToEnd, A107BytePathWithOneLetterTypedIsSavedWhole) {
    const std::string path = "/usr/local/lib/" + std::string(83, 'f') + "/bin/zqfm";
    ASSERT_EQ(path.size(), 107u);
    const std::string loaded = WithValue(written, "ZQFMAN", path);
    WriteFile(config, loaded);
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Type("o\r");  // the filer's row
    ASSERT_TRUE(p.WaitForScreenText("/usr/local/lib/fff")) << p.screen.Text();
    p.Type(kEnd + "x");
    ASSERT_TRUE(p.WaitForScreenText("fff/bin/zqfmx ")) << "the field scrolls to its tail";
    for (int r = 0; r < 25; ++r) {
        const std::string row = p.screen.RowText(r);
        if (row.find("fff/bin/zqfmx") == std::string::npos) continue;
        EXPECT_EQ(row.find("/usr/local"), std::string::npos) << "its head out of sight";
    }
    p.Type("\r\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    ASSERT_NO_FATAL_FAILURE(Save(p));
    EXPECT_EQ(ReadFile(config), WithValue(loaded, "ZQFMAN", path + "x"));
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
}

TEST_F(FieldsEndToEnd, ASemicolonInATitleIsRefusedAtEnterAndTheFieldStaysOpen) {
    WriteFile(config, written);
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Type("m\r");  // the first menu entry, "Backup"
    ASSERT_TRUE(p.WaitForText(9, "タイトル")) << p.screen.Text();
    p.Type(kEnd + ";x\r");
    ASSERT_TRUE(p.WaitForScreenText("タイトルに ; は使えません")) << p.screen.Text();
    EXPECT_NE(p.screen.Text().find("ERROR"), std::string::npos);
    p.Type("q");  // closes the message, and is not typed
    ASSERT_TRUE(p.WaitForTextGone("ERROR")) << p.screen.Text();
    EXPECT_TRUE(p.WaitForText(10, "Backup;x   ")) << "the field, with the text";
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cursor().col == 40; })) << p.screen.Cursor().col;
    EXPECT_EQ(p.screen.Text().find("組込みマクロ一覧"), std::string::npos) << "no command yet";
    p.Type("\x7f\x7f\r");
    ASSERT_TRUE(p.WaitForScreenText("組込みマクロ一覧")) << "the mended title is taken";
    p.Type("\x1b\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
    EXPECT_EQ(ReadFile(config), written);
}

TEST_F(FieldsEndToEnd, ANameOfMoreThan300BytesIsSavedUnderItself) {
    const fs::path deep = dir / std::string(200, 'a') / std::string(200, 'b');
    fs::create_directories(deep);
    const fs::path name = deep / "zq.cfg";
    WriteFile(name, written);
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, name));
    p.Type("s");
    ASSERT_TRUE(p.WaitForText(11, kSavePrompt)) << p.screen.Text();
    EXPECT_TRUE(p.WaitForText(12, " " + name.string().substr(0, 64) + " "))
        << "the name's head fills the field: " << p.screen.RowText(12);
    p.Type(kEnd);
    EXPECT_TRUE(p.WaitForText(12, std::string(40, 'b') + "/zq.cfg ")) << p.screen.RowText(12);
    p.Type("\r");
    ASSERT_TRUE(p.WaitForTextGone(kSavePrompt)) << p.screen.Text();
    EXPECT_EQ(p.screen.Text().find("ERROR"), std::string::npos) << p.screen.Text();
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
    EXPECT_EQ(ReadFile(name), written);
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path().string());
    EXPECT_EQ(files, std::vector<std::string>{name.string()}) << "no file under another name";
}

TEST_F(FieldsEndToEnd, F1InTheMainMenuAndInAListAndEscClosingIt) {
    WriteFile(config, written);
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    struct {
        const char* place;
        std::string open, shown, ready;
    } cases[] = {
        {"the main menu", "", "F M O C S    その文字の項目を開く", "ZQ riva"},
        {"the function keys' list", "f", "Enter        バーの項目を選ぶ", "Function Key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        p.Type(c.open);
        ASSERT_TRUE(p.WaitForScreenText(c.ready)) << p.screen.Text();
        ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "drawn whole";
        const std::vector<std::string> before = Cells(p);
        p.Type("\x1bOP");  // F1
        ASSERT_TRUE(p.WaitForScreenText("キー操作")) << p.screen.Text();
        EXPECT_NE(p.screen.Text().find(c.shown), std::string::npos) << p.screen.Text();
        EXPECT_NE(p.screen.Text().find("何かキーを押すと閉じます"), std::string::npos);
        p.Type("\x1b");  // closes the box, and neither the list nor the menu
        ASSERT_TRUE(p.WaitFor([&] { return Cells(p) == before; })) << p.screen.Text();
        ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "done with the ESC";
        EXPECT_EQ(Cells(p), before) << "nothing else happened";
    }
    p.Type("\x1b");  // the list
    ASSERT_TRUE(p.WaitForTextGone("Function Key")) << p.screen.Text();
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
}

TEST_F(FieldsEndToEnd, HomeAndEndInALabel) {
    WriteFile(config, written);
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Type("m\r");  // the label field: row 10 from column 32, holding "Backup"
    ASSERT_TRUE(p.WaitForText(10, "Backup ")) << p.screen.Text();
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cursor().col == 32; }));
    p.Type(kEnd);
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cursor().col == 38; })) << "after the text";
    p.Type("X" + kHome);
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cursor().col == 32; })) << "at its start";
    p.Type("Y\x1bOF" "Z");  // and End in its application-mode form
    ASSERT_TRUE(p.WaitForText(10, "YBackupXZ ")) << p.screen.RowText(10);
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cursor().col == 41; }));
    p.Type("\r\x1b\x1b");  // the title taken, the command left as it was, the list closed
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    ASSERT_NO_FATAL_FAILURE(Save(p));
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));
    std::string expected = written;
    expected.replace(expected.find("Backup;"), 6, "YBackupXZ");
    EXPECT_EQ(ReadFile(config), expected);
}

}  // namespace
}  // namespace zq::testing
