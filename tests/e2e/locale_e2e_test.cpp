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
Outcome RunInFolder(const std::string& program, const fs::path& dir,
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

        const Outcome r =
            RunInFolder(kProgram, dir, {"--get", "[F11]", "zq.cfg"}, Exactly(c.environment));
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.japanese ? "zqcust: [F11]: ファイルにこのキーはありません\n"
                                    : "zqcust: [F11]: the file format has no such key\n");
        EXPECT_EQ(r.status, 2);
    }
}

// The reader's lines show the failing line in the locale's codeset, as --get shows a value;
// only what the codeset cannot show, and control bytes, are stand-ins.
TEST_F(LocaleEndToEnd, TheFailingLineInTheLocalesCodeset) {
    std::ofstream(dir / "bad.cfg", std::ios::binary) << "a_pf $07\r\n[F01] \x83R\x83s\x81[\x07\r\n";
    const std::string locales = std::string(ZQ_BINARY_DIR) + "/locales";
    struct {
        const char* name;
        std::vector<std::string> environment;
        std::string err;
    } cases[] = {
        {"ja_JP.UTF-8", {"LC_ALL=ja_JP.UTF-8"},
         "config err\n[F01] コピー\\x07\nbad.cfg:2: ラベルとコマンドの間に ; がありません\n"},
        {"ja_JP.eucJP", {"LC_ALL=ja_JP.eucJP", "LOCPATH=" + locales},
         "config err\n[F01] \xa5\xb3\xa5\xd4\xa1\xbc\\x07\nbad.cfg:2: "
         "\xa5\xe9\xa5\xd9\xa5\xeb\xa4\xc8\xa5\xb3\xa5\xde\xa5\xf3\xa5\xc9\xa4\xce\xb4\xd6\xa4\xcb ; "
         "\xa4\xac\xa4\xa2\xa4\xea\xa4\xde\xa4\xbb\xa4\xf3\n"},
        {"C.UTF-8", {"LC_ALL=C.UTF-8"},
         "config err\n[F01] コピー\\x07\nbad.cfg:2: no ';' between the label and the command\n"},
        {"C", {"LC_ALL=C"},
         "config err\n[F01] \\x83\\x52\\x83\\x73\\x81\\x5b\\x07\n"
         "bad.cfg:2: no ';' between the label and the command\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"bad.cfg"}, std::vector<std::string>{"--check", "bad.cfg"}}) {
            const Outcome r = RunInFolder(kProgram, dir, arguments, c.environment);
            EXPECT_EQ(r.out, "") << arguments[0];
            EXPECT_EQ(r.err, c.err) << arguments[0];
            EXPECT_EQ(r.status, 1) << arguments[0];
        }
    }
}

