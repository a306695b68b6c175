// zqcust when the world around it goes wrong: input that ends, a terminal that hangs up, files
// that cannot be read, hostile bytes in its error lines, signals ignored at start, a stop and
// every signal that ends it. Each case prints one row of a table: how the program ended, the
// time from the event to its end, the processor time it used, and the terminal's modes after.
// Nothing may be left running, spin a processor, or leave the terminal raw, on the alternate
// screen, without its cursor or without autowrap.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kFailingReads = std::string(ZQ_BINARY_DIR) + "/failing_reads";
// A bare name removes the variable, so the caller's environment cannot choose the files.
const std::vector<std::string> kUtf8 = {"TERM=xterm-256color", "LC_ALL=ja_JP.UTF-8", "ZQCFG",
                                        "ZQHIST"};
// Processor time a program that waits rather than spins stays far below, on any machine. Under
// the sanitizers every start and end costs many times more (their run time's set-up, the leak
// check at exit), and a machine busy with the whole suite at once charges a program with more
// than it uses on its own (1.1-2.8 s seen for runs that take 0.07 s alone).
constexpr double kCpuBound = ZQ_SANITIZED ? 5.0 : 1.0;

std::string SignalName(int sig) {
    if (sig >= SIGRTMIN && sig <= SIGRTMAX) return "SIGRTMIN+" + std::to_string(sig - SIGRTMIN);
    const char* name = sigabbrev_np(sig);
    return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(sig);
}

std::string Describe(int status) {
    if (status == -1) return "STILL RUNNING";
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by " + SignalName(WTERMSIG(status));
    return "status " + std::to_string(status);
}

void Row(const std::string& name, const Ending& e, const std::string& modes) {
    std::printf("| %-48s | %-22s | %6.3f s | %6.3f s CPU | %s\n", name.c_str(),
                Describe(e.status).c_str(), e.seconds, e.cpuSeconds, modes.c_str());
    std::fflush(stdout);
}

void ExpectEndedCheaply(const Ending& e) {
    EXPECT_NE(e.status, -1) << "the program did not end";
    EXPECT_LT(e.cpuSeconds, kCpuBound) << "well under a second of processor time";
}

// The terminal's state after the program: its settings as before, the main screen, the cursor
// shown and autowrap on (the last autowrap switch the program sent turned it on).
std::string ExpectGivenBack(PtyProgram& p, const std::string& sttyBefore) {
    const bool settings = p.Stty() == sttyBefore;
    const size_t off = p.output.rfind("\x1b[?7l"), on = p.output.rfind("\x1b[?7h");
    const bool autowrap = off == std::string::npos || (on != std::string::npos && on > off);
    EXPECT_TRUE(settings) << "the terminal's settings are as they were";
    EXPECT_FALSE(p.screen.altScreen);
    EXPECT_TRUE(p.screen.cursorVisible);
    EXPECT_TRUE(autowrap);
    return std::string(settings ? "settings as before" : "SETTINGS CHANGED") +
           (p.screen.altScreen ? ", ALTERNATE SCREEN" : ", main screen") +
           (p.screen.cursorVisible ? ", cursor shown" : ", CURSOR HIDDEN") +
           (autowrap ? ", autowrap on" : ", AUTOWRAP OFF");
}

// The example configuration's main menu: its interior is white on blue and its bar blue on
// white; the row the bar is on, or -1.
int BarRow(PtyProgram& p) {
    for (int r = 9; r <= 14; ++r)
        if (p.screen.Cell(r, 29).background == 7) return r;
    return -1;
}

class FaultsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::canonical(FreshFolder("zqcust-faults"));  // as the program's own path names it
        config = (dir / "zq.cfg").string();
        fs::copy_file(kExample, config);
        original = ReadFile(config);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A copy of zqcust in `where`, so that the files beside it are the ones there.
    std::string CopyProgram(const fs::path& where) {
        fs::create_directories(where);
        fs::path copy = where / "zqcust";
        fs::copy_file(kProgram, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_all);
        return copy.string();
    }
    // Starts the program in `p` and waits for the main menu.
    void StartToMenu(PtyProgram& p, const std::string& program,
                     const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = kUtf8) {
        p.Start(program, environment, arguments);
        ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text() << p.output;
    }

    fs::path dir;
    std::string config, original;
};

