// Saving a hand-kept configuration through zqcust itself in a pseudo-terminal under libvterm, as
// a user works: one table of cases, each ending in a byte comparison of the file. A save keeps
// the file's own lines and writes the changed keys in; quitting with unsaved changes asks; a
// save says so and leaves the next key to the menu; a file another program changed is not
// overwritten unasked; names are in the locale's codeset; a terminal and a planted link are
// refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDown = "\x1b[B", kRight = "\x1b[C", kLeft = "\x1b[D", kDel = "\x1b[3~";
const std::string kSavePrompt = "セーブファイル名? ([ESC]で中止、F2で変更点)";
const std::string kMacroHeading = "組込みマクロ一覧";
const std::string kQuitTitle = "未セーブの変更";
const std::string kSaved = "セーブしました: ";
const std::string kChanged = "読み込み(セーブ)の後でファイルが変更されています.";

// A configuration kept by hand: comments, a blank line, blanks for the tab, a key given twice,
// a line ended by LF alone. It keeps the colours the menu needs to be seen.
const std::string kHandKept =
    "# zq.cfg, kept by hand\r\n"
    "\r\n"
    "ZQFMAN  C:\\TOOLS\\FILER.EXE\r\n"
    "ZQSHUTTIME\t300\r\n"
    "# the function keys\r\n"
    "[F01]\tOld;old\r\n"
    "[F01]\tCopy;copy %f a:\n"
    "[F02]\tMove;move %f\r\n"
    "a_pf\t$30\r\n"
    "a_bp\t$1f\r\n"
    "a_kp\t$17\r\n"
    "a_ca\t$66\r\n"
    "a_dn\t$70\r\n"
    "a_be\t$4f\r\n"
    "a_ke\t$4f\r\n";

std::string Repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

// `text` with `from` replaced by `to` (`from` must be there).
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// `text` with every line end, CR LF or LF, made `end`.
std::string WithLineEnds(const std::string& text, const std::string& end) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\n' ? end : std::string(1, text[i]);
    }
    return out;
}

// One run of zqcust in a folder of its own, with the steps a user takes.
struct Session {
    fs::path dir, config;
    PtyProgram p{25, 80};