// Standard output carries only what was asked for: no error, of start-up or of a scripted
// command, puts anything there, and each one says something on standard error.
TEST_F(LocaleEndToEnd, StandardOutputStaysEmptyOnEveryError) {
    std::ofstream(dir / "bad.cfg", std::ios::binary) << "a_PF $07\r\n";
    const std::vector<std::string> ja = {"LC_ALL=ja_JP.UTF-8"}, c = {"LC_ALL=C"};
    struct {
        std::vector<std::string> arguments, environment;
        int status;
    } cases[] = {
        {{"bad.cfg"}, ja, 1},
        {{"missing.cfg"}, c, 1},
        {{"--check", "bad.cfg"}, ja, 1},
        {{"--list", "missing.cfg"}, c, 1},
        {{"--get", "a_pf", "bad.cfg"}, ja, 1},
        {{"--get", "nokey", "zq.cfg"}, c, 2},
        {{"--get", "m_menu[1]", "zq.cfg"}, c, 2},  // Japanese, which the C locale cannot show
        {{"--list", "zq.cfg"}, c, 2},              // the same, among values that print
        {{"--get"}, ja, 2},
        {{"--set", "a_gl=$123", "zq.cfg"}, ja, 2},
        {{"--set", "a_pf=1", "missing.cfg"}, c, 1},
        {{"--check", "--list", "zq.cfg"}, ja, 2},
    };
    for (const auto& t : cases) {
        std::string shown = t.environment[0];
        for (const std::string& a : t.arguments) shown += " " + a;
        SCOPED_TRACE(shown);
        const Outcome r = RunInFolder(kProgram, dir, t.arguments, t.environment);
        if (t.arguments[0] != "--list") {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_NE(r.err, "");
        EXPECT_EQ(r.status, t.status) << r.err;
    }
    EXPECT_EQ(ReadFile(config), original) << "nothing was written";
}

// Bytes that are UTF-8 throughout: each lead byte followed by as many continuation bytes as it
// says, so that no Shift-JIS pair passes.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2
                       : (c & 0xF8) == 0xF0 ? 3 : 4;
        if (n == 4 || i + n >= text.size()) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// --help speaks the run's language as every other text does, in the locale's codeset; the
// English switch and a plain display give English.
TEST_F(LocaleEndToEnd, HelpIsInTheRunsLanguage) {
    const std::string locales = std::string(ZQ_BINARY_DIR) + "/locales";
    const std::string english = "Usage: zqcust [/LE] [FILE]\n       zqcust [/LE] --check";
    struct {
        std::vector<std::string> arguments, environment;
        std::string start;
    } cases[] = {
        {{"--help"}, {"LC_ALL=ja_JP.UTF-8"},
         "使い方: zqcust [/LE] [FILE]\n        zqcust [/LE] --check"},
        {{"-h"}, {"LANGUAGE=ja", "LANG=C.UTF-8"}, "使い方: zqcust [/LE] [FILE]\n"},
        {{"--help"}, {"LC_ALL=ja_JP.eucJP", "LOCPATH=" + locales},
         "\xbb\xc8\xa4\xa4\xca\xfd: zqcust [/LE] [FILE]\n"},
        {{"/LE", "--help"}, {"LC_ALL=ja_JP.UTF-8"}, english},
        {{"--help"}, {"LC_ALL=C.UTF-8"}, english},
        {{"--help"}, {"LC_ALL=en_US.UTF-8"}, english},
        {{"--help"}, {"LANGUAGE=ja", "LANG=C"}, english},  // a plain display
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment[0] + " " + c.arguments[0]);
        const Outcome r = RunInFolder(kProgram, dir, c.arguments, c.environment);
        EXPECT_EQ(r.out.substr(0, c.start.size()), c.start);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        if (c.environment[0].find("UTF-8") != std::string::npos) {
            EXPECT_TRUE(IsUtf8(r.out)) << "no byte of the Shift-JIS text comes through raw";
        }
        EXPECT_NE(r.out.find("zq.cfg(5)"), std::string::npos) << "the text runs to its end";
    }
}

// The program installed somewhere with no zq.cfg beside it, started without a file: it says
// that no file was chosen, how to choose one and where to read more (--help), in the locale's
// language; ZQCFG then finds it.
TEST_F(LocaleEndToEnd, TheInstalledProgramWithoutAFileSaysHowToChooseOne) {
    const fs::path bin = dir / "usr" / "bin";
    fs::create_directories(bin);
    fs::copy_file(kProgram, bin / "zqcust");
    const std::string program = (bin / "zqcust").string(), beside = (bin / "zq.cfg").string();
    struct {
        std::vector<std::string> arguments, environment;
        std::string err;
    } cases[] = {
        {{}, {"LC_ALL=C.UTF-8"},
         "config err\nCan't open " + beside + "\n" + beside +
             ": no file was named, ZQCFG is not set and the program's directory has no zq.cfg\n"
             "zqcust: name the file as an argument (zqcust FILE) or in ZQCFG (ZQCFG=FILE "
             "zqcust)\nzqcust: see zqcust --help for the usage, the files and the keys\n"},
        {{"--get", "a_pf"}, {"LANG=ja_JP.UTF-8"},
         "config err\nCan't open " + beside + "\n" + beside +
             ": ファイルの指定も ZQCFG もなく、プログラムのディレクトリに zq.cfg がありません\n"
             "zqcust: ファイルは引数 (zqcust ファイル) か ZQCFG (ZQCFG=ファイル zqcust) "
             "で指定します\nzqcust: 詳しくは zqcust --help を見てください\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = RunInFolder(program, dir, c.arguments, c.environment);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 1);
    }
    const Outcome chosen = RunInFolder(program, dir, {"--get", "a_pf"},
                                       {"LC_ALL=C.UTF-8", "ZQCFG=" + config.string()});
    EXPECT_EQ(chosen.out, "$30\n");
    EXPECT_EQ(chosen.status, 0);
}

}  // namespace
}  // namespace zq::testing
