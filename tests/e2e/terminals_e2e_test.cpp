// zqcust on terminals of every kind and codeset: one table of TERM and locale, run in a
// pseudo-terminal under libvterm, the emulator reading the output as a terminal of the locale's
// codeset does. For each: every byte sent is a character of the codeset (in ASCII none above 7Fh,
// in an 8-bit codeset no C1 control), colour sequences only where there are colours; the frames
// line up; the bar and the input field stand out (in reverse video without colours); keys work
// (an arrow split after its ESC, the terminal's own function keys through the console driver, a
// menu title typed in the codeset and saved as the program's bytes); and the end gives the
// terminal back (the screen cleared, the cursor top-left, where there is no alternate screen),
// on quitting as on a signal. A terminal that cannot move the cursor is refused untouched; one
// that moves it only in its own, non-ANSI way is drawn in place by its own strings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/codeset_bytes.h"
#include "tests/e2e/example_session.h"
#include "platform/terminal/key_decoder.h"
#include "tests/e2e/pty_program.h"
#include "tests/support/test_terminfo.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDriver = std::string(ZQ_BINARY_DIR) + "/console_driver";
const std::string kLocales = std::string(ZQ_BINARY_DIR) + "/locales";
const std::string kDown = "\x1b[B", kUp = "\x1b[A", kDel = "\x1b[3~";

// A key the terminal sends and the codes the console driver shows for it.
struct TypedKey {
    const char* name;
    std::string bytes;
    std::string shown;
};

// What a terminal type is, as terminfo describes it.
struct TerminalColumn {
    const char* term;  // null: TERM unset
    bool colours;      // false: no colour sequence at all, reverse video instead
    bool altScreen;    // smcup and rmcup
    bool refused;      // no cursor addressing
    std::vector<TypedKey> keys;
    // A test entry (tests/support/test_terminals.ti) whose cursor addressing is a VT52's: the
    // emulator is then a terminal that knows no other (Vt52Cursor).
    bool vt52Cursor = false;
};

// What a locale is: its codeset, and a menu title typed in it.
struct LocaleColumn {
    const char* locale;     // LC_ALL; found in the locales made for the tests, else the system's
    const char* iconvName;  // the codeset as the emulator's side reads it
    bool japanese;          // a DOS/V display
    std::string typed;      // a menu title typed in the codeset
    std::string stored;     // the bytes the file holds for it
    std::string shown;      // how the menu page then shows it (UTF-8)
};

struct TerminalCase {
    const char* name;  // the test's name
    TerminalColumn terminal;
    LocaleColumn locale;
};

// Shift+F1 shows as 010F 014B ... Shift+F10 as 010F 0154 (the function-key code, then its
// letter, both with Shift held).
const TypedKey kXtermShiftF1{"Shift+F1", "\x1b[1;2P", "010F 014B"};
const TypedKey kXtermShiftF10{"Shift+F10", "\x1b[21;2~", "010F 0154"};
const TypedKey kConsoleShiftF1{"Shift+F1 (F13)", "\x1b[25~", "010F 014B"};
const TypedKey kConsoleShiftF8{"Shift+F8 (F20)", "\x1b[34~", "010F 0152"};
const TypedKey kF1{"F1", "\x1bOP", "000F 0041"};

const TerminalColumn kXterm256{"xterm-256color", true, true, false,
                               {kF1, kXtermShiftF1, kXtermShiftF10}};
const TerminalColumn kXterm{"xterm", true, true, false, {kF1, kXtermShiftF1, kXtermShiftF10}};
const TerminalColumn kLinux{"linux", true, false, false,
                            {{"F1", "\x1b[[A", "000F 0041"}, kConsoleShiftF1, kConsoleShiftF8}};
const TerminalColumn kVt220{"vt220", false, false, false, {kF1, kConsoleShiftF1, kConsoleShiftF8}};
// Its line set is reached by SO once G1 holds it, which only its enacs makes so.
const TerminalColumn kVt100{"vt100", false, false, false, {kF1}};
const TerminalColumn kRxvt{"rxvt-unicode", true, true, false,
                           {{"Shift+F1", "\x1b[23~", "010F 014B"},
                            {"Shift+F3", "\x1b[25~", "010F 014D"},
                            {"Shift+F10", "\x1b[34~", "010F 0154"}}};
