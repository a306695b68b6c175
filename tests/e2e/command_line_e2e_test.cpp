// The scripted commands --check, --list, --get and --set, run as a script runs them: the built
// program in a session of its own with no terminal, standard input, output and error all
// pipes, TERM unset (or dumb). One table of cases on the bundled example and on hand-made
// files, each checking standard output, standard error, the exit status and the file's bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

// LOCPATH makes glibc look for locales in this folder of the build tree. It is defined ahead of
// kEucJp and kShiftJis because those are built from it at start-up, and objects of one source file
// are initialised in the order they stand.
const std::string kLocales = std::string(ZQ_BINARY_DIR) + "/locales";

// A program that ends by a signal, a hang that is killed included, leaves status at -1, which no
// case expects.
struct Outcome {
    std::string out, err;
    int status = -1;
};

// zqcust in `dir` with exactly the environment given (no TERM unless given), without a
// controlling terminal, its standard input a pipe that gives nothing and closes.
Outcome RunScripted(const fs::path& dir, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execve(kProgram.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    close(in[1]);
    close(out[1]);
    close(err[1]);
    Outcome r;
    int fds[2] = {out[0], err[0]};
    std::string* texts[2] = {&r.out, &r.err};
    // A hang stops the reading and fails the case below.
    while ((fds[0] >= 0 || fds[1] >= 0) && ReadPipes(fds, texts, PtyProgram::kWaitMs)) {
    }
    for (int fd : fds)
        if (fd >= 0) close(fd);
    kill(pid, SIGKILL);  // only if it hung: a finished program is no longer there to kill
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const std::vector<std::string> kUtf8 = {"LC_ALL=ja_JP.UTF-8"};
const std::vector<std::string> kUtf8Dumb = {"LC_ALL=ja_JP.UTF-8", "TERM=dumb"};
const std::vector<std::string> kPlainC = {"LC_ALL=C"};
const std::vector<std::string> kEucJp = {"LC_ALL=ja_JP.eucJP", "LOCPATH=" + kLocales};
const std::vector<std::string> kShiftJis = {"LC_ALL=ja_JP.SJIS", "LOCPATH=" + kLocales};

// The example's lines as --list prints them in a Shift-JIS locale: its own bytes, without the
// comment and the carriage returns (the example is in the writer's order, entries without the
// tab the writer puts after ';').
std::string ExampleListed() {
    // Relies on each line of the example ending in CR LF, the last one too: `end` is one past the
    // line feed found, and the loop moves on only because there is one.
    const std::string in = ReadFile(kExample);
    std::string out;
    for (size_t start = 0; start < in.size();) {
        const size_t end = in.find('\n', start) + 1;
        std::string line = in.substr(start, end - start);
        start = end;
        if (line[0] == '#') continue;
        // Takes out the CR, the last byte but one: "a_pf\t$07\r\n" has 10 bytes, so the byte at 8
        // goes and the line feed stays.
        line.erase(line.size() - 2, 1);
        out += line;
    }
    return out;
}

// Two keys only, so that the --set cases can show both a key already in the file and one that has
// to be added after the last line.
const char kSmall[] = "ZQSHUTTIME\t60\r\na_pf\t$07\r\n";
// A hand-kept file: comments, a blank line, a key twice (the last counts), keys in no order.
const char kCommented[] =
    "# my filer\r\n"
    "\r\n"
    "a_gl\t$1e\r\n"
    "# the editor I use\r\n"
    "ZQEDITOR\tC:\\BIN\\VI.EXE\r\n"
    "[F01]\tCopy;copy %f\r\n"
    "a_pf\t$07\r\n"
    "[F01]\tCopy;copy %f %d\r\n"
    "ZQSHUTTIME 60\r\n";

// "" as the file: none is made. "dir" and "fifo": the file is a directory or a FIFO.
struct Case {
    const char* what;
    // "example" stands for the bytes of the bundled example; RunCases puts them in before it calls
    // Make.
    std::string file;  // the bytes of cfg before the run
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string out, err;
    int status;
    // Compared only when the case starts with a regular file. For "", "dir" and "fifo" RunCases
    // checks instead that the path is still absent, a directory or a FIFO.
    std::string after;  // the bytes of cfg after the run; "=" for unchanged
};

// A failed ASSERT leaves Make only, not the calling test; RunCases then goes on and its own checks
// fail. Files are written in binary so that the CR LF pairs reach the disk as spelled.
void Make(const fs::path& cfg, const std::string& file) {
    if (file == "dir") {
        fs::create_directory(cfg);
    } else if (file == "fifo") {
        ASSERT_EQ(mkfifo(cfg.c_str(), 0600), 0);
    } else if (!file.empty()) {
        std::ofstream(cfg, std::ios::binary) << file;
    }
}

// Each case gets a fresh folder and is checked with EXPECT, so one failing case does not hide
// those after it; the trace puts the case's name into each failure message.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = FreshFolder("zqcust-scripted");
        const fs::path cfg = dir / "cfg";
        // Kept in a variable of its own because "=" in `after` means these bytes, with "example"
        // already replaced.
        const std::string file = c.file == "example" ? ReadFile(kExample) : c.file;
        Make(cfg, file);
        const Outcome r = RunScripted(dir, c.arguments, c.environment);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
        // A save that put a regular file in place of the directory or FIFO would show here.
        if (file == "dir") {
            EXPECT_TRUE(fs::is_directory(cfg));
        } else if (file == "fifo") {
            EXPECT_TRUE(fs::is_fifo(cfg));
        } else if (file.empty()) {
            EXPECT_FALSE(fs::exists(cfg)) << "no file is made";
        } else {
            EXPECT_EQ(ReadFile(cfg), c.after == "=" ? file : c.after);
        }
        fs::remove_all(dir);
    }
}

