// The built program run as a user runs it, on configurations it cannot load (nothing on
// standard output, exact standard error, exit status 1) and with --help or --version.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/standard_options.h"

namespace {

struct Outcome {
    std::string out, err;
    int status;
};

// Runs zqcust in `dir` with the arguments and with ZQCFG set to `zqcfg` (unset when null);
// standard input comes from /dev/null, standard output goes to `stdoutPath` when one is given.
Outcome RunProgram(const std::string& dir, std::vector<std::string> args, const char* zqcfg,
                   const char* stdoutPath = nullptr) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {"", "pipe failed", -1};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(stdoutPath ? open(stdoutPath, O_WRONLY) : outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (zqcfg) setenv("ZQCFG", zqcfg, 1);
        else unsetenv("ZQCFG");
        // In English, whatever the test's own locale.
        unsetenv("LANGUAGE");
        setenv("LC_ALL", "C.UTF-8", 1);
        std::string program = ZQ_BINARY_DIR "/zqcust";
        std::vector<char*> argv{program.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    Outcome o{"", "", -1};
    char buf[4096];
    ssize_t n;
    while ((n = read(outPipe[0], buf, sizeof buf)) > 0) o.out.append(buf, size_t(n));
    while ((n = read(errPipe[0], buf, sizeof buf)) > 0) o.err.append(buf, size_t(n));
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

TEST(Program, ConfigurationThatCannotBeLoadedEndsWithItsLinesOnStandardErrorAndStatusOne) {
    char pattern[] = "/tmp/zqcust-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::ofstream(dir + "/bad.cfg", std::ios::binary) << "a_pf $07\r\n[F01] Copy\r\n";
    std::ofstream(dir + "/good.cfg", std::ios::binary) << "a_pf $07\r\n";
    // The reason on standard error names the file, and the line where there is one.
    const std::string missing = ": cannot be opened: No such file or directory\n";
    const std::string noSemicolon = "bad.cfg:2: no ';' between the label and the command\n";
    struct {
        std::vector<std::string> args;
        const char* zqcfg;
        std::string out, err;
    } cases[] = {
        {{"missing.cfg"}, nullptr, "config err\nCan't open missing.cfg\n", "missing.cfg" + missing},
        {{"-l"}, nullptr, "config err\nCan't open -l\n", "-l" + missing},
        {{"/LE", "missing.cfg"}, nullptr, "config err\nCan't open missing.cfg\n",
         "missing.cfg" + missing},
        {{"good.cfg", "bad.cfg"}, nullptr, "config err\n[F01] Copy\n", noSemicolon},
        {{}, "env.cfg", "config err\nCan't open env.cfg\n", "env.cfg" + missing},
        {{}, "", "config err\nCan't open \n", missing},
        {{"arg.cfg"}, "good.cfg", "config err\nCan't open arg.cfg\n", "arg.cfg" + missing},
        {{}, "bad.cfg", "config err\n[F01] Copy\n", noSemicolon},
        // Nothing named either way, and no file beside the program: how to choose one.
        {{}, nullptr, "config err\nCan't open " ZQ_BINARY_DIR "/zq.cfg\n",
         ZQ_BINARY_DIR "/zq.cfg: no file was named, ZQCFG is not set and the program's "
         "directory has no zq.cfg\nzqcust: name the file as an argument (zqcust FILE) or in "
         "ZQCFG (ZQCFG=FILE zqcust)\nzqcust: see zqcust --help for the usage, the files and the "
         "keys\n"},
    };
    for (const auto& c : cases) {
        Outcome o = RunProgram(dir, c.args, c.zqcfg);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.out + c.err);
        EXPECT_EQ(o.status, 1) << c.out;
    }
    std::remove((dir + "/bad.cfg").c_str());
    std::remove((dir + "/good.cfg").c_str());
    rmdir(dir.c_str());
}

// -h, --help and --version anywhere print their text and end at once, before any file is
// looked for; every other argument, -l and -help included, still names the configuration file.
TEST(Program, HelpAndVersionPrintTheirTextAndEndWithStatusZero) {
    const std::string version = std::string("zqcust ") + zq::kZqcustVersion + "\n";
    const std::string usage = zq::StandardOptionText(zq::StandardOption::kHelp, 0);
    struct { std::vector<std::string> args; std::string out; int status; } cases[] = {
        {{"--help"}, usage, 0},
        {{"--version"}, version, 0},
        {{"missing.cfg", "--help"}, usage, 0},
        {{"--version", "--help"}, version, 0},
        {{"/LE", "--version"}, version, 0},
        {{"-h"}, usage, 0},
        {{"missing.cfg", "-h"}, usage, 0},
        {{"--HELP"}, "", 1},
        {{"-help"}, "", 1},
        {{"-H"}, "", 1},
    };
    for (const auto& c : cases) {
        Outcome o = RunProgram("/", c.args, "unused.cfg");
        EXPECT_EQ(o.out, c.out) << c.args[0];
        EXPECT_EQ(o.err.empty(), c.status == 0) << c.args[0] << ": " << o.err;
        if (c.status != 0) {
            EXPECT_EQ(o.err.rfind("config err\nCan't open " + c.args[0] + "\n", 0), 0u);
        }
        EXPECT_EQ(o.status, c.status) << c.args[0];
    }
    EXPECT_NE(std::string(zq::kZqcustVersion), "unknown") << "the build sets the version";
    for (const char* word : {"ZQCFG", "ZQHIST", "ZQHIST.DAT", "zq.cfg", "/LE", "ESC", "Save"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;

    Outcome full = RunProgram("/", {"--help"}, nullptr, "/dev/full");
    EXPECT_EQ(full.status, 1) << "a text that could not be written is no success";
    EXPECT_NE(full.err.find("zqcust"), std::string::npos);
}

}  // namespace