const TerminalColumn kDumb{"dumb", false, false, true, {}};
// An xterm whose entry moves the cursor by ESC Y and names VT52 keys, which the built-in forms
// would read as Alt+letter.
const TerminalColumn kVt52Cursor{"zq-vt52-cup", true, true, false,
                                 {{"Up (ESC A)", "\x1b" "A", "0005"},
                                  {"Home (ESC H)", "\x1bH", "000B"},
                                  {"F1 (ESC P)", "\x1bP", "000F 0041"},
                                  kXtermShiftF1},
                                 true};
// Without an entry, as without TERM, the machine keeps to xterm's ways.
const TerminalColumn kUnknown{"no-such-terminal", true, true, false, {kF1, kXtermShiftF1}};
const TerminalColumn kUnset{nullptr, true, true, false, {kF1, kXtermShiftF1}};

// "空き容量" (free space) in each codeset, and the Shift-JIS bytes the file must hold.
const std::string kFreeUtf8 = "\xe7\xa9\xba\xe3\x81\x8d\xe5\xae\xb9\xe9\x87\x8f";
const std::string kFreeEuc = "\xb6\xf5\xa4\xad\xcd\xc6\xce\xcc";
const std::string kFreeSjis = "\x8b\xf3\x82\xab\x97" "e\x97\xca";

// No byte above 7Fh is a character in C and POSIX: n tilde gives no key.
const LocaleColumn kC{"C", "ASCII", false, "Se\xf1or", "Seor", "Seor"};
const LocaleColumn kPosix{"POSIX", "ASCII", false, "Se\xf1or", "Seor", "Seor"};
// Latin-1 n tilde is the plain display's IBM PC byte A4h, shown as n tilde again.
const LocaleColumn kLatin1{"en_US.ISO-8859-1", "ISO-8859-1", false, "Se\xf1or", "Se\xa4or",
                           "Se\xc3\xb1or"};
const LocaleColumn kEucJp{"ja_JP.eucJP", "EUC-JP", true, kFreeEuc, kFreeSjis, kFreeUtf8};
const LocaleColumn kShiftJis{"ja_JP.SJIS", "CP932", true, kFreeSjis, kFreeSjis, kFreeUtf8};
const LocaleColumn kUtf8{"ja_JP.UTF-8", "UTF-8", true, kFreeUtf8, kFreeSjis, kFreeUtf8};
// Not installed, yet UTF-8 by its name: the terminal is UTF-8 all the same.
const LocaleColumn kUtf8WithoutData{"ja_XX.UTF-8", "UTF-8", true, kFreeUtf8, kFreeSjis,
                                    kFreeUtf8};

const TerminalCase kCases[] = {
    {"C", kXterm256, kC},
    {"Posix", kXterm256, kPosix},
    {"Latin1", kXterm256, kLatin1},
    {"EucJp", kXterm256, kEucJp},
    {"ShiftJis", kXterm256, kShiftJis},
    {"Utf8", kXterm256, kUtf8},
    {"Utf8WithoutLocaleData", kXterm256, kUtf8WithoutData},
    {"Xterm", kXterm, kUtf8},
    {"Linux", kLinux, kUtf8},
    {"Vt220", kVt220, kUtf8},
    {"RxvtUnicode", kRxvt, kUtf8},
    {"Dumb", kDumb, kUtf8},
    {"Vt52CursorAddressing", kVt52Cursor, kUtf8},
    {"UnknownTerm", kUnknown, kUtf8},
    {"UnsetTerm", kUnset, kUtf8},
    // Both at once: no colours and ASCII lines by the alternate set; a console in Latin-1; a
    // Japanese terminal of the rxvt family.
    {"Vt220InC", kVt220, kC},
    {"Vt100InPosix", kVt100, kPosix},
    {"LinuxInLatin1", kLinux, kLatin1},
    {"RxvtUnicodeInEucJp", kRxvt, kEucJp},
    {"DumbInEucJp", kDumb, kEucJp},
    {"DumbInC", kDumb, kC},
};

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

