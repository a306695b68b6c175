// zqcust on each kind of terminal terminfo describes, in a pseudo-terminal under libvterm: the
// bytes it sends (colours only where there are colours), the frames, the bar and the input field
// visible, the keys (an arrow split after its ESC, the terminal's own Shift+F keys through the
// console driver), and the end (the screen cleared, the cursor top-left, where there is no
// alternate screen). A terminal that cannot move the cursor is refused before it is touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(ZQ_BINARY_DIR) + "/zqcust";
const std::string kDriver = std::string(ZQ_BINARY_DIR) + "/console_driver";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A key the terminal sends and the codes the console driver shows for it.
struct TypedKey {
    const char* name;
    std::string bytes;
    std::string shown;
};

struct TerminalCase {
    const char* term;  // null: TERM unset
    const char* locale;
    bool colours;    // false: no colour sequence at all, reverse video instead
    bool altScreen;  // smcup and rmcup
    bool refused;    // no cursor addressing
    std::vector<TypedKey> keys;
};

// Shift+F1 shows as 010F 014B ... Shift+F10 as 010F 0154 (the function-key code, then its
// letter, both with Shift held).
const TypedKey kXtermShiftF1{"Shift+F1", "\x1b[1;2P", "010F 014B"};
const TypedKey kXtermShiftF10{"Shift+F10", "\x1b[21;2~", "010F 0154"};
const TypedKey kConsoleShiftF1{"Shift+F1 (F13)", "\x1b[25~", "010F 014B"};
const TypedKey kConsoleShiftF8{"Shift+F8 (F20)", "\x1b[34~", "010F 0152"};
const TypedKey kF1{"F1", "\x1bOP", "000F 0041"};

const TerminalCase kCases[] = {
    {"xterm-256color", "C.UTF-8", true, true, false, {kF1, kXtermShiftF1, kXtermShiftF10}},
    {"xterm", "C.UTF-8", true, true, false, {kF1, kXtermShiftF1, kXtermShiftF10}},
    {"linux", "C.UTF-8", true, false, false,
     {{"F1", "\x1b[[A", "000F 0041"}, kConsoleShiftF1, kConsoleShiftF8}},
    {"vt220", "C.UTF-8", false, false, false, {kF1, kConsoleShiftF1, kConsoleShiftF8}},
    {"rxvt-unicode", "C.UTF-8", true, true, false,
     {{"Shift+F1", "\x1b[23~", "010F 014B"},
      {"Shift+F3", "\x1b[25~", "010F 014D"},
      {"Shift+F10", "\x1b[34~", "010F 0154"}}},
    {"dumb", "C.UTF-8", false, false, true, {}},
    // Without an entry, as without TERM, the machine keeps to xterm's ways.
    {"no-such-terminal", "C.UTF-8", true, true, false, {kF1, kXtermShiftF1}},
    {nullptr, "C.UTF-8", true, true, false, {kF1, kXtermShiftF1}},
};

std::string TermName(const TerminalCase& c) { return c.term ? c.term : "(unset)"; }

// What a cell looks like, colour and video together.
std::string Look(const ScreenCell& c) {
    return std::to_string(c.foreground) + "/" + std::to_string(c.background) +
           (c.reverse ? " reverse" : "") + (c.bold ? " bold" : "");
}

// The parameters of every CSI ... m sequence sent that name a colour.
std::vector<std::string> ColourSequences(const std::string& out) {
    std::vector<std::string> found;
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        size_t end = out.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || out[end] != 'm') continue;
        std::string params = out.substr(at + 2, end - at - 2);
        for (size_t p = 0; p <= params.size();) {
            size_t next = params.find(';', p);
            if (next == std::string::npos) next = params.size();
            int n = std::atoi(params.substr(p, next - p).c_str());
            if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) {
                found.push_back(params);
                break;
            }
            p = next + 1;
        }
    }
    return found;
}

// At the end: the screen blank and the cursor top-left. Without an alternate screen the program
// cleared it; with one, the screen from before came back (blank, the cursor where it was).
void ExpectBlank(const VtermScreen& s) {
    std::string blank;
    for (int r = 0; r < 25; ++r) blank += std::string(80, ' ') + "\n";
    EXPECT_EQ(s.Text(), blank);
    EXPECT_EQ(s.Cursor().row, 0);
    EXPECT_EQ(s.Cursor().col, 0);
}

