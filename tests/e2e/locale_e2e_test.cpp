// zqcust as the locale has it: the language of every text of its own follows the messages
// category (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), on the screen and in the scripted messages
// alike, and what it says when something is wrong goes to standard error only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    std::string out, err;
    int status = -1;
};

// `program` in `dir` with exactly `environment`, standard input empty and no terminal at all,
// standard output and error each into a file of its own.
Outcome RunWithoutTerminal(const std::string& program, const fs::path& dir,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int null = open("/dev/null", O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& v : environment) envp.push_back(const_cast<char*>(v.c_str()));
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome r{ReadFile(out), ReadFile(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    fs::remove(out);
    fs::remove(err);
    return r;
}

// The variables of the messages category, all of them given: a bare name removes one from the
// test's own environment for the program on the terminal.
struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    bool japanese;
};

const std::vector<LocaleCase>& LocaleCases() {
    static const std::vector<LocaleCase> cases = {
        {"ja_JP.UTF-8", {"LANGUAGE", "LC_ALL=ja_JP.UTF-8", "LC_MESSAGES", "LANG"}, true},
        {"C.UTF-8", {"LANGUAGE", "LC_ALL=C.UTF-8", "LC_MESSAGES", "LANG"}, false},
        {"en_US.UTF-8", {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=en_US.UTF-8"}, false},
        // LANGUAGE outranks the others; the UTF-8 codeset still shows the Japanese.
        {"LANGUAGE=ja", {"LANGUAGE=ja", "LC_ALL", "LC_MESSAGES", "LANG=en_US.UTF-8"}, true},
        {"LANG=C", {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=C"}, false},
    };
    return cases;
}

// The environment as given, without the bare names: for a program started from nothing.
std::vector<std::string> Exactly(const std::vector<std::string>& environment) {
    std::vector<std::string> set;
    for (const std::string& v : environment)
        if (v.find('=') != std::string::npos) set.push_back(v);
    return set;
}

class LocaleEndToEnd : public ExampleCopyTest<> {
protected:
    LocaleEndToEnd() : ExampleCopyTest("zqcust-locale-e2e") {}

    static std::string CellsText(const PtyProgram& p, int row, int column, int n) {
        std::string text;
        for (int c = column; c < column + n; ++c) text += p.screen.Cell(row, c).text;
        return text;
    }
};

// Each locale: the main menu, the option page and a scripted error in one language.
TEST_F(LocaleEndToEnd, MenuPageAndScriptedErrorInTheLocalesLanguage) {
    for (const LocaleCase& c : LocaleCases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> environment = c.environment;
        environment.push_back("TERM=xterm-256color");
        PtyProgram p(25, 80);
        ASSERT_NO_FATAL_FAILURE(StartToMenu(p, environment, {config.string()}));
        if (c.japanese) {
            EXPECT_EQ(CellsText(p, 9, 29, 22), " F ファンクションキー ") << p.screen.Text();
        } else {
            EXPECT_EQ(CellsText(p, 9, 29, 22), " F Function keys      ") << p.screen.Text();
        }
        p.Type("o");
        ASSERT_TRUE(p.WaitForScreenText("Option")) << p.screen.Text();
        EXPECT_TRUE(p.WaitForScreenText(c.japanese ? "ファイラー" : "Filer          C:\\TOOLS"))
            << p.screen.Text();
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForTextGone("C:\\TOOLS")) << p.screen.Text();
        ASSERT_NO_FATAL_FAILURE(QuitFromMenu(p));

        const Outcome r = RunWithoutTerminal(kProgram, dir, {"--get", "[F11]", "zq.cfg"},
                                             Exactly(c.environment));
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.japanese ? "zqcust: [F11]: ファイルにこのキーはありません\n"
                                    : "zqcust: [F11]: the file format has no such key\n");
        EXPECT_EQ(r.status, 2);
    }
}

}  // namespace
}  // namespace zq::testing