// A terminal that addresses the cursor only as a VT52 does (ESC Y, then the row and the column
// each 32 above its number), played before the emulator: those moves become the ANSI ones the
// emulator knows, and ANSI's own cursor addressing (CSI ... H, CSI ... f), which such a terminal
// would not know, is dropped and counted. Keeps what a read cut off for the next.
class Vt52Cursor {
public:
    std::string Read(const std::string& bytes) {
        pending_ += bytes;
        std::string out;
        size_t i = 0;
        while (i < pending_.size()) {
            if (pending_[i] != '\x1b') {
                out += pending_[i++];
                continue;
            }
            if (i + 1 >= pending_.size()) break;
            if (pending_[i + 1] == 'Y') {
                if (i + 3 >= pending_.size()) break;
                const int row = uint8_t(pending_[i + 2]) - 32;
                const int column = uint8_t(pending_[i + 3]) - 32;
                out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
                i += 4;
                continue;
            }
            if (pending_[i + 1] != '[') {
                out += pending_[i++];
                continue;
            }
            size_t end = i + 2;
            while (end < pending_.size() && (uint8_t(pending_[end]) < 0x40 ||
                                              uint8_t(pending_[end]) > 0x7E))
                ++end;
            if (end >= pending_.size()) break;
            if (pending_[end] == 'H' || pending_[end] == 'f') ++ansiMoves;
            else out.append(pending_, i, end + 1 - i);
            i = end + 1;
        }
        pending_.erase(0, i);
        return out;
    }
    int ansiMoves = 0;

private:
    std::string pending_;
};

std::string TermName(const TerminalColumn& t) { return t.term ? t.term : "(unset)"; }

// What a cell looks like, colour and video together.
std::string Look(const ScreenCell& c) {
    return std::to_string(c.foreground) + "/" + std::to_string(c.background) +
           (c.reverse ? " reverse" : "") + (c.bold ? " bold" : "");
}