class TerminalTypes : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zqt-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        config = dir / "zq.cfg";
        fs::copy_file(fs::path(ZQ_SOURCE_DIR) / "examples" / "zq.cfg", config);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::vector<std::string> Environment(const TerminalCase& c) {
        return {c.term ? std::string("TERM=") + c.term : "TERM",
                std::string("LC_ALL=") + c.locale, "ESCDELAY", "ZQCFG", "ZQHIST",
                "ZQ_DISPLAY_KIND"};
    }
    void Refused(const TerminalCase& c);
    void MainMenu(const TerminalCase& c);
    void EndsBySignal(const TerminalCase& c);
    void Keys(const TerminalCase& c);

    fs::path dir, config;
};

// Nothing reaches the terminal and its settings stay; the reason is on standard error.
void TerminalTypes::Refused(const TerminalCase& c) {
    PtyProgram p(25, 80);
    const std::string stty = p.Stty();
    const std::string errors = (dir / "stderr").string();
    p.inChild = [&] {
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    };
    p.Start(kProgram, Environment(c), {config.string()});
    int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(p.output, "") << "nothing at all on the terminal";
    EXPECT_EQ(p.Stty(), stty);
    EXPECT_EQ(ReadFile(errors), "zqcust: the terminal type \"" + TermName(c) +
                                    "\" cannot move the cursor, so no screen can be shown; set "
                                    "TERM to the type of the terminal (xterm, linux, vt220 ...)\n");
}

void TerminalTypes::MainMenu(const TerminalCase& c) {
    PtyProgram p(25, 80);
    const std::string stty = p.Stty();
    p.Start(kProgram, Environment(c), {config.string()});
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    VtermScreen& s = p.screen;

    // The frame lines up: its corners and sides where they belong, the text inside.
    EXPECT_EQ(s.Cell(8, 28).text, "┌");
    EXPECT_EQ(s.Cell(8, 51).text, "┐");
    EXPECT_EQ(s.Cell(15, 28).text, "└");
    EXPECT_EQ(s.Cell(15, 51).text, "┘");
    for (int r = 9; r <= 14; ++r) {
        EXPECT_EQ(s.Cell(r, 28).text, "│") << "row " << r;
        EXPECT_EQ(s.Cell(r, 51).text, "│") << "row " << r;
    }
    EXPECT_EQ(s.Cell(14, 30).text, "Q");

    // The bar (example list 17h under the mask 66h: 71h) stands out from the other rows.
    // The one interior row that looks unlike the other five, or -1.
    auto barRow = [&] {
        int found = -1;
        for (int r = 9; r <= 14; ++r) {
            int alike = 0;
            for (int other = 9; other <= 14; ++other)
                alike += Look(s.Cell(r, 29)) == Look(s.Cell(other, 29));
            if (alike == 1) found = found < 0 ? r : -2;
        }
        return found < 0 ? -1 : found;
    };
    auto barOn = [&](int row) { return p.WaitFor([&] { return barRow() == row; }); };
    EXPECT_EQ(barRow(), 9) << Look(s.Cell(9, 29)) << " | " << Look(s.Cell(10, 29));
    if (!c.colours) {
        EXPECT_TRUE(s.Cell(9, 29).reverse);
        EXPECT_FALSE(s.Cell(10, 29).reverse);
    }

    // Keys: an arrow, then one split after its ESC (as a slow link splits it) by less than the
    // ESC wait: it moves the bar and does not quit.
    p.Type("\x1b[B");
    EXPECT_TRUE(barOn(10));
    p.Type("\x1b");
    p.Pump(50);
    p.Type("[B");
    EXPECT_TRUE(barOn(11)) << "a split arrow is still an arrow";

    // The save dialog's field (a_dn 70h) stands out from the dialog (a_kp 17h).
    p.Type("s");
    ASSERT_TRUE(p.WaitFor([&] { return s.Text().find("セーブファイル名?") != std::string::npos; }))
        << s.Text();
    int fieldRow = -1, fieldColumn = -1;
    for (int r = 0; r < 25 && fieldRow < 0; ++r) {
        size_t at = s.RowText(r).find("zq.cfg");
        if (at != std::string::npos && s.RowText(r).find("zqcust") == std::string::npos)
            for (int col = 0; col < 80; ++col)
                if (s.Cell(r, col).text == "z") {
                    fieldRow = r;
                    fieldColumn = col;
                    break;
                }
    }
    ASSERT_GE(fieldRow, 0) << s.Text();
    ScreenCell field = s.Cell(fieldRow, fieldColumn), frame = s.Cell(fieldRow - 1, fieldColumn);
    EXPECT_NE(Look(field), Look(frame)) << "the field shows";
    if (!c.colours) {
        EXPECT_TRUE(field.reverse);
    }
    p.Type("\x1b");
    EXPECT_TRUE(barOn(9)) << "the menu again";

    p.Type("q");
    int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(p.Stty(), stty);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_FALSE(s.altScreen);
    EXPECT_EQ(p.output.find("\x1b[?1049h") != std::string::npos, c.altScreen);
    ExpectBlank(s);

    std::vector<std::string> colours = ColourSequences(p.output);
    if (c.colours) {
        EXPECT_FALSE(colours.empty());
    } else {
        EXPECT_TRUE(colours.empty()) << "CSI " << colours.front() << " m";
    }
}

