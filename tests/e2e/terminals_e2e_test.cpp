// zqcust on terminals of every codeset: one table of TERM and locale. For each, the bytes sent
// are characters of the locale's codeset, the frames line up in an emulator that reads them as
// that codeset's terminal does, the bar shows, the keys move it, and a menu title typed in the
// codeset is saved as the program's bytes (Shift-JIS where the codeset has Japanese).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/codeset_bytes.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(ZQ_BINARY_DIR) + "/zqcust";
const std::string kLocales = std::string(ZQ_BINARY_DIR) + "/locales";
const std::string kDown = "\x1b[B", kUp = "\x1b[A", kDel = "\x1b[3~";

// "空き容量" (free space) in each codeset, and the Shift-JIS bytes the file must hold.
const std::string kFreeUtf8 = "\xe7\xa9\xba\xe3\x81\x8d\xe5\xae\xb9\xe9\x87\x8f";
const std::string kFreeEuc = "\xb6\xf5\xa4\xad\xcd\xc6\xce\xcc";
const std::string kFreeSjis = "\x8b\xf3\x82\xab\x97" "e\x97\xca";

struct TerminalCase {
    const char* name;       // the test's name
    const char* term;       // TERM
    const char* locale;     // LC_ALL; found in the locales made for the tests, else the system's
    const char* iconvName;  // the codeset as the emulator's side reads it
    bool japanese;          // a DOS/V display
    std::string typed;      // a menu title typed in the codeset
    std::string stored;     // the bytes the file holds for it
    std::string shown;      // how the menu page then shows it (UTF-8)
};

const TerminalCase kCases[] = {
    // No byte above 7Fh is a character in C and POSIX: n tilde gives no key.
    {"C", "xterm-256color", "C", "ASCII", false, "Se\xf1or", "Seor", "Seor"},
    {"Posix", "xterm-256color", "POSIX", "ASCII", false, "Se\xf1or", "Seor", "Seor"},
    // Latin-1 n tilde is the plain display's IBM PC byte A4h, shown as n tilde again.
    {"Latin1", "xterm-256color", "en_US.ISO-8859-1", "ISO-8859-1", false, "Se\xf1or",
     "Se\xa4or", "Se\xc3\xb1or"},
    {"EucJp", "xterm-256color", "ja_JP.eucJP", "EUC-JP", true, kFreeEuc, kFreeSjis, kFreeUtf8},
    {"ShiftJis", "xterm-256color", "ja_JP.SJIS", "CP932", true, kFreeSjis, kFreeSjis, kFreeUtf8},
    {"Utf8", "xterm-256color", "C.UTF-8", "UTF-8", true, kFreeUtf8, kFreeSjis, kFreeUtf8},
    // Not installed, yet UTF-8 by its name: the terminal is UTF-8 all the same.
    {"Utf8WithoutLocaleData", "xterm-256color", "xx_XX.UTF-8", "UTF-8", true, kFreeUtf8,
     kFreeSjis, kFreeUtf8},
};

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TerminalsEndToEnd : public ::testing::TestWithParam<TerminalCase> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zqt-" + std::to_string(getpid()) + "-" +
                                           GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        config = dir / "zq.cfg";
        fs::copy_file(fs::path(ZQ_SOURCE_DIR) / "examples" / "zq.cfg", config);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts zqcust with the case's terminal and locale, the emulator reading its codeset.
    void Start(PtyProgram& p) {
        const TerminalCase& c = GetParam();
        reader = std::make_shared<CodesetReader>(c.iconvName);
        std::shared_ptr<CodesetReader> r = reader;
        p.readOutput = [r](const std::string& bytes) { return r->Read(bytes); };
        p.Start(kProgram, {std::string("TERM=") + c.term, std::string("LC_ALL=") + c.locale,
                           "LOCPATH=" + kLocales},
                {config.string()});
        ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    }
    static bool Shows(PtyProgram& p, const std::string& text) {
        return p.WaitFor([&] { return p.screen.Text().find(text) != std::string::npos; });
    }
    // The main menu's interior row (9-14) that shows the bar: the example's interior is white
    // on blue and its bar blue on white.
    static int BarRow(PtyProgram& p) {
        int found = -1;
        for (int r = 9; r <= 14; ++r)
            if (p.screen.Cell(r, 29).background == 7) found = r;
        return found;
    }
    static bool BarOn(PtyProgram& p, int row) {
        return p.WaitFor([&] { return BarRow(p) == row; });
    }

    std::shared_ptr<CodesetReader> reader;
    fs::path dir, config;
};

TEST_P(TerminalsEndToEnd, BytesFramesBarAndKeys) {
    const TerminalCase& c = GetParam();
    PtyProgram p(25, 80);
    Start(p);
    VtermScreen& s = p.screen;

    // The main menu's frame, its sides in line after every item, whatever the items show as.
    EXPECT_EQ(s.Cell(8, 28).text, "┌") << s.Text();
    EXPECT_EQ(s.Cell(8, 29).text, "─");
    EXPECT_EQ(s.Cell(15, 51).text, "┘");
    for (int r = 9; r <= 14; ++r) {
        EXPECT_EQ(s.Cell(r, 28).text, "│") << s.RowText(r);
        EXPECT_EQ(s.Cell(r, 51).text, "│") << s.RowText(r);
    }
    EXPECT_EQ(s.RowText(0).rfind("zqcust zqcust", 0), 0u);
    if (c.japanese) {
        EXPECT_EQ(s.Cell(9, 32).text, "フ") << s.RowText(9);
    }
    EXPECT_EQ(BarRow(p), 9);
    p.Type(kDown);
    EXPECT_TRUE(BarOn(p, 10));
    p.Type(kUp);
    EXPECT_TRUE(BarOn(p, 9));

    // The user menu's third entry gets the typed title.
    p.Type("m");
    ASSERT_TRUE(p.WaitForText(6, "Menu")) << s.Text();
    p.Type(kDown + kDown + "\r");
    ASSERT_TRUE(p.WaitFor([&] { return s.cursorVisible && s.RowText(12).find("Disk free") !=
                                                              std::string::npos; }))
        << s.Text();
    std::string keys;
    for (int i = 0; i < 9; ++i) keys += kDel;
    p.Type(keys + c.typed + "\r");
    ASSERT_TRUE(Shows(p, "chkdsk $l:")) << s.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(9, c.shown + " ")) << s.Text();
    EXPECT_EQ(s.Cell(9, 50).text, "│") << s.RowText(9);
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << s.Text();

    p.Type("s");
    ASSERT_TRUE(p.WaitForText(12, config.string())) << s.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitFor([&] { return s.RowText(12).find(config.string()) == std::string::npos; }))
        << s.Text();
    p.Type("q");
    int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // In ASCII that is no byte above 7Fh, in an 8-bit codeset no C1 control either.
    EXPECT_EQ(reader->fault(), "") << "every byte sent is a character of " << c.iconvName;
    EXPECT_NE(ReadFile(config).find("m_menu[2]\t" + c.stored + ";\tchkdsk $l:"),
              std::string::npos)
        << ReadFile(config);
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalsEndToEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TerminalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zq::testing
