// zqcust's start and its idle waits in a pseudo-terminal under libvterm: the first screen comes
// at once and in one write whatever the terminal answers to the line probe, and whenever; keys
// typed before the answer keep their order; a wide answer ends in ASCII lines; an idle program
// does not wake, yet a resize or a continue redraws it at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDown = "\x1b[B";

// A counter from one of the files under /proc/PID ("syscw" in io, "voluntary_ctxt_switches" in
// status), or -1 when the system does not keep it.
long ProcCounter(pid_t pid, const char* file, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    const std::string key = name + ":";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    return -1;
}
// Write calls, where they can be counted: the sanitizers' run time makes some of its own (to a
// pipe of its own, while it checks memory), so the count is exact only without it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnWritesOnly = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnWritesOnly = false;
#else
constexpr bool kOwnWritesOnly = true;
#endif
#else
constexpr bool kOwnWritesOnly = true;
#endif
long Writes(pid_t pid) { return kOwnWritesOnly ? ProcCounter(pid, "io", "syscw") : -1; }
long Sleeps(pid_t pid) { return ProcCounter(pid, "status", "voluntary_ctxt_switches"); }

bool HasLineGlyphs(const std::string& text) {
    return text.find("┌") != std::string::npos || text.find("│") != std::string::npos;
}

class FirstScreenEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder("zqcust-first");
        config = dir / "zq.cfg";
        fs::copy_file(kExample, config);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The main menu's bar: the interior row (9-14) whose cells are white.
    static bool BarOn(PtyProgram& p, int row) {
        return p.WaitFor([&] { return p.screen.Cell(row, 29).background == 7; });
    }

    fs::path dir, config;
};

struct Answer {
    const char* what;
    std::string reply;  // what the terminal answers to the probe, late; empty: never
    bool alone;         // typed by itself, else between two keys in one read
    bool wide;
};

const Answer kAnswers[] = {
    {"narrow, late", "\x1b[2;2R", true, false},
    {"wide, late", "\x1b[2;3R", true, true},
    {"wide, between keys", "\x1b[2;3R", false, true},
    {"never", "", true, false},
};

// The terminal's answers are held back: the whole first screen (banner and menu, entered
// alternate screen included) has arrived, in one write, before anything was answered.
TEST_F(FirstScreenEndToEnd, FirstScreenComesAtOnceWhateverTheProbeGets) {
    for (const Answer& a : kAnswers) {
        SCOPED_TRACE(a.what);
        PtyProgram p(25, 80);
        std::string held;
        p.rewriteReplies = [&](const std::string& reply) {
            held += reply;
            return std::string();
        };
        ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
        EXPECT_TRUE(p.screen.altScreen);
        EXPECT_EQ(p.screen.Cell(8, 28).text, "┌");
        EXPECT_EQ(p.screen.RowText(0).substr(0, 14), "zqcust zqcust ") << "the banner with it";
        EXPECT_NE(held.find("\x1b[2;2R"), std::string::npos) << "the probe was asked";
        const long writes = Writes(p.Pid());
        if (writes >= 0) {
            EXPECT_EQ(writes, 1) << "the first screen is one write";
        }

        p.Type(kDown);
        ASSERT_TRUE(BarOn(p, 10)) << "keys work before any answer";
        if (a.alone && !a.reply.empty()) {
            const size_t shown = p.output.size();
            const long before = Writes(p.Pid());
            p.Type(a.reply);
            if (a.wide) {
                EXPECT_TRUE(p.WaitFor([&] { return p.screen.Cell(8, 28).text == "+"; }))
                    << p.screen.Text();
                p.Pump(200);
                if (before >= 0) {
                    EXPECT_EQ(Writes(p.Pid()), before + 1) << "redrawn once";
                }
            } else {
                p.Pump(300);
                EXPECT_EQ(p.output.size(), shown) << "a narrow answer changes nothing";
            }
        }
        // Down then Enter opens the option page; in the other order, the user menu.
        p.Type(kDown + (a.alone ? std::string() : a.reply) + "\r");
        ASSERT_TRUE(p.WaitForText(6, "Option")) << p.screen.Text();
        p.Pump(100);
        const std::string text = p.screen.Text();
        EXPECT_EQ(HasLineGlyphs(text), !a.wide) << text;
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
        QuitFromMenu(p);
    }
}

// While it waits for a key zqcust sleeps: no wake-up on the main menu nor in the colour picker
// (whose key loop rewrites its sample on every pass). A continue and a resize wake it, and the
// screen is drawn again at once.
TEST_F(FirstScreenEndToEnd, IdleProgramSleepsUntilAKeyOrASignal) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    p.Pump(200);  // the probe's answer taken
    auto expectNoWakeUps = [&](const char* where) {
        const long before = Sleeps(p.Pid());
        if (before < 0) return;
        p.Pump(1000);
        EXPECT_EQ(Sleeps(p.Pid()), before) << where;
    };
    expectNoWakeUps("main menu");

    p.screen.Feed("\x1b[2J");  // forget what was shown: only a redraw brings it back
    p.Signal(SIGCONT);
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << "continued: " << p.screen.Text();

    p.Resize(20, 60);
    p.screen.Feed("\x1b[2J");
    ASSERT_TRUE(p.WaitForText(6, "ZQ riva")) << "resized: " << p.screen.Text();
    p.Resize(25, 80);
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.Cell(24, 79).text != " "; }));

    p.Type("c");
    ASSERT_TRUE(p.WaitForText(0, "Color")) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForText(3, "012345678 abcdfghi")) << p.screen.Text();
    p.Pump(100);
    expectNoWakeUps("colour picker");
    p.Type("\r");
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.RowText(3).find("0123") == std::string::npos; }));
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    QuitFromMenu(p);
}

}  // namespace
}  // namespace zq::testing