// A signal that ends the program gives the terminal back the same way.
void TerminalTypes::EndsBySignal(const TerminalCase& c) {
    PtyProgram p(25, 80);
    const std::string stty = p.Stty();
    p.Start(kProgram, Environment(c), {config.string()});
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    p.Signal(SIGTERM);
    int status = p.WaitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(p.Stty(), stty);
    EXPECT_FALSE(p.screen.altScreen);
    ExpectBlank(p.screen);
}

// The terminal's own function-key sequences give the keys a DOS program has.
void TerminalTypes::Keys(const TerminalCase& c) {
    PtyProgram p(25, 80);
    p.Start(kDriver, Environment(c));
    ASSERT_TRUE(p.WaitForText(9, "keys:")) << p.screen.Text();
    for (const TypedKey& k : c.keys) {
        p.Type(k.bytes);
        EXPECT_TRUE(p.WaitFor([&] {
            std::string row = p.screen.RowText(9);
            row.erase(row.find_last_not_of(' ') + 1);
            return row.size() >= k.shown.size() &&
                   row.compare(row.size() - k.shown.size(), k.shown.size(), k.shown) == 0;
        })) << k.name << ": " << p.screen.RowText(9);
    }
    p.Type("Q");
    EXPECT_TRUE(WIFEXITED(p.WaitForExit()));
}

TEST_F(TerminalTypes, EachTerminalTerminfoDescribes) {
    for (const TerminalCase& c : kCases) {
        SCOPED_TRACE("TERM=" + TermName(c) + " LC_ALL=" + c.locale);
        if (c.refused) {
            Refused(c);
            continue;
        }
        MainMenu(c);
        EndsBySignal(c);
        Keys(c);
    }
}

// ESCDELAY sets the ESC wait: a long one keeps an arrow split by more than the default whole, a
// short one takes the ESC alone (which quits the main menu).
TEST_F(TerminalTypes, EscdelaySetsTheEscapeWait) {
    struct DelayCase {
        const char* escdelay;
        int splitMs;
        bool quits;
    };
    const DelayCase cases[] = {{"ESCDELAY=1000", 300, false}, {"ESCDELAY=10", 200, true}};
    for (const DelayCase& d : cases) {
        SCOPED_TRACE(d.escdelay);
        PtyProgram p(25, 80);
        p.Start(kProgram, {"TERM=xterm-256color", "LC_ALL=C.UTF-8", d.escdelay},
                {config.string()});
        ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
        p.Type("\x1b");
        std::this_thread::sleep_for(std::chrono::milliseconds(d.splitMs));
        p.Type("[B");
        if (d.quits) {
            int status = p.WaitForExit();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            continue;
        }
        EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cell(10, 29).background == 7; }))
            << "the bar moved to the second item";
        p.Type("q");
        EXPECT_TRUE(WIFEXITED(p.WaitForExit()));
    }
}

}  // namespace
}  // namespace zq::testing
