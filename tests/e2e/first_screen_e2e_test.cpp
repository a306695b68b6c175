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

const std::string kDown = "\x1b[B", kUp = "\x1b[A";

// Write calls the program made, from /proc/PID/io, or -1 where they cannot be counted: the
// sanitizers' run time makes some of its own (to a pipe of its own, while it checks memory), and
// a system may not keep the count. The check is then left out, and the test says so.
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
long Writes(pid_t pid, const char* check) {
    if (!kOwnWritesOnly) {
        NotChecked(check, "the sanitizers' run time writes too");
        return -1;
    }
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 6, "syscw:") == 0) return std::stol(line.substr(6));
    NotChecked(check, "the system does not count write calls");
    return -1;
}

bool HasLineGlyphs(const std::string& text) {
    return text.find("┌") != std::string::npos || text.find("│") != std::string::npos;
}

class FirstScreenEndToEnd : public ExampleCopyTest<> {
protected:
    FirstScreenEndToEnd() : ExampleCopyTest("zqcust-first") {}

    // The main menu's bar: the interior row (9-14) whose cells are white.
    static bool BarOn(PtyProgram& p, int row) {
        return p.WaitFor([&] { return p.screen.Cell(row, 29).background == 7; });
    }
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
        const long writes = Writes(p.Pid(), "the first screen is one write");
        if (writes >= 0) {
            EXPECT_EQ(writes, 1) << "the first screen is one write";
        }

        p.Type(kDown);
        ASSERT_TRUE(BarOn(p, 10)) << "keys work before any answer";
        if (a.alone && !a.reply.empty()) {
            const size_t shown = p.output.size();
            const long before = a.wide ? Writes(p.Pid(), "a wide answer redraws once") : -1;
            p.Type(a.reply);
            if (a.wide) {
                ASSERT_TRUE(p.WaitFor([&] { return p.screen.Cell(8, 28).text == "+"; }))
                    << p.screen.Text();
            }
            // A key after the answer: once its bar move shows, the answer has been taken.
            p.Type(kUp);
            ASSERT_TRUE(BarOn(p, 9)) << p.screen.Text();
            if (a.wide) {
                if (before >= 0) {
                    EXPECT_EQ(Writes(p.Pid(), "a wide answer redraws once"), before + 2)
                        << "redrawn once, then the bar";
                }
            } else {
                EXPECT_EQ(p.output.find("\x1b[2J", shown), std::string::npos)
                    << "a narrow answer draws nothing again";
                EXPECT_EQ(p.screen.Cell(8, 28).text, "┌");
            }
            p.Type(kDown);
            ASSERT_TRUE(BarOn(p, 10));
        }
        // Down then Enter opens the option page; in the other order, the user menu.
        p.Type(kDown + (a.alone ? std::string() : a.reply) + "\r");
        ASSERT_TRUE(p.WaitForText(6, "Option")) << p.screen.Text();
        ASSERT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "the page drawn whole";
        const std::string text = p.screen.Text();
        EXPECT_EQ(HasLineGlyphs(text), !a.wide) << text;
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
        QuitFromMenu(p);
    }
}

// While it waits for a key zqcust sleeps in poll with no timeout: on the main menu and in the
// colour picker (whose key loop rewrites its sample on every pass), so nothing but a key or a
// signal wakes it. A continue and a resize do, and the screen is drawn again at once.
TEST_F(FirstScreenEndToEnd, IdleProgramSleepsUntilAKeyOrASignal) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, config));
    // A key after the probe's answer: once the bar has moved, the answer was taken too.
    p.Type(kDown);
    ASSERT_TRUE(BarOn(p, 10));
    EXPECT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "main menu";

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
    EXPECT_TRUE(p.WaitUntilAsleep(Asleep::kForEver)) << "colour picker";
    p.Type("\r");
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.RowText(3).find("0123") == std::string::npos; }));
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    QuitFromMenu(p);
}

}  // namespace
}  // namespace zq::testing