// Eleven kanji (nichi, the sun), in UTF-8 and in the file's Shift-JIS.
const std::string kElevenKanji = [] {
    std::string s;
    for (int i = 0; i < 11; ++i) s += "\xe6\x97\xa5";
    return s;
}();
const std::string kElevenKanjiLabel = [] {
    std::string s = "[F01] ";
    for (int i = 0; i < 11; ++i) s += "\x93\xfa";
    return s + ";copy\r\n";
}();
const std::string kSmallLabel = "[F01] Copy;copy\r\n";

TEST(ScriptedCommands, CheckListAndGetReadTheFileAsStartUpDoes) {
    const std::string noKey = "zqcust: [F11]: the file format has no such key\n";
    RunCases({
        {"check: a file that loads", "example", {"--check", "cfg"}, kUtf8, "", "", 0, "="},
        // A key twice is no fault: it is named at the line that counts, in the file's order.
        {"check: repeated keys", std::string(kCommented) + "a_gl $1f\r\n\\[ESC] a\r\n\\[ESC] b\r\n",
         {"/LE", "--check", "cfg"}, kUtf8, "",
         "cfg:8: [F01]: appears 2 times; this line counts\n"
         "cfg:10: a_gl: appears 2 times; this line counts\n"
         "cfg:12: \\[ESC]: appears 2 times; this line counts\n", 0, "="},
        {"check: a repeated key, in Japanese", kCommented, {"--check", "cfg"}, kUtf8, "",
         "cfg:8: [F01]: 2 回あります。この行が有効です\n", 0, "="},
        {"check with TERM=dumb", "example", {"--check", "cfg"}, kUtf8Dumb, "", "", 0, "="},
        {"check: a line that does not load", "a_pf $07\r\n[F01] Copy\r\n", {"--check", "cfg"},
         kUtf8, "", "config err\n[F01] Copy\n" "cfg:2: ラベルとコマンドの間に ; がありません\n", 1,
         "="},
        // A label of 11 double-byte characters is 22 bytes, over the 20 the file takes; said
        // so in bytes, with the count found.
        {"check: a label over its bytes, in English", kElevenKanjiLabel, {"/LE", "--check", "cfg"},
         kUtf8, "", "config err\n[F01] " + kElevenKanji + ";copy\n"
         "cfg:1: a label of 22 bytes, over 20 bytes\n", 1, "="},
        {"check: a label over its bytes, in Japanese", kElevenKanjiLabel, {"--check", "cfg"},
         kUtf8, "", "config err\n[F01] " + kElevenKanji + ";copy\n"
         "cfg:1: 22 バイトのラベル (20 バイトまで)\n", 1, "="},
        {"set: a label over its bytes, in Japanese", kSmallLabel,
         {"--set", "[F01]=" + kElevenKanji + ";copy", "cfg"}, kUtf8, "",
         "zqcust: [F01]: 長すぎます: 22 バイト (20 バイトまで)\nzqcust: 何も書き込みませんでした\n",
         2, "="},
        {"check: a missing file", "", {"--check", "cfg"}, kUtf8, "",
         "config err\nCan't open cfg\n" "cfg: 開けません: No such file or directory\n", 1, ""},
        {"check: a directory", "dir", {"--check", "cfg"}, kUtf8, "",
         "config err\nCan't open cfg\n" "cfg: 開けません: Is a directory\n", 1, ""},
        {"check: a FIFO, never waited on", "fifo", {"--check", "cfg"}, kUtf8,
         "", "config err\nCan't open cfg\n" "cfg: 開けません: Invalid argument\n", 1, ""},
        {"list: the example's own lines", "example", {"--list", "cfg"}, kShiftJis,
         ExampleListed(), "", 0, "="},
        {"list: a key twice, the last one counts; the writer's order", kCommented,
         {"--list", "cfg"}, kPlainC,
         "ZQEDITOR\tC:\\BIN\\VI.EXE\nZQSHUTTIME\t60\n[F01]\tCopy;copy %f %d\n"
         "o_wc\t0\no_ys\t0\no_sp\t0\no_ss\t0\no_qm\t0\n"
         "a_pf\t$07\na_gl\t$1e\na_gm\t$00\na_ms\t$00\na_bm\t$00\na_be\t$00\na_ke\t$00\n"
         "a_bp\t$00\na_kp\t$00\na_fm\t$00\na_tr\t$00\na_dn\t$00\na_dp\t$00\na_dc\t$00\n"
         "a_fn\t$00\na_fv\t$00\na_fs\t$00\na_fh\t$00\na_fo\t$00\na_fd\t$00\na_ca\t$00\n"
         "a_cs\t$00\n",
         "", 0, "="},
        {"list: a missing file", "", {"--list", "cfg"}, kUtf8, "",
         "config err\nCan't open cfg\n" "cfg: 開けません: No such file or directory\n", 1, ""},
        {"get: a Japanese title in UTF-8", "example", {"--get", "m_menu[1]", "cfg"}, kUtf8,
         "アーカイブ作成;lha a ?s(アーカイブ名) *.*\n", "", 0, "="},
        {"get: the same title in EUC-JP", "example", {"--get", "m_menu[3]", "cfg"}, kEucJp,
         "\xc6\xfc\xc9\xd5\xa4\xc8\xbb\xfe\xb9\xef;date\n", "", 0, "="},
        {"get: the time", "example", {"--get", "ZQSHUTTIME", "cfg"}, kUtf8, "300\n", "", 0, "="},
        {"get: a colour as the file writes it", "example", {"--get", "a_ca", "cfg"}, kUtf8,
         "$66\n", "", 0, "="},
        {"get: the Shift+ESC command", "example", {"--get", "\\[ESC]", "cfg"}, kUtf8,
         "command.com\n", "", 0, "="},
        {"get: an entry the file leaves out", "example", {"--get", "[F10]", "cfg"}, kUtf8, "\n",
         "", 0, "="},
        {"get: an unknown key, in English on a plain display", "example",
         {"--get", "[F11]", "cfg"}, kPlainC, "", noKey, 2, "="},
        {"get: an unknown key, in English with /LE", "example", {"/LE", "--get", "[F11]", "cfg"},
         kUtf8, "", noKey, 2, "="},
        {"get: an unknown key, in Japanese", "example", {"--get", "[F11]", "cfg"}, kUtf8, "",
         "zqcust: [F11]: ファイルにこのキーはありません\n", 2, "="},
        {"get: keys are the file's, case and all", "example", {"/LE", "--get", "zqfman", "cfg"},
         kUtf8, "", "zqcust: zqfman: the file format has no such key\n", 2, "="},
        {"get: an unknown key before a missing file", "", {"/LE", "--get", "x", "cfg"}, kUtf8,
         "", "zqcust: x: the file format has no such key\n", 2, ""},
        {"get: a missing file", "", {"--get", "a_pf", "cfg"}, kUtf8,
         "", "config err\nCan't open cfg\n" "cfg: 開けません: No such file or directory\n", 1, ""},
        {"get: a Japanese value the C locale cannot show", "example",
         {"--get", "m_menu[1]", "cfg"}, kPlainC, "",
         "zqcust: m_menu[1]: holds a character the locale's codeset cannot show\n", 2, "="},
        // Printed as a stand-in, it would be no value --set takes back: it is refused, never sent.
        {"get: a control character is refused", "ZQFMAN\ta\x1b]2;x\x07\r\n",
         {"--get", "ZQFMAN", "cfg"}, kUtf8, "", "zqcust: ZQFMAN: 制御文字が入っています\n", 2, "="},
        {"list: a control character leaves its key out", "ZQFMAN\tok\r\n[F01]\tC\x01;x\x7fy\r\n",
         {"/LE", "--list", "cfg"}, kUtf8, "ZQFMAN\tok\nZQSHUTTIME\t60\n"
         "o_wc\t0\no_ys\t0\no_sp\t0\no_ss\t0\no_qm\t0\n"
         "a_pf\t$00\na_gl\t$00\na_gm\t$00\na_ms\t$00\na_bm\t$00\na_be\t$00\na_ke\t$00\n"
         "a_bp\t$00\na_kp\t$00\na_fm\t$00\na_tr\t$00\na_dn\t$00\na_dp\t$00\na_dc\t$00\n"
         "a_fn\t$00\na_fv\t$00\na_fs\t$00\na_fh\t$00\na_fo\t$00\na_fd\t$00\na_ca\t$00\n"
         "a_cs\t$00\n",
         "zqcust: [F01]: holds a control character\n", 2, "="},
        // What the bash completion offers after --set; no file is read, not even a missing one.
        {"keys: every key of the format, in the writer's order", "", {"--keys"}, kUtf8,
         [] {
             std::string keys = "ZQFMAN\nZQEDITOR\nZQSHUTTER\nZQSHUTTIME\n\\[ESC]\n";
             for (int i = 0; i < 10; ++i) keys += "m_menu[" + std::to_string(i) + "]\n";
             for (const char* shift : {"", "\\"})
                 for (const char* n : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"})
                     keys += std::string(shift) + "[F" + n + "]\n";
             for (const char* k : {"o_wc", "o_ys", "o_sp", "o_ss", "o_qm", "a_pf", "a_gl", "a_gm",
                                   "a_ms", "a_bm", "a_be", "a_ke", "a_bp", "a_kp", "a_fm", "a_tr",
                                   "a_dn", "a_dp", "a_dc", "a_fn", "a_fv", "a_fs", "a_fh", "a_fo",
                                   "a_fd", "a_ca", "a_cs"})
                 keys += std::string(k) + "\n";
             return keys;
         }(),
         "", 0, ""},
        {"keys: no operand", "", {"/LE", "--keys", "cfg"}, kUtf8, "",
         "zqcust: wrong arguments; see zqcust --help\n", 2, ""},
    });
}

TEST(ScriptedCommands, TheFileIsChosenAsStartUpChoosesIt) {
    const fs::path dir = FreshFolder("zqcust-scripted-choice");
    std::ofstream(dir / "env.cfg", std::ios::binary) << "a_pf\t$01\r\n";
    std::ofstream(dir / "arg.cfg", std::ios::binary) << "a_pf\t$02\r\n";
    std::vector<std::string> withZqcfg = kUtf8;
    withZqcfg.push_back("ZQCFG=env.cfg");
    EXPECT_EQ(RunScripted(dir, {"--get", "a_pf"}, withZqcfg).out, "$01\n");
    EXPECT_EQ(RunScripted(dir, {"--get", "a_pf", "arg.cfg"}, withZqcfg).out, "$02\n");
    // The key follows --get; the file may stand before it.
    EXPECT_EQ(RunScripted(dir, {"arg.cfg", "--get", "a_pf"}, withZqcfg).out, "$02\n");
    const Outcome beside = RunScripted(dir, {"--check"}, kUtf8);
    EXPECT_EQ(beside.out, "");
    EXPECT_EQ(beside.err.rfind("config err\nCan't open " ZQ_BINARY_DIR "/zq.cfg\n", 0), 0u);
    EXPECT_EQ(beside.status, 1);
    fs::remove_all(dir);
}

TEST(ScriptedCommands, SetChecksEveryValueThenSavesThemAllOrNothing) {
    const std::string nothing = "zqcust: nothing was written\n";
    RunCases({
        {"a Japanese label from UTF-8", kSmall, {"--set", "m_menu[4]=日本語;echo %f", "cfg"},
         kUtf8, "", "", 0,
         // The file's own lines kept, the new entry after the nearest key before it.
         "ZQSHUTTIME\t60\r\nm_menu[4]\t\x93\xfa\x96{\x8c\xea;\techo %f\r\na_pf\t$07\r\n"},
        {"three keys at once", "a_pf\t$07\r\n", {"--set", "ZQSHUTTIME=5", "o_wc=1",
         "[F01]=Go;  go %f", "cfg"}, kUtf8, "", "", 0,
         // None before them that the file has: before the nearest after them.
         "ZQSHUTTIME\t5\r\n[F01]\tGo;\tgo %f\r\no_wc\t1\r\na_pf\t$07\r\n"},
        {"an LF-only file keeps LF, new keys beside their group",
         "[F05]\tA;a\n# x\n[F07]\tB;b\nm_menu[3]\tM;m\na_pf\t$07\n",
         {"--set", "[F06]=C;c", "[F05]=X;x", "m_menu[4]=N;n", "cfg"}, kUtf8, "", "", 0,
         "[F05]\tX;\tx\n[F06]\tC;\tc\n# x\n[F07]\tB;b\nm_menu[3]\tM;m\nm_menu[4]\tN;\tn\n"
         "a_pf\t$07\n"},
        // A lone CR ends no line: the whole file is one comment line, without a line end.
        {"a CR-only file is one line", "# cr only\ra_pf\t$07\r", {"--set", "a_pf=$1f", "cfg"},
         kUtf8, "", "", 0, "# cr only\ra_pf\t$07\r\r\na_pf\t$1f\r\n"},
        {"one invalid value among valid ones", kSmall,
         {"/LE", "--set", "ZQSHUTTIME=5", "o_wc=on", "a_pf=7", "cfg"}, kUtf8, "",
         "zqcust: o_wc: not a number from -32768 to 32767\n" + nothing, 2, "="},
        {"every fault named, in Japanese", kSmall, {"--set", "a_pf=65536", "ZQSHUTTIME=0", "cfg"},
         kUtf8, "",
         "zqcust: a_pf: 色ではありません ($x か $xy の16進, または 0-65535)\n"
         "zqcust: ZQSHUTTIME: 1 から 2147483647 までの数ではありません\n"
         "zqcust: 何も書き込みませんでした\n", 2, "="},
        {"the refusals of the pages", kSmall,
         {"/LE", "--set", "m_menu[0]=a;b", "[F02]=Copy", "ZQFMAN=   ", "\\[ESC]= ",
          "[F03]=123456789012345678901;x", "[F01]=;dir", "ZQSHUTTIME=1x", "a_gl=$123", "cfg"},
         kUtf8, "",
         "zqcust: [F02]: an entry is label;command, or empty\n"
         "zqcust: ZQFMAN: only blanks, which the file cannot hold\n"
         "zqcust: \\[ESC]: only blanks, which the file cannot hold\n"
         "zqcust: [F03]: too long: 21 bytes, over 20 bytes\n"
         "zqcust: [F01]: a command needs a label or title\n"
         "zqcust: ZQSHUTTIME: not a number from 1 to 2147483647\n"
         "zqcust: a_gl: no colour: $x or $xy in hex, or 0-65535\n" + nothing, 2, "="},
        {"an unknown key", kSmall, {"/LE", "--set", "a_pf=1", "a_zz=1", "cfg"}, kUtf8, "",
         "zqcust: a_zz: the file format has no such key\n" + nothing, 2, "="},
        // The C1 CSI in UTF-8 (C2 9B) would start a terminal's control sequence.
        {"a C1 control in a key shows as stand-ins", kSmall,
         {"/LE", "--set", "\xc2\x9b" "2J=1", "a\x1b[1m=2", "cfg"}, kUtf8, "",
         "zqcust: \\xc2\\x9b2J: the file format has no such key\n"
         "zqcust: a\\x1b[1m: the file format has no such key\n" + nothing, 2, "="},
        {"a value Shift-JIS cannot hold", kSmall, {"/LE", "--set", "ZQFMAN=caf\xc3\xa9", "cfg"},
         kUtf8, "",
         "zqcust: ZQFMAN: holds a character Shift-JIS cannot hold, or bytes that are no text "
         "in the locale's codeset\n" + nothing, 2, "="},
        {"a line feed in a value", kSmall, {"/LE", "--set", "ZQFMAN=a\nb", "cfg"}, kUtf8, "",
         "zqcust: ZQFMAN: holds a control character\n" + nothing, 2, "="},
        {"a missing file is not made", "", {"--set", "a_pf=1", "cfg"}, kUtf8,
         "", "config err\nCan't open cfg\n" "cfg: 開けません: No such file or directory\n", 1, ""},
        {"a directory", "dir", {"--set", "a_pf=1", "cfg"}, kUtf8,
         "", "config err\nCan't open cfg\n" "cfg: 開けません: Is a directory\n", 1, ""},
        {"a FIFO", "fifo", {"--set", "a_pf=1", "cfg"}, kUtf8, "",
         "config err\nCan't open cfg\n" "cfg: 開けません: Invalid argument\n", 1, ""},
        {"no setting", kSmall, {"/LE", "--set", "cfg"}, kUtf8, "",
         "zqcust: wrong arguments; see zqcust --help\n", 2, "="},
        {"two files", kSmall, {"/LE", "--set", "a_pf=1", "cfg", "cfg"}, kUtf8, "",
         "zqcust: wrong arguments; see zqcust --help\n", 2, "="},
        {"two commands", kSmall, {"/LE", "--get", "a_pf", "--set", "a_pf=1", "cfg"}, kUtf8, "",
         "zqcust: wrong arguments; see zqcust --help\n", 2, "="},
    });
}

// A colour goes in in either of the file's forms and comes out as the file writes it.
TEST(ScriptedCommands, AColourInBothFormsReadsBackAsTheFileWritesIt) {
    const fs::path dir = FreshFolder("zqcust-scripted-colour");
    // Values up to FFh come back as two lower-case hex digits: 31 is 1 * 16 + 15, so $1f, and $7
    // gains a zero. 255 is the last in hex; 300 stays decimal.
    struct { const char* set; const char* shown; } cases[] = {
        {"$1f", "$1f"}, {"$1F", "$1f"}, {"31", "$1f"}, {"$7", "$07"}, {"0", "$00"}, {"255", "$ff"},
        {"300", "300"}, {"65535", "65535"},  // words above FFh, in decimal as the file keeps them
    };
    for (const auto& c : cases) {
        // The file has the key, so that every value, the default too, is written in its line.
        std::ofstream(dir / "cfg", std::ios::binary) << kSmall << "a_fm\t$12\r\n";
        const Outcome set = RunScripted(dir, {"--set", std::string("a_fm=") + c.set, "cfg"}, kUtf8);
        EXPECT_EQ(set.status, 0) << c.set << set.err;
        // The tab before and the CR LF after make the search match the whole value, so a longer
        // number beginning with the same digits does not pass.
        EXPECT_NE(ReadFile(dir / "cfg").find(std::string("a_fm\t") + c.shown + "\r\n"),
                  std::string::npos)
            << c.set;
        EXPECT_EQ(RunScripted(dir, {"--get", "a_fm", "cfg"}, kUtf8).out, c.shown + std::string("\n"));
    }
    fs::remove_all(dir);
}

// What --set stores, --get gives back, in each codeset the locale may have.
TEST(ScriptedCommands, AJapaneseLabelSetAndReadBackInEveryJapaneseCodeset) {
    const fs::path dir = FreshFolder("zqcust-scripted-japanese");
    // One label in three encodings. Half-width ｶ is the single byte B6h in Shift-JIS, but 8Eh B6h
    // in EUC-JP. The 46h is written as an escape because a plain 'F' after \x83 would be taken as
    // a further hex digit; 'V' is none and can stand as it is.
    struct { const std::vector<std::string>& locale; std::string label; } cases[] = {
        {kUtf8, "シェル ｶﾅ"},
        {kEucJp, "\xa5\xb7\xa5\xa7\xa5\xeb \x8e\xb6\x8e\xc5"},
        {kShiftJis, "\x83V\x83\x46\x83\x8b \xb6\xc5"},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the program starts. Opening it also empties the file, and each locale begins from
        // the same content.
        std::ofstream(dir / "cfg", std::ios::binary) << kSmall;
        const std::string value = c.label + ";command.com";
        EXPECT_EQ(RunScripted(dir, {"--set", "\\[F01]=" + value, "cfg"}, c.locale).status, 0);
        // The file is Shift-JIS whatever the locale, so the same bytes are expected for all three.
        // The tab after ';' belongs to the file alone: --get gives the value back without it.
        EXPECT_NE(ReadFile(dir / "cfg").find("\\[F01]\t\x83V\x83\x46\x83\x8b \xb6\xc5;\tcommand.com\r\n"),
                  std::string::npos)
            << c.locale[0];
        EXPECT_EQ(RunScripted(dir, {"--get", "\\[F01]", "cfg"}, c.locale).out, value + "\n");
    }
    fs::remove_all(dir);
}

// The extremes each part of the reader takes: texts at their limits with inner and trailing
// blanks, tabs and Shift-JIS; entries with a label of 20 bytes or 10 kanji, a command of 79, a
// ';' in a command and no label at all; times and switches beyond 16 bits, below 1 and at the
// ends of their ranges; colours in decimal, one digit, three digits and none; a key twice;
// comments and a last line without its line end.
std::string ExtremesFile() {
    std::string kanji;
    for (int i = 0; i < 63; ++i) kanji += "\x93\xfa";
    const std::string label20(20, 'l'), command79(79, 'c');
    return "# extremes\r\n"
           "ZQFMAN\t" + std::string(120, 'p') + " \t x  \r\n"
           "ZQEDITOR " + kanji + "e\r\n"
           "ZQSHUTTER\t" + std::string(127, 's') + "\r\n"
           "ZQSHUTTIME\t2147483647\r\n"
           "\\[ESC]\t" + std::string(19, 'e') + " \r\n"
           "m_menu[0]\t" + label20 + ";" + command79 + "\r\n"
           "m_menu[1]\t\x93\xfa\x93\xfa\x93\xfa\x93\xfa\x93\xfa\x93\xfa\x93\xfa\x93\xfa\x93\xfa\x93\xfa;x\r\n"
           "m_menu[2]\ta\tb ;  c;d;e \r\n"
           "[F01]\t;dir\r\n"
           "[F02]\tOld;old\r\n"
           "[F02]\tNew;new\r\n"
           "\\[F10]\tx;\r\n"
           "o_wc\t-32768\r\n"
           "o_ys\t32767\r\n"
           "o_sp\t70000\r\n"
           "o_ss\t2 extra\r\n"
           "o_qm\tyes\r\n"
           "a_pf\t65535\r\n"
           "a_gl\t$ff\r\n"
           "a_gm\t$1fe\r\n"
           "a_ms\t$\r\n"
           "a_bm\t$F\r\n"
           "a_be\t300\r\n"
           "# no line end after the last line\r\n"
           "a_cs\t$22";
}

// Whatever --get prints, --set takes back, and the file keeps every byte: over every key of the
// example and of a file of extremes, those the file leaves out too.
TEST(ScriptedCommands, EveryValueGetPrintsSetTakesBackUnchanged) {
    const fs::path dir = FreshFolder("zqcust-scripted-round");
    std::vector<std::string> everyKey = {"ZQFMAN", "ZQEDITOR", "ZQSHUTTER", "ZQSHUTTIME",
                                         "\\[ESC]"};
    for (int i = 0; i < 10; ++i) everyKey.push_back("m_menu[" + std::to_string(i) + "]");
    for (const char* lead : {"[F", "\\[F"})
        for (const char* n : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"})
            everyKey.push_back(lead + std::string(n) + "]");
    for (const char* k : {"o_wc", "o_ys", "o_sp", "o_ss", "o_qm", "a_pf", "a_gl", "a_gm", "a_ms",
                          "a_bm", "a_be", "a_ke", "a_bp", "a_kp", "a_fm", "a_tr", "a_dn", "a_dp",
                          "a_dc", "a_fn", "a_fv", "a_fs", "a_fh", "a_fo", "a_fd", "a_ca", "a_cs"})
        everyKey.push_back(k);
    ASSERT_EQ(everyKey.size(), 62u);
    for (const std::string& file : {ReadFile(kExample), ExtremesFile()}) {
        std::ofstream(dir / "cfg", std::ios::binary) << file;
        for (const std::string& key : everyKey) {
            SCOPED_TRACE(key);
            const Outcome got = RunScripted(dir, {"--get", key, "cfg"}, kUtf8);
            ASSERT_EQ(got.status, 0) << got.err;
            ASSERT_FALSE(got.out.empty());
            const std::string value = got.out.substr(0, got.out.size() - 1);
            const Outcome set = RunScripted(dir, {"--set", key + "=" + value, "cfg"}, kUtf8);
            EXPECT_EQ(set.status, 0) << value << ": " << set.err;
            EXPECT_EQ(ReadFile(dir / "cfg"), file) << value;
            EXPECT_EQ(RunScripted(dir, {"--get", key, "cfg"}, kUtf8).out, got.out);
        }
    }
    // What the extremes read as: the held values, not their low 16 bits.
    for (const auto& [key, shown] : {std::pair{"ZQSHUTTIME", "2147483647"},
                                     std::pair{"[F01]", ""}, std::pair{"[F02]", "New;new"},
                                     std::pair{"o_sp", "4464"}, std::pair{"o_qm", "0"},
                                     std::pair{"a_pf", "65535"}, std::pair{"a_gm", "$01"}})
        EXPECT_EQ(RunScripted(dir, {"--get", key, "cfg"}, kUtf8).out, shown + std::string("\n"))
            << key;
    fs::remove_all(dir);
}

// A time beyond 16 bits in the file reads back as held: --get prints it, --set takes it, and
// the writer writes it so.
TEST(ScriptedCommands, ATimeBeyondSixteenBitsIsPrintedAndWrittenAsHeld) {
    const fs::path dir = FreshFolder("zqcust-scripted-time");
    std::ofstream(dir / "cfg", std::ios::binary) << "ZQSHUTTIME\t40000\r\na_pf\t$07\r\n";
    EXPECT_EQ(RunScripted(dir, {"--get", "ZQSHUTTIME", "cfg"}, kUtf8).out, "40000\n");
    const Outcome set = RunScripted(dir, {"--set", "ZQSHUTTIME=50000", "cfg"}, kUtf8);
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(ReadFile(dir / "cfg"), "ZQSHUTTIME\t50000\r\na_pf\t$07\r\n");
    EXPECT_EQ(RunScripted(dir, {"--get", "ZQSHUTTIME", "cfg"}, kUtf8).out, "50000\n");
    fs::remove_all(dir);
}

// A file just under 1 MiB grows past it with one more entry and still loads; so does a larger
// one: a save never writes a file the program would not read back.
TEST(ScriptedCommands, AFileGrownPastOneMebibyteLoadsAgain) {
    const fs::path dir = FreshFolder("zqcust-scripted-large");
    constexpr size_t kMebibyte = size_t(1) << 20;
    std::string comments;
    while (comments.size() + 200 < kMebibyte) comments += "#" + std::string(97, 'c') + "\r\n";
    // Four bytes short of 1 MiB with the key line of 10 bytes.
    comments += "#" + std::string(kMebibyte - 4 - comments.size() - 10 - 3, 'c') + "\r\n";
    const std::string file = comments + "a_pf\t$07\r\n";
    ASSERT_EQ(file.size(), kMebibyte - 4);
    std::ofstream(dir / "cfg", std::ios::binary) << file;
    const Outcome set = RunScripted(dir, {"--set", "[F09]=L9;c9", "cfg"}, kUtf8);
    EXPECT_EQ(set.status, 0) << set.err;
    const std::string grown = ReadFile(dir / "cfg");
    EXPECT_GT(grown.size(), kMebibyte);
    EXPECT_EQ(grown, comments + "[F09]\tL9;\tc9\r\na_pf\t$07\r\n");
    const Outcome check = RunScripted(dir, {"--check", "cfg"}, kUtf8);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(RunScripted(dir, {"--get", "[F09]", "cfg"}, kUtf8).out, "L9;c9\n");
    // Four times as large: read whole, saved whole.
    std::ofstream(dir / "cfg", std::ios::binary) << comments << comments << comments << comments
                                                 << "a_pf\t$07\r\n";
    EXPECT_EQ(RunScripted(dir, {"--set", "a_pf=$1f", "cfg"}, kUtf8).status, 0);
    EXPECT_EQ(ReadFile(dir / "cfg"), comments + comments + comments + comments + "a_pf\t$1f\r\n");
    fs::remove_all(dir);
}

// /dev/full refuses each write with "no space left". RunScripted always gives the program a pipe
// as standard output, so this test starts it by itself, with standard error going to a file.
TEST(ScriptedCommands, AFullStandardOutputIsAFileError) {
    const fs::path dir = FreshFolder("zqcust-scripted-full");
    std::ofstream(dir / "cfg", std::ios::binary) << kSmall;
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, 1);
        const int errors = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errors, 2);
        if (chdir(dir.c_str()) != 0) _exit(127);
        // The C locale fixes the language of the message compared below, the system's own error
        // text included.
        char* envp[] = {const_cast<char*>("LC_ALL=C"), nullptr};
        char* argv[] = {const_cast<char*>(kProgram.c_str()), const_cast<char*>("--list"),
                        const_cast<char*>("cfg"), nullptr};
        execve(kProgram.c_str(), argv, envp);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The same status as for a file that cannot be read: a listing that was lost must not look
    // like success to a script.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadFile(dir / "err"), "zqcust: standard output: No space left on device\n");
    fs::remove_all(dir);
}