// The parameters of every CSI ... m sequence sent that name a colour.
std::vector<std::string> ColourSequences(const std::string& out) {
    std::vector<std::string> found;
    for (const std::string& params : SgrParameters(out)) {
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

class TerminalsEndToEnd : public ExampleCopyTest<::testing::TestWithParam<TerminalCase>> {
protected:
    TerminalsEndToEnd() : ExampleCopyTest("zqt") {}

    static std::vector<std::string> Environment() {
        const TerminalCase& c = GetParam();
        std::vector<std::string> environment = {
            c.terminal.term ? std::string("TERM=") + c.terminal.term : "TERM",
            std::string("LC_ALL=") + c.locale.locale, "LOCPATH=" + kLocales, "ESCDELAY",
            "ZQCFG", "ZQHIST", "ZQ_DISPLAY_KIND"};
        if (c.terminal.vt52Cursor) environment.push_back("TERMINFO=" + TestTerminfo());
        return environment;
    }
    // Starts `program` with the case's terminal and locale, the emulator reading its codeset
    // (and, for the VT52-addressing terminal, only its cursor addressing).
    void Start(PtyProgram& p, const std::string& program, std::vector<std::string> arguments) {
        reader = std::make_shared<CodesetReader>(GetParam().locale.iconvName);
        vt52 = std::make_shared<Vt52Cursor>();
        std::shared_ptr<CodesetReader> r = reader;
        std::shared_ptr<Vt52Cursor> v = GetParam().terminal.vt52Cursor ? vt52 : nullptr;
        p.readOutput = [r, v](const std::string& bytes) {
            return r->Read(v ? v->Read(bytes) : bytes);
        };
        p.Start(program, Environment(), arguments);
    }
    // Every cursor move reached the terminal in its own form.
    void ExpectOnlyOwnCursorMoves() {
        EXPECT_EQ(vt52->ansiMoves, 0) << "ANSI cursor moves sent to a terminal without them";
    }
    // The one interior row of the main menu (9-14) that looks unlike the other five, or -1.
    static int BarRow(const VtermScreen& s) {
        int found = -1;
        for (int r = 9; r <= 14; ++r) {
            int alike = 0;
            for (int other = 9; other <= 14; ++other)
                alike += Look(s.Cell(r, 29)) == Look(s.Cell(other, 29));
            if (alike == 1) found = found < 0 ? r : -2;
        }
        return found < 0 ? -1 : found;
    }
    static bool BarOn(PtyProgram& p, int row) {
        return p.WaitFor([&] { return BarRow(p.screen) == row; });
    }

    void Refused();
    void MainMenuTitleAndSave();
    void EndsBySignal();
    void FunctionKeys();

    std::shared_ptr<CodesetReader> reader;
    std::shared_ptr<Vt52Cursor> vt52;
};

// Nothing reaches the terminal and its settings stay; the reason is on standard error.
void TerminalsEndToEnd::Refused() {
    PtyProgram p(25, 80);
    const std::string stty = p.Stty();
    const std::string errors = (dir / "stderr").string();
    p.inChild = [&] {
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    };
    Start(p, kProgram, {config.string()});
    int status = p.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(p.output, "") << "nothing at all on the terminal";
    EXPECT_EQ(p.Stty(), stty);
    // In the locale's language and codeset, as a terminal of that codeset reads it.
    CodesetReader read(GetParam().locale.iconvName);
    const std::string said = read.Read(ReadFile(errors));
    EXPECT_EQ(read.fault(), "");
    if (GetParam().locale.japanese) {
        EXPECT_EQ(said, "zqcust: 端末の種類 \"" + TermName(GetParam().terminal) +
                            "\" はカーソルを動かせないので画面を出せません。TERM に端末の種類 "
                            "(xterm, linux, vt220 ...) を設定してください\n");
    } else {
        EXPECT_EQ(said, "zqcust: the terminal type \"" + TermName(GetParam().terminal) +
                            "\" cannot move the cursor, so no screen can be shown; set "
                            "TERM to the type of the terminal (xterm, linux, vt220 ...)\n");
    }
}

void TerminalsEndToEnd::MainMenuTitleAndSave() {
    const TerminalCase& c = GetParam();
    PtyProgram p(25, 80);
    const std::string stty = p.Stty();
    Start(p, kProgram, {config.string()});
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    VtermScreen& s = p.screen;

    // The main menu's frame, its sides in line after every item, whatever the items show as.
    EXPECT_EQ(s.Cell(8, 28).text, "┌") << s.Text();
    EXPECT_EQ(s.Cell(8, 29).text, "─");
    EXPECT_EQ(s.Cell(8, 51).text, "┐");
    EXPECT_EQ(s.Cell(15, 28).text, "└");
    EXPECT_EQ(s.Cell(15, 51).text, "┘");
    for (int r = 9; r <= 14; ++r) {
        EXPECT_EQ(s.Cell(r, 28).text, "│") << s.RowText(r);
        EXPECT_EQ(s.Cell(r, 51).text, "│") << s.RowText(r);
    }
    EXPECT_EQ(s.RowText(0).rfind("zqcust zqcust", 0), 0u);
    EXPECT_EQ(s.Cell(14, 30).text, "Q");
    if (c.locale.japanese) {
        EXPECT_EQ(s.Cell(9, 32).text, "フ") << s.RowText(9);
    }

    // The bar (the example's list 17h under the mask 66h: 71h) stands out from the other rows.
    EXPECT_EQ(BarRow(s), 9) << Look(s.Cell(9, 29)) << " | " << Look(s.Cell(10, 29));
    if (!c.terminal.colours) {
        EXPECT_TRUE(s.Cell(9, 29).reverse);
        EXPECT_FALSE(s.Cell(10, 29).reverse);
    }
    // Keys: arrows, and one split after its ESC (as a slow link splits it): the rest comes
    // while the program holds the ESC and waits for it. It moves the bar and does not quit.
    p.Type(kDown);
    EXPECT_TRUE(BarOn(p, 10));
    p.Type(kUp);
    EXPECT_TRUE(BarOn(p, 9));
    p.Type("\x1b");
    EXPECT_TRUE(p.WaitUntilAsleep(Asleep::kTimed)) << "the ESC held";
    p.Type("[B");
    EXPECT_TRUE(BarOn(p, 10)) << "a split arrow is still an arrow";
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
    p.Type(keys + c.locale.typed + "\r");
    ASSERT_TRUE(p.WaitForScreenText("chkdsk $l:")) << s.Text();
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(9, c.locale.shown + " ")) << s.Text();
    EXPECT_EQ(s.Cell(9, 50).text, "│") << s.RowText(9);
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << s.Text();

    // The save dialog's field (a_dn 70h) stands out from the dialog (a_kp 17h); Enter saves.
    p.Type("s");
    ASSERT_TRUE(p.WaitForText(12, config.string())) << s.Text();
    const int column = int(s.RowText(12).find(config.string()));
    ScreenCell field = s.Cell(12, column), frame = s.Cell(11, column);
    EXPECT_NE(Look(field), Look(frame)) << "the field shows";
    if (!c.terminal.colours) {
        EXPECT_TRUE(field.reverse);
    }
    p.Type("\r");
    ASSERT_TRUE(p.WaitFor([&] { return s.RowText(12).find(config.string()) == std::string::npos; }))
        << s.Text();
    ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));

    EXPECT_EQ(p.Stty(), stty);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_FALSE(s.altScreen);
    EXPECT_EQ(p.output.find("\x1b[?1049h") != std::string::npos, c.terminal.altScreen);
    ExpectBlank(s);
    std::vector<std::string> colours = ColourSequences(p.output);
    if (c.terminal.colours) {
        EXPECT_FALSE(colours.empty());
    } else {
        EXPECT_TRUE(colours.empty()) << "CSI " << colours.front() << " m";
    }
    // In ASCII that is no byte above 7Fh, in an 8-bit codeset no C1 control either.
    EXPECT_EQ(reader->fault(), "") << "every byte sent is a character of " << c.locale.iconvName;
    EXPECT_NE(ReadFile(config).find("m_menu[2]\t" + c.locale.stored + ";\tchkdsk $l:"),
              std::string::npos)
        << ReadFile(config);
    ExpectOnlyOwnCursorMoves();
}