    void Start(const fs::path& file) {
        p.directory = dir.string();
        ASSERT_NO_FATAL_FAILURE(StartToMenu(p, file));
    }
    // Types keys and waits until `text` is on the screen.
    void Then(const std::string& keys, const std::string& text) {
        if (::testing::Test::HasFatalFailure()) return;  // a step failed: the rest would only wait
        p.Type(keys);
        ASSERT_TRUE(p.WaitForScreenText(text)) << "after " << keys << " waiting for " << text
                                               << "\n" << p.screen.Text();
    }
    void Gone(const std::string& keys, const std::string& text) {
        if (::testing::Test::HasFatalFailure()) return;
        p.Type(keys);
        ASSERT_TRUE(p.WaitForTextGone(text)) << "after " << keys << " waiting for " << text
                                             << " to go\n" << p.screen.Text();
    }
    // The colour page: the colour on row `item` (0: the function keys) a step to the right
    // (its background one up), or back to the left.
    void StepColour(int item, const std::string& step = kRight) {
        Then("c", "Color");
        Then(Repeat(kDown, item) + "\r", "012345678 abcdfghi");
        Then(step + "\r", "Color");
        ASSERT_NO_FATAL_FAILURE(Gone("\x1b", "Color"));
        ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    }
    // S and Enter on the offered name, and the confirmation naming the file.
    void Save() {
        Then("s", kSavePrompt);
        Then("\r", kSaved);
    }
    void ExpectEnded() {
        if (::testing::Test::HasFatalFailure()) return;
        const int status = p.WaitForExit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
};

struct Case {
    const char* what;
    std::string loaded;                        // the file's bytes at the start
    std::function<void(Session&)> run;         // what the user does, up to the program's end
    std::function<std::string(const std::string&)> expected;  // the file afterwards
    const char* file = "zq.cfg";
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const auto kUnchanged = [](const std::string& loaded) { return loaded; };

// Recolours the function keys (a_pf $30 to $40), the edit most cases make.
const auto kRecoloured = [](const std::string& loaded) {
    return Replaced(loaded, "a_pf\t$30\r\n", "a_pf\t$40\r\n");
};

const Case kCases[] = {
    {"a save without changes gives the same bytes", kHandKept + "\x1a" "after the end\r\n",
     [](Session& s) {
         s.Save();
         QuitFromMenu(s.p);
     },
     kUnchanged},
    {"one edit changes one line", kHandKept,
     [](Session& s) {
         s.StepColour(0);
         s.Save();
         QuitFromMenu(s.p);
     },
     kRecoloured},
    {"a cleared entry disappears with its earlier lines", kHandKept,
     [](Session& s) {
         s.Then("f", "Function Key");
         s.Then("\r", " [F01] タイトル");
         s.Then(Repeat(kDel, 4) + "\r", kMacroHeading);
         s.Gone("\x1b", kMacroHeading);
         s.Gone("\x1b", "Function Key");
         s.Save();
         QuitFromMenu(s.p);
     },
     [](const std::string& loaded) {
         return Replaced(Replaced(loaded, "[F01]\tOld;old\r\n", ""), "[F01]\tCopy;copy %f a:\n", "");
     }},
    {"a changed value is written in its place, ending as its line did", kHandKept,
     [](Session& s) {
         s.Then("f", "Function Key");
         s.Then("\r", " [F01] タイトル");
         s.Then(kRight + kDel + kDel + "\r", kMacroHeading);
         s.Gone("\x1b", kMacroHeading);
         s.Gone("\x1b", "Function Key");
         s.Save();
         QuitFromMenu(s.p);
     },
     [](const std::string& loaded) {
         return Replaced(Replaced(loaded, "[F01]\tOld;old\r\n", ""), "[F01]\tCopy;copy %f a:\n",
                         "[F01]\tCy;\tcopy %f a:\n");
     }},
    // a_pf moved to the end, the key a_gl goes after.
    {"a new line goes after a last line without a line end, beside its group",
     Replaced(kHandKept, "a_pf\t$30\r\n", "") + "a_pf\t$30",
     [](Session& s) {
         s.StepColour(1);  // a_gl, which the file lacks: 00h to 10h
         s.Save();
         QuitFromMenu(s.p);
     },
     [](const std::string& loaded) { return loaded + "\r\na_gl\t$10\r\n"; }},
    {"a new line goes before an end-of-file byte",
     Replaced(kHandKept, "a_pf\t$30\r\n", "") + "a_pf\t$30\r\n\x1a" "after the end",
     [](Session& s) {
         s.StepColour(1);
         s.Save();
         QuitFromMenu(s.p);
     },
     [](const std::string& loaded) {
         return Replaced(loaded, "\x1a", "a_gl\t$10\r\n\x1a");
     }},
    {"new keys go beside their group: a colour, and [F03] after [F02]", kHandKept,
     [](Session& s) {
         s.StepColour(1);
         s.Then("f", "Function Key");
         s.Then(kDown + kDown + "\r", " [F03] タイトル");
         s.Then("Del\r", kMacroHeading);
         s.Gone("del %f\r", kMacroHeading);
         s.Gone("\x1b", "Function Key");
         s.Save();
         QuitFromMenu(s.p);
     },
     [](const std::string& loaded) {
         return Replaced(Replaced(loaded, "a_pf\t$30\r\n", "a_pf\t$30\r\na_gl\t$10\r\n"),
                         "[F02]\tMove;move %f\r\n",
                         "[F02]\tMove;move %f\r\n[F03]\tDel;\tdel %f\r\n");
     }},
    {"an LF-only file edited in one key and given a new one stays LF-only",
     WithLineEnds(kHandKept, "\n"),
     [](Session& s) {
         s.StepColour(0);
         s.StepColour(1);
         s.Save();
         QuitFromMenu(s.p);
     },
     [](const std::string& loaded) {
         return Replaced(loaded, "a_pf\t$30\n", "a_pf\t$40\na_gl\t$10\n");
     }},
    // A lone CR ends no line: the file is one comment line, and the key it lacks comes after it.
    {"a CR-only file is one line and gets CR LF", WithLineEnds(kHandKept, "\r"),
     [](Session& s) {
         s.StepColour(1);
         s.Save();
         QuitFromMenu(s.p);
     },
     [](const std::string& loaded) { return loaded + "\r\na_gl\t$10\r\n"; }},
    {"quitting with changes asks, and S saves and quits at once", kHandKept,
     [](Session& s) {
         s.StepColour(0);
         s.Then("q", kQuitTitle);
         s.Then("s", kSavePrompt);
         s.p.Type("\r");
         s.ExpectEnded();
     },
     kRecoloured},
    {"quitting with changes asks, and Q quits without saving", kHandKept,
     [](Session& s) {
         s.StepColour(0);
         s.Then("q", kQuitTitle);
         s.p.Type("q");
         s.ExpectEnded();
     },
     kUnchanged},
    {"ESC in the question goes back to the menu, and after a save Q quits at once", kHandKept,
     [](Session& s) {
         s.StepColour(0);
         s.Then("q", kQuitTitle);
         s.Gone("\x1b", kQuitTitle);
         ASSERT_TRUE(s.p.WaitForText(8, "ZQ riva")) << s.p.screen.Text();
         s.Save();
         s.p.Type("q");
         s.ExpectEnded();
     },
     kRecoloured},
    {"without changes, or with an edit undone, Q quits at once", kHandKept,
     [](Session& s) {
         s.StepColour(0);
         s.StepColour(0, kLeft);
         s.p.Type("q");
         s.ExpectEnded();
     },
     kUnchanged},
    {"the save confirmation names the file, and the next key acts in the menu", kHandKept,
     [](Session& s) {
         s.StepColour(0);
         s.Save();
         EXPECT_NE(s.p.screen.RowText(24).find(kSaved + "zq.cfg"), std::string::npos)
             << s.p.screen.Text();
         s.Then("o", "Option");
         EXPECT_EQ(s.p.screen.RowText(24).find(kSaved), std::string::npos)
             << "the banner is back on the last row";
         s.Gone("\x1b", "Option");
         s.p.Type("q");
         s.ExpectEnded();
     },
     kRecoloured},
    {"a file another program changed is not overwritten unasked: C keeps it, O overwrites",
     kHandKept,
     [](Session& s) {
         s.StepColour(0);
         std::ofstream(s.config, std::ios::binary | std::ios::app) << "# theirs\r\n";
         s.Then("s", kSavePrompt);
         s.Then("\r", kChanged);
         s.Gone("c", kChanged);
         EXPECT_EQ(ReadFile(s.config), kHandKept + "# theirs\r\n") << "cancel writes nothing";
         s.Then("s", kSavePrompt);
         s.Then("\r", kChanged);
         s.Then("o", kSaved);
         s.p.Type("q");
         s.ExpectEnded();
     },
     kRecoloured},
    {"a UTF-8 name is offered as it reads and saved in place", kHandKept,
     [](Session& s) {
         s.Then("s", "設定.cfg");
         s.Then("\r", kSaved + "設定.cfg");
         QuitFromMenu(s.p);
         EXPECT_EQ(std::distance(fs::directory_iterator(s.dir), fs::directory_iterator{}), 1)
             << "no file under another name";
     },
     kUnchanged, "設定.cfg"},
    {"a UTF-8 name typed creates the file under that name", kHandKept,
     [](Session& s) {
         s.Then("s", kSavePrompt);
         s.Then(Repeat(kDel, 6) + "新しい.cfg", "新しい.cfg");
         s.Then("\r", kSaved + "新しい.cfg");
         QuitFromMenu(s.p);
         EXPECT_EQ(ReadFile(s.dir / "新しい.cfg"), kHandKept);
     },
     kUnchanged},
    // A device is written as it stands and gives none of it back: that is no change by
    // another program.
    {"saving to /dev/null twice does not ask about a change on disk", "",
     [](Session& s) {
         s.Save();
         s.Save();
         QuitFromMenu(s.p);
     },
     kUnchanged, "/dev/null"},
    {"a terminal is refused and nothing is written to it", kHandKept,
     [](Session& s) {
         s.StepColour(0);
         s.Then("s", kSavePrompt);
         s.Then(Repeat(kDel, 6) + "/dev/tty\r", "端末にはセーブできません.");
         EXPECT_NE(s.p.screen.Text().find("[/dev/tty]"), std::string::npos) << s.p.screen.Text();
         EXPECT_EQ(s.p.output.find("ZQSHUTTIME\t"), std::string::npos)
             << "no byte of the file reached the terminal";
         s.Gone("x", "ERROR");
         s.Then("q", kQuitTitle);
         s.p.Type("q");
         s.ExpectEnded();
     },
     kUnchanged},
};

class SaveLayoutEndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(SaveLayoutEndToEnd, EndsInTheFileBytes) {
    const Case& c = GetParam();
    Session s;
    s.dir = FreshFolder("zql");
    s.config = s.dir / c.file;
    std::ofstream(s.config, std::ios::binary) << c.loaded;
    s.Start(c.file);
    if (!HasFatalFailure()) c.run(s);
    EXPECT_EQ(ReadFile(s.config), c.expected(c.loaded));
    fs::remove_all(s.dir);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.what; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, SaveLayoutEndToEnd, ::testing::ValuesIn(kCases), CaseName);

// Root loads a file in a shared sticky folder; another user swaps it for a link to a file of
// root's. The save asks first (the file changed), and even when told to overwrite does not
// follow the link: the system would not follow it for root there either.
TEST(SaveLinkEndToEnd, ALinkPlantedInAStickyFolderIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    Session s;
    s.dir = FreshFolder("zqk");
    const fs::path shared = s.dir / "shared", victim = s.dir / "victim";
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    s.config = shared / "zq.cfg";
    std::ofstream(s.config, std::ios::binary) << kHandKept;
    std::ofstream(victim, std::ios::binary) << "root's own\n";
    s.Start(s.config);
    ASSERT_FALSE(HasFatalFailure());
    s.StepColour(0);
    fs::remove(s.config);
    fs::create_symlink(victim, s.config);
    ASSERT_EQ(lchown(s.config.c_str(), 12345, 12345), 0);
    s.Then("s", kSavePrompt);
    s.Then("\r", kChanged);
    s.Then("o", "13:Permission denied");
    s.Gone("x", "ERROR");
    EXPECT_EQ(ReadFile(victim), "root's own\n");
    EXPECT_TRUE(fs::is_symlink(s.config));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator{}), 1)
        << "no new file left in the shared folder";
    s.Then("q", kQuitTitle);
    s.p.Type("q");
    s.ExpectEnded();
    fs::remove_all(s.dir);
}

// A name of more than 300 bytes: Enter saves the loaded file itself, under its whole name.
TEST(SaveLongNameEndToEnd, ANameOfMoreThanThreeHundredBytesReachesTheFileWhole) {
    Session s;
    s.dir = FreshFolder("zqn");
    const fs::path deep = s.dir / std::string(200, 'a') / std::string(200, 'b');
    fs::create_directories(deep);
    s.config = deep / "zq.cfg";
    std::ofstream(s.config, std::ios::binary) << kHandKept;
    s.Start(s.config);
    ASSERT_FALSE(HasFatalFailure());
    s.StepColour(0);
    s.Save();
    QuitFromMenu(s.p);
    EXPECT_EQ(ReadFile(s.config), kRecoloured(kHandKept));
    EXPECT_EQ(std::distance(fs::directory_iterator(deep), fs::directory_iterator{}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(deep.parent_path()), fs::directory_iterator{}), 1)
        << "no file under a name cut short";
    fs::remove_all(s.dir);
}

}  // namespace
}  // namespace zq::testing