// A set key the file repeats: its earlier line goes, and --set says so; a key it repeats but
// does not set keeps both lines.
TEST(ScriptedCommands, SetTakesOutTheEarlierLinesOfARepeatedKeyAndSaysSo) {
    const fs::path dir = FreshFolder("zqcust-scripted-repeated");
    std::ofstream(dir / "cfg", std::ios::binary) << kCommented << "a_gl $1f\r\n";
    const Outcome r = RunScripted(dir, {"/LE", "--set", "[F01]=Copy;copy %f a:", "cfg"}, kUtf8);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zqcust: [F01]: earlier lines of the repeated key removed: 1\n");
    EXPECT_EQ(ReadFile(dir / "cfg"),
              "# my filer\r\n"
              "\r\n"
              "a_gl\t$1e\r\n"
              "# the editor I use\r\n"
              "ZQEDITOR\tC:\\BIN\\VI.EXE\r\n"
              "a_pf\t$07\r\n"
              "[F01]\tCopy;\tcopy %f a:\r\n"
              "ZQSHUTTIME 60\r\n"
              "a_gl $1f\r\n");
    fs::remove_all(dir);
}

// The expected bytes are kCommented with two values replaced. Comments, the blank line, both [F01]
// lines and the blank in "ZQSHUTTIME 60" stay, though --list would drop or rewrite them: saving
// edits lines in place and does not write the listing out.
TEST(ScriptedCommands, SetOnAHandCommentedFileChangesOnlyTheLinesOfItsKeys) {
    const fs::path dir = FreshFolder("zqcust-scripted-layout");
    std::ofstream(dir / "cfg", std::ios::binary) << kCommented;
    const Outcome r = RunScripted(dir, {"--set", "ZQEDITOR=C:\\BIN\\EMACS.EXE", "a_pf=$1f", "cfg"},
                              kUtf8);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "cfg"),
              "# my filer\r\n"
              "\r\n"
              "a_gl\t$1e\r\n"
              "# the editor I use\r\n"
              "ZQEDITOR\tC:\\BIN\\EMACS.EXE\r\n"
              "[F01]\tCopy;copy %f\r\n"
              "a_pf\t$1f\r\n"
              "[F01]\tCopy;copy %f %d\r\n"
              "ZQSHUTTIME 60\r\n");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zq::testing