// A signal that ends the program gives the terminal back the same way.
void TerminalsEndToEnd::EndsBySignal() {
    PtyProgram p(25, 80);
    const std::string stty = p.Stty();
    Start(p, kProgram, {config.string()});
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    p.Signal(SIGTERM);
    int status = p.WaitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(p.Stty(), stty);
    EXPECT_FALSE(p.screen.altScreen);
    ExpectBlank(p.screen);
    EXPECT_EQ(reader->fault(), "");
}

// The terminal's own function-key sequences give the keys a DOS program has.
void TerminalsEndToEnd::FunctionKeys() {
    PtyProgram p(25, 80);
    Start(p, kDriver, {});
    ASSERT_TRUE(p.WaitForText(9, "keys:")) << p.screen.Text();
    for (const TypedKey& k : GetParam().terminal.keys) {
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
    ExpectOnlyOwnCursorMoves();
}

TEST_P(TerminalsEndToEnd, BytesFramesBarKeysAndTheEnd) {
    if (GetParam().terminal.refused) {
        Refused();
        return;
    }
    MainMenuTitleAndSave();
    EndsBySignal();
    FunctionKeys();
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalsEndToEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TerminalCase>& info) {
                             return std::string(info.param.name);
                         });

class EscapeWait : public ExampleCopyTest<> {
protected:
    EscapeWait() : ExampleCopyTest("zqe") {}
};

// ESCDELAY sets the ESC wait: with a long one the program holds a lone ESC for longer than the
// default, and the rest of an arrow that comes meanwhile makes it an arrow. The wait is read from
// the timeout the program sleeps with; what a wait of a given length does is the key decoder's,
// tested on its own clock.
TEST_F(EscapeWait, EscdelaySetsTheEscapeWait) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(
        p, {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "ESCDELAY=1000"}, {config.string()}));
    p.Type("\x1b");
    long timeout = -1;
    ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kTimed, &timeout)) << "the ESC held";
    EXPECT_GT(timeout, long(term::KeyDecoder::kDefaultEscapeTimeoutMs) + 1) << "not the default";
    EXPECT_LE(timeout, 1001);
    p.Type("[B");
    EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cell(10, 29).background == 7; }))
        << "the bar moved to the second item";
    p.Type("q");
    EXPECT_TRUE(WIFEXITED(p.WaitForExit()));
}

}  // namespace
}  // namespace zq::testing