// --- input that ends ---

// With no terminal, keys come from standard input; its end is the end of the input, which
// closes the menu: status 0 at once, no output, nothing written.
TEST_F(FaultsEndToEnd, InputThatEndsWithoutATerminal) {
    struct { const char* name; std::string input, typed; } cases[] = {
        {"no terminal, standard input /dev/null", "/dev/null", ""},
        {"no terminal, a pipe that gives x and closes", "", "x"},
        {"no terminal, a pipe that gives F1 and closes", "", "\x1bOP"},
        {"no terminal, standard input closed", "closed", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare name removes the variable, so the caller's environment cannot choose the files.
        const DetachedRun d = RunWithoutTerminal(kProgram, {"LC_ALL=C.UTF-8", "ZQCFG", "ZQHIST"},
                                                 {config}, c.input, c.typed);
        ExpectEndedCheaply(d.ending);
        EXPECT_EQ(Describe(d.ending.status), "exit 0");
        EXPECT_EQ(d.out, "") << "no screen without a terminal";
        EXPECT_EQ(d.err, "");
        EXPECT_EQ(ReadFile(config), original);
        Row(c.name, d.ending, "no terminal; nothing written");
    }
}

// The terminal closed while the program ignores SIGHUP (nohup), or while it is not the
// controlling terminal (no SIGHUP at all): the hang-up is the end of the input.
TEST_F(FaultsEndToEnd, TerminalThatHangsUp) {
    struct { const char* name; bool nohup, controlling; } cases[] = {
        {"terminal closed under nohup", true, true},
        {"terminal closed that is not the controlling one", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram p(25, 80);
        p.directory = dir.string();  // where nohup puts nohup.out
        p.controlling = c.controlling;
        if (c.nohup) {
            StartToMenu(p, "/usr/bin/nohup", {kProgram, config});
        } else {
            StartToMenu(p, kProgram, {config});
        }
        p.CloseTerminal();
        Ending e = p.WaitForEnding();
        ExpectEndedCheaply(e);
        EXPECT_EQ(Describe(e.status), "exit 0");
        EXPECT_EQ(ReadFile(config), original) << "the files are not touched";
        if (c.nohup) {
            EXPECT_EQ(ReadFile(dir / "nohup.out"), "");
        }
        Row(c.name, e, "terminal gone");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2)
        << "zq.cfg and nohup.out only";
}

// --- files that cannot be read ---

// Loading fails, with the two lines, status 1 and the terminal exactly as it was: a directory
// wherever the name comes from, a pipe without a writer, an endless device, and a read error in
// the middle of the file.
TEST_F(FaultsEndToEnd, ConfigurationThatCannotBeRead) {
    const fs::path folder = dir / "folder";
    fs::create_directories(folder);
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string beside = CopyProgram(dir / "bin");
    fs::create_directories(dir / "bin" / "zq.cfg");
    // Longer than the read buffer, so the second read falls in the middle of the file.
    const std::string big = (dir / "big.cfg").string();
    {
        std::ofstream out(big, std::ios::binary);
        out << original;
        for (int i = 0; i < 300; ++i) out << "# " << std::string(200, 'c') << "\r\n";
        out << "a_pf $07\r\n";
    }
    const std::string directory = ": 開けません: Is a directory";
    const std::string invalid = ": 開けません: Invalid argument";
    struct {
        const char* name;
        std::string program;
        std::vector<std::string> arguments, environment;
        std::string second, third;
    } cases[] = {
        {"a directory named on the command line", kProgram, {folder.string()}, kUtf8,
         "Can't open " + folder.string(), folder.string() + directory},
        {"a directory as ZQCFG", kProgram, {},
         {"TERM=xterm-256color", "LC_ALL=ja_JP.UTF-8", "ZQCFG=" + folder.string()},
         "Can't open " + folder.string(), folder.string() + directory},
        {"a directory as zq.cfg beside the program", beside, {}, kUtf8,
         "Can't open " + (dir / "bin" / "zq.cfg").string(),
         (dir / "bin" / "zq.cfg").string() + directory},
        {"a FIFO as the configuration", kProgram, {fifo}, kUtf8, "Can't open " + fifo,
         fifo + invalid},
        {"/dev/zero as the configuration", kProgram, {"/dev/zero"}, kUtf8,
         "Can't open /dev/zero", "/dev/zero" + invalid},
        {"EIO on the second read of the configuration", kFailingReads, {big},
         {"TERM=xterm-256color", "LC_ALL=ja_JP.UTF-8", "ZQ_FAIL_READ=2"}, "Can't read " + big,
         // The file is read whole before any line is taken: the error is the file's, no line's.
         big + ": 読み込みエラー: Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram p(25, 80);
        const std::string stty = p.Stty();
        p.Start(c.program, c.environment, c.arguments);
        Ending e = p.WaitForEnding();
        ExpectEndedCheaply(e);
        EXPECT_EQ(Describe(e.status), "exit 1");
        EXPECT_EQ(p.output, "config err\r\n" + c.second + "\r\n" + c.third + "\r\n")
            << "nothing else, no screen";
        const bool untouched = p.Stty() == stty && p.screen.propChanges == 0;
        EXPECT_TRUE(untouched);
        Row(c.name, e, untouched ? "untouched: only the three lines" : "TERMINAL CHANGED");
    }
}

// The history is optional: one that cannot be read is skipped, or keeps what was read before a
// read error, and the program runs as ever; nothing waits on a pipe's writer.
TEST_F(FaultsEndToEnd, HistoryThatCannotBeReadIsSkipped) {
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string history = (dir / "ZQHIST.DAT").string();
    {
        std::ofstream out(history, std::ios::binary);
        for (int i = 0; i < 3000; ++i) out << "entry " << i << "\r\n";
    }
    // The configuration takes two reads (its bytes, then its end), so the third is the
    // history's first. (Its 50 lines always come in its first read: a read error after them
    // is never seen, and keeping what came before one is for the unit tests.)
    struct { const char* name; std::string program, zqhist, fail; } cases[] = {
        {"a FIFO as the history", kProgram, fifo, ""},
        {"a directory as the history", kProgram, dir.string(), ""},
        {"/dev/zero as the history", kProgram, "/dev/zero", ""},
        {"EIO on the first read of the history", kFailingReads, history, "ZQ_FAIL_READ=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram p(25, 80);
        const std::string stty = p.Stty();
        std::vector<std::string> environment = {"TERM=xterm-256color", "LC_ALL=ja_JP.UTF-8",
                                                "ZQHIST=" + c.zqhist};
        if (!c.fail.empty()) environment.push_back(c.fail);
        StartToMenu(p, c.program, {config}, environment);
        p.Type("\x1b");
        p.Mark();
        Ending e = p.WaitForEnding();
        ExpectEndedCheaply(e);
        EXPECT_EQ(Describe(e.status), "exit 0");
        Row(std::string(c.name) + ", then ESC", e, ExpectGivenBack(p, stty));
    }
}

// --- hostile bytes on standard output ---

// A configuration line or a file name holding escape sequences: "config err" shows them as
// stand-ins, so the terminal keeps its title and its screen. The line is Shift-JIS, where C2h
// is a katakana and 9Bh a lead byte without its trail; the name is the locale's UTF-8, where
// C2h 9Bh is the C1 control CSI.
TEST_F(FaultsEndToEnd, EscapeSequencesInErrorLinesAreShownNotSent) {
    const std::string hostile = "\x1b]2;owned\x07\x1b[2J\xc2\x9b" "31m";
    const std::string shownLine = "\\x1b]2;owned\\x07\\x1b[2J\xef\xbe\x82\\x9b31m";
    const std::string shown = "\\x1b]2;owned\\x07\\x1b[2J\\xc2\\x9b31m";
    const std::string bad = (dir / "bad.cfg").string();
    std::ofstream(bad, std::ios::binary) << "a_pf $07\r\n" << hostile << " x\r\n";
    const std::string name = (dir / ("n" + hostile)).string();
    struct { const char* name; std::string argument, second, third; } cases[] = {
        {"a configuration line holding escapes", bad, shownLine + " x",
         bad + ":2: 不明なキー \"" + shownLine + "\""},
        {"a file name holding escapes", name, "Can't open " + (dir / ("n" + shown)).string(),
         (dir / ("n" + shown)).string() + ": 開けません: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram p(25, 80);
        const std::string stty = p.Stty();
        p.screen.Feed("what the user had\r\n");
        p.Start(kProgram, kUtf8, {c.argument});
        Ending e = p.WaitForEnding();
        ExpectEndedCheaply(e);
        EXPECT_EQ(Describe(e.status), "exit 1");
        EXPECT_EQ(p.output, "config err\r\n" + c.second + "\r\n" + c.third + "\r\n");
        EXPECT_EQ(p.output.find('\x1b'), std::string::npos);
        EXPECT_EQ(p.screen.RowText(0).substr(0, 17), "what the user had") << "not cleared";
        const bool untouched = p.Stty() == stty && p.screen.propChanges == 0;
        EXPECT_TRUE(untouched) << "no title or mode changed";
        Row(c.name, e, untouched ? "untouched: title and screen kept" : "TERMINAL CHANGED");
    }
}

// --- signals ---

// A signal ignored when the program started (trap '' INT, nohup) stays ignored: the program goes
// on in its own screen, reading keys, and ends as ever.
TEST_F(FaultsEndToEnd, SignalsIgnoredAtStartStayIgnored) {
    for (int sig : {SIGINT, SIGHUP, SIGTERM}) {
        const std::string name = SignalName(sig) + " ignored at start, sent, then ESC";
        SCOPED_TRACE(name);
        PtyProgram p(25, 80);
        const std::string stty = p.Stty();
        p.ignoredSignals = {sig};
        StartToMenu(p, kProgram, {config});
        p.Signal(sig);
        p.Type("\x1b[B");  // read after the signal was delivered: the program is still there
        EXPECT_TRUE(p.WaitFor([&] { return BarRow(p) == 10; }));
        EXPECT_TRUE(p.screen.altScreen);
        EXPECT_NE(p.Stty(), stty) << "still raw";
        p.Type("\x1b");
        p.Mark();
        Ending e = p.WaitForEnding();
        ExpectEndedCheaply(e);
        EXPECT_EQ(Describe(e.status), "exit 0");
        Row(name, e, ExpectGivenBack(p, stty));
    }
}

// SIGTSTP gives the terminal back while the program is stopped; SIGCONT takes it again and
// draws everything anew.
TEST_F(FaultsEndToEnd, StopGivesTheTerminalBackUntilContinued) {
    PtyProgram p(25, 80);
    const std::string stty = p.Stty();
    p.asJob = true;
    StartToMenu(p, kProgram, {config});
    p.Signal(SIGTSTP);
    ASSERT_TRUE(p.WaitForStop()) << "the shell saw it stop";
    EXPECT_TRUE(p.WaitFor([&] { return !p.screen.altScreen; }));
    std::printf("| %-48s | %-22s | %8s | %14s | %s\n", "SIGTSTP: while stopped", "stopped", "-",
                "-", ExpectGivenBack(p, stty).c_str());

    p.output.clear();
    p.Signal(SIGCONT);
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << "drawn again:\n" << p.screen.Text();
    EXPECT_TRUE(p.screen.altScreen);
    EXPECT_FALSE(p.screen.cursorVisible);
    EXPECT_EQ(p.screen.RowText(0).substr(0, 14), "zqcust zqcust ") << "the banner too";
    EXPECT_NE(p.Stty(), stty) << "raw again";
    p.Type("\x1b[B");
    EXPECT_TRUE(p.WaitFor([&] { return BarRow(p) == 10; })) << "keys work again";
    p.Type("\x1b");
    p.Mark();
    Ending e = p.WaitForEnding();
    ExpectEndedCheaply(e);
    EXPECT_EQ(Describe(e.status), "exit 0");
    Row("SIGTSTP, SIGCONT, then ESC", e, ExpectGivenBack(p, stty));
    EXPECT_EQ(ReadFile(config), original);
}

// Ctrl+Z stops the program only where a shell's job control can bring it back: in the session's
// own leader (a process group nobody could continue) and with SIGTSTP ignored at start it does
// nothing, and the next key acts in the program's screen as ever.
TEST_F(FaultsEndToEnd, CtrlZWithoutJobControlDoesNothing) {
    struct {
        const char* name;
        bool asJob;
        std::vector<int> ignored;
    } cases[] = {
        {"Ctrl+Z in the session's leader", false, {}},
        {"Ctrl+Z in a job with SIGTSTP ignored", true, {SIGTSTP}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram p(25, 80);
        const std::string stty = p.Stty();
        p.asJob = c.asJob;
        p.ignoredSignals = c.ignored;
        StartToMenu(p, kProgram, {config});
        p.Type("\x1a\x1b[B");
        EXPECT_TRUE(p.WaitFor([&] { return BarRow(p) == 10; })) << p.screen.Text();
        EXPECT_TRUE(p.screen.altScreen);
        p.Type("\x1b");
        p.Mark();
        Ending e = p.WaitForEnding();
        EXPECT_EQ(Describe(e.status), "exit 0");
        Row(c.name, e, ExpectGivenBack(p, stty));
    }
}

// Every other signal whose default ends the process gives the terminal back first, then ends it
// as it would have: killed by that signal.
TEST_F(FaultsEndToEnd, EndingSignalsGiveTheTerminalBack) {
    for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGTRAP,
                    SIGSYS, SIGPIPE, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
        const std::string name = SignalName(sig);
        SCOPED_TRACE(name);
        PtyProgram p(25, 80);
        const std::string stty = p.Stty();
        StartToMenu(p, kProgram, {config});
        p.Signal(sig);
        Ending e = p.WaitForEnding();
        ExpectEndedCheaply(e);
        ASSERT_TRUE(WIFSIGNALED(e.status)) << Describe(e.status);
        EXPECT_EQ(WTERMSIG(e.status), sig);
        Row(name, e, ExpectGivenBack(p, stty));
        EXPECT_EQ(ReadFile(config), original);
    }
}

// --- long paths ---

// A program kept where its directory's name alone is longer than the short names DOS had room
// for still finds zq.cfg beside it, up to the longest path Linux opens.
TEST_F(FaultsEndToEnd, ProgramInALongDirectory) {
    for (size_t length : {size_t(130), size_t(4000)}) {
        fs::path where = dir;
        while (where.string().size() < length) {
            size_t part = std::min<size_t>(200, length - where.string().size());
            where /= std::string(part < 2 ? 2 : part - 1, 'd');
        }
        const std::string name = "program directory of " +
                                 std::to_string(where.string().size()) + " characters, ESC";
        SCOPED_TRACE(name);
        const std::string program = CopyProgram(where);
        fs::copy_file(config, where / "zq.cfg");
        PtyProgram p(25, 80);
        const std::string stty = p.Stty();
        StartToMenu(p, program, {});
        EXPECT_EQ(p.screen.Cell(8, 28).background, 4) << "the colours of that zq.cfg";
        p.Type("\x1b");
        p.Mark();
        Ending e = p.WaitForEnding();
        ExpectEndedCheaply(e);
        EXPECT_EQ(Describe(e.status), "exit 0");
        Row(name, e, ExpectGivenBack(p, stty));
    }
}

}  // namespace
}  // namespace zq::testing
