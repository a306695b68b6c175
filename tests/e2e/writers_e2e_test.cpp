// Many writers on one file, with the built program: --set calls at once lose no update, one waits
// for another's lock and says so, the lock goes with a process killed in the middle of its
// save and so does its new file, a name of 255 bytes is saved, planted names in a shared folder
// block nothing, a --set without change leaves the file alone, and a folder whose flush fails
// after the rename is reported as it is, by --set and by the editor. Each ends in the bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "Save file name? ([ESC] cancels, F2 changes)";
const std::string kFaultyFlushes = std::string(ZQ_BINARY_DIR) + "/faulty_flushes";

// A program started without a terminal, its standard output and error pipes read as it runs.
struct Started {
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string outText, errText;
};

// `program` ARGUMENTS in `dir`, with LC_ALL=C.UTF-8, no ZQCFG and `environment` added; `inChild`
// runs in the child just before the program (with its own pid).
Started Start(const std::string& program, const std::vector<std::string>& arguments,
              const fs::path& dir, const std::vector<std::string>& environment = {},
              const std::function<void()>& inChild = {}) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) std::abort();
    Started s;
    s.pid = fork();
    if (s.pid == 0) {
        setsid();
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {null, out[0], out[1], err[0], err[1]}) close(fd);
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("ZQCFG");
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) signal(sig, SIG_DFL);
        if (inChild) inChild();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    s.out = out[0];
    s.err = err[0];
    return s;
}

// Reads what is there within `ms` milliseconds; false once both pipes are closed.
bool ReadSome(Started& s, int ms) {
    if (s.out < 0 && s.err < 0) return false;
    int fds[2] = {s.out, s.err};
    std::string* texts[2] = {&s.outText, &s.errText};
    ReadPipes(fds, texts, ms);
    s.out = fds[0];
    s.err = fds[1];
    return true;
}

// Waits for the program's end (killing it after the usual wait): its wait status.
int Finish(Started& s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PtyProgram::kWaitMs);
    while (ReadSome(s, 50) && std::chrono::steady_clock::now() < deadline) {
    }
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(s.pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (ended == 0) {
        kill(s.pid, SIGKILL);
        waitpid(s.pid, &status, 0);
        ADD_FAILURE() << "the program did not end";
    }
    for (int fd : {s.out, s.err})
        if (fd >= 0) close(fd);
    return status;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Another writer's hold on the writers' lock of `target`: the lock file beside it, made and
// locked as a writer makes it, and given back as one does (removed, then closed).
struct HeldLock {
    fs::path path;
    int fd = -1;
    explicit HeldLock(const fs::path& target)
        : path(target.parent_path() / ("." + target.filename().string() + ".zqlock")),
          fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_EQ(flock(fd, LOCK_EX), 0);
    }
    void Release() {
        if (fd < 0) return;
        unlink(path.c_str());
        close(fd);
        fd = -1;
    }
    ~HeldLock() { Release(); }
};

// The status of a program that exited, or -1.
int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

class WritersEndToEnd : public ExampleCopyTest<> {
protected:
    WritersEndToEnd() : ExampleCopyTest("zqcust-writers") {}

    // `settings` applied one after another to a copy of the example: what any order of them
    // must leave, since each changes one line the example has.
    std::string Sequential(const std::vector<std::string>& settings) {
        const fs::path copy = dir / "sequential.cfg";
        fs::copy_file(kExample, copy, fs::copy_options::overwrite_existing);
        for (const std::string& s : settings) {
            Started p = Start(kProgram, {"--set", s, copy.string()}, dir);
            EXPECT_EQ(ExitStatus(Finish(p)), 0) << s << p.errText;
        }
        const std::string bytes = ReadFile(copy);
        fs::remove(copy);
        return bytes;
    }
    size_t Entries(const fs::path& folder) const {
        return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

// Eight --set calls of different keys started together, round after round, on an ordinary file
// system and on one without flock (the lock file made exclusively instead): every one keeps its
// change, none says anything, and no new file or lock file is left.
TEST_F(WritersEndToEnd, SetsAtOnceLoseNoUpdate) {
    const std::vector<std::string> settings = {
        "a_pf=$11", "ZQSHUTTIME=999", "[F05]=Erase;del %f", "o_wc=1",
        "a_gl=$1f", "a_gm=$2e",       "m_menu[2]=Free;chkdsk $l:", "\\[F02]=Help;more"};
    const std::string expected = Sequential(settings);
    for (const bool flock : {true, false}) {
        SCOPED_TRACE(flock ? "flock" : "no flock");
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(round);
            fs::copy_file(kExample, config, fs::copy_options::overwrite_existing);
            std::vector<Started> writers;
            for (const std::string& s : settings) {
                writers.push_back(flock ? Start(kProgram, {"--set", s, config.string()}, dir)
                                        : Start(kFaultyFlushes, {"--set", s, config.string()},
                                                dir, {"ZQ_NO_FLOCK=1"}));
            }
            for (Started& w : writers) {
                EXPECT_EQ(ExitStatus(Finish(w)), 0) << w.errText;
                EXPECT_EQ(w.errText, "");
            }
            ASSERT_EQ(ReadFile(config), expected);
            EXPECT_EQ(Entries(dir), 1u);
        }
    }
}

// Anyone who may read the file can lock it; that stalls no writer, whose lock is the lock file
// in the folder.
TEST_F(WritersEndToEnd, AReadersLockOnTheFileStallsNoWriter) {
    const int reader = open(config.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(reader, LOCK_EX), 0);
    Started p = Start(kProgram, {"--set", "a_pf=$11", config.string()}, dir);
    EXPECT_EQ(ExitStatus(Finish(p)), 0) << p.errText;
    EXPECT_EQ(p.errText, "");
    EXPECT_EQ(ReadFile(config), Sequential({"a_pf=$11"}));
    close(reader);
}

// /dev/stdin open on a file deleted since leads to no file a path reaches: --set refuses it
// (status 2), and makes nothing (no file named after the link's text).
TEST_F(WritersEndToEnd, ASetOnStandardInputOfADeletedFileIsRefused) {
    const fs::path deleted = dir / "f.cfg";
    fs::copy_file(kExample, deleted);
    const int fd = open(deleted.c_str(), O_RDONLY | O_CLOEXEC);
    fs::remove(deleted);
    Started p = Start(kProgram, {"/LE", "--set", "ZQSHUTTIME=5", "/dev/stdin"}, dir, {},
                      [fd] { dup2(fd, 0); });
    close(fd);
    EXPECT_EQ(ExitStatus(Finish(p)), 2) << p.errText;
    EXPECT_EQ(p.errText, "zqcust: /dev/stdin: is no regular file reachable by its name (deleted, "
                         "or a pipe), so nothing was made or written\n");
    EXPECT_EQ(Entries(dir), 1u) << "only the example's copy";
}

// Another process holds the lock: --set says after a second that it waits, writes nothing while
// it waits, and once the lock is free sets its key on the file as it is then.
TEST_F(WritersEndToEnd, ASetWaitsForTheLockAndSaysSo) {
    HeldLock held(config);
    const auto started = std::chrono::steady_clock::now();
    Started p = Start(kProgram, {"/LE", "--set", "a_pf=$11", config.string()}, dir);
    const std::string waiting =
        "zqcust: " + config.string() + ": another process is writing the file; waiting until it is done\n";
    while (p.errText.size() < waiting.size() && ReadSome(p, 50) &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
    }
    const auto said = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(p.errText, waiting);
    EXPECT_GE(said, std::chrono::milliseconds(900));
    EXPECT_EQ(ReadFile(config), original) << "nothing written while it waits";
    // Meanwhile the holder changes the file, as a writer under the lock would.
    const std::string theirs = Sequential({"ZQSHUTTIME=999"});
    WriteFile(config, theirs);
    held.Release();
    EXPECT_EQ(ExitStatus(Finish(p)), 0) << p.errText;
    EXPECT_EQ(p.errText, waiting);
    EXPECT_EQ(ReadFile(config), Sequential({"ZQSHUTTIME=999", "a_pf=$11"}));
}

// Killed by each ending signal while its new file waits to be put in place (its flush made to
// wait for ever): the process ends by that signal, the old file stays, no new file is left,
// and the lock went with the process, so the next --set goes through at once.
TEST_F(WritersEndToEnd, ASetKilledInItsSaveLeavesTheOldFileAndNoNewOne) {
    const fs::path marker = FreshFolder("zqcust-marker") / "flushing";
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove(marker);
        Started p = Start(kFaultyFlushes, {"--set", "a_pf=$11", config.string()}, dir,
                          {"ZQ_STALL_FSYNC=" + marker.string()});
        for (int i = 0; i < 500 && !fs::exists(marker); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(marker)) << "the save reached its flush";
        EXPECT_EQ(Entries(dir), 3u) << "the new file and the lock file beside the old";
        kill(p.pid, sig);
        const int status = Finish(p);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << ExitStatus(status) << p.errText;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(ReadFile(config), original);
        EXPECT_EQ(Entries(dir), 1u);
    }
    fs::remove_all(marker.parent_path());
    Started next = Start(kProgram, {"--set", "a_pf=$11", config.string()}, dir);
    EXPECT_EQ(ExitStatus(Finish(next)), 0) << next.errText;
    EXPECT_EQ(next.errText, "") << "no wait for a lock of the killed ones";
    EXPECT_EQ(ReadFile(config), Sequential({"a_pf=$11"}));
}

// A name of 255 bytes, the most a name may have, loads and is saved under its own name.
TEST_F(WritersEndToEnd, ANameOfTheLongestLengthIsSaved) {
    const std::string name(255, 'n');
    fs::copy_file(kExample, dir / name);
    Started p = Start(kProgram, {"--set", "a_pf=$11", name}, dir);
    EXPECT_EQ(ExitStatus(Finish(p)), 0) << p.errText;
    EXPECT_EQ(ReadFile(dir / name), Sequential({"a_pf=$11"}));
    EXPECT_EQ(Entries(dir), 2u) << "the long name and zq.cfg";
}

// In a sticky folder everyone may write to, another user has planted files under every name
// a save of this process could have taken when its names followed its process number: the
// save goes through all the same, under a name nobody could foresee, and leaves theirs alone.
TEST_F(WritersEndToEnd, NamesPlantedInASharedFolderBlockNoSave) {
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    fs::copy_file(kExample, shared / "zq.cfg");
    const bool root = geteuid() == 0;
    Started p = Start(kProgram, {"--set", "a_pf=$11", "zq.cfg"}, shared, {}, [root] {
        for (int n = 0; n < 100; ++n) {
            const std::string squat = ".zq.cfg.zq" + std::to_string(getpid()) + "-" + std::to_string(n);
            const int fd = open(squat.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0 && root) (void)!fchown(fd, 65534, 65534);  // nobody's
            if (fd >= 0) close(fd);
        }
    });
    EXPECT_EQ(ExitStatus(Finish(p)), 0) << p.errText;
    EXPECT_EQ(ReadFile(shared / "zq.cfg"), Sequential({"a_pf=$11"}));
    EXPECT_EQ(Entries(shared), 101u) << "the planted files and zq.cfg, nothing else";
    if (!root) NotChecked("planted by another user", "giving files away needs root");
}

// The editor's save while another process holds the lock: after a second a box says so and
// the save goes on waiting; ESC gives it up, writing nothing; once the lock is free a save goes
// through.
TEST_F(WritersEndToEnd, TheEditorWaitsForTheLockInABoxThatEscCloses) {
    PtyProgram p(25, 80);
    p.directory = dir.string();
    ASSERT_NO_FATAL_FAILURE(StartToMenu(p, kXtermUtf8, {"/LE", config.string()}));
    HeldLock held(config);
    p.Type("s");
    ASSERT_TRUE(p.WaitForScreenText(kPrompt)) << p.screen.Text();
    const auto entered = std::chrono::steady_clock::now();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForScreenText("Another process is writing the file.")) << p.screen.Text();
    EXPECT_GE(std::chrono::steady_clock::now() - entered, std::chrono::milliseconds(900));
    EXPECT_NE(p.screen.Text().find("Waiting...  ESC cancels"), std::string::npos);
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Another process is writing the file.")) << p.screen.Text();
    EXPECT_EQ(p.screen.Text().find("Saved: "), std::string::npos);
    EXPECT_EQ(ReadFile(config), original);
    struct stat before {};
    ASSERT_EQ(stat(config.c_str(), &before), 0);
    p.Type("s");
    ASSERT_TRUE(p.WaitForScreenText(kPrompt)) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForScreenText("Another process is writing the file.")) << p.screen.Text();
    held.Release();
    ASSERT_TRUE(p.WaitForScreenText("Saved: ")) << p.screen.Text();
    struct stat after {};
    ASSERT_EQ(stat(config.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFile(config), original);
    p.Type("x");
    QuitFromMenu(p);
}

// Values the file holds already: nothing is written; inode, times and bytes stay.
TEST_F(WritersEndToEnd, ASetWithoutChangeLeavesTheFileAlone) {
    struct stat before {}, after {};
    ASSERT_EQ(stat(config.c_str(), &before), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a write would show in the times
    Started p = Start(kProgram, {"--set", "a_pf=$30", "ZQSHUTTIME=300", config.string()}, dir);
    EXPECT_EQ(ExitStatus(Finish(p)), 0) << p.errText;
    EXPECT_EQ(p.errText, "");
    ASSERT_EQ(stat(config.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(ReadFile(config), original);
}

// The folder's flush after the rename fails (the second flush of the save): --set says that
// the new file is in place but not confirmed, with status 1, and the file holds the new value.
TEST_F(WritersEndToEnd, AFailedFolderFlushAfterTheRenameIsSaidTrulyBySet) {
    Started p = Start(kFaultyFlushes, {"/LE", "--set", "a_pf=$11", config.string()}, dir,
                      {"ZQ_FAIL_FSYNC=2"});
    EXPECT_EQ(ExitStatus(Finish(p)), 1);
    EXPECT_EQ(p.errText, "zqcust: " + config.string() +
                             ": the new file is in place, but could not be confirmed on the disk: "
                             "Input/output error\n");
    EXPECT_EQ(ReadFile(config), Sequential({"a_pf=$11"}));
    EXPECT_EQ(Entries(dir), 1u);
}

// The same in the editor: the device error's box, answered Fail, then the box that says the
// save is in place but not confirmed; the next Save takes the file for its own and asks
// nothing.
TEST_F(WritersEndToEnd, AFailedFolderFlushAfterTheRenameIsSaidTrulyByTheEditor) {
    PtyProgram p(25, 80);
    p.directory = dir.string();
    std::vector<std::string> environment = kXtermUtf8;
    environment.push_back("ZQ_FAIL_FSYNC=2");
    p.Start(kFaultyFlushes, environment, {"/LE", config.string()});
    ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
    const struct stat loaded = [&] {
        struct stat st {};
        stat(config.c_str(), &st);
        return st;
    }();
    p.Type("s");
    ASSERT_TRUE(p.WaitForScreenText(kPrompt)) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForScreenText("(Retry/Fail)?")) << p.screen.Text();
    p.Type("f");
    ASSERT_TRUE(p.WaitForScreenText("Saved, but not confirmed on the disk: 5:Input/output error"))
        << p.screen.Text();
    EXPECT_NE(p.screen.Text().find("[" + config.string() + "]"), std::string::npos);
    struct stat saved {};
    ASSERT_EQ(stat(config.c_str(), &saved), 0);
    EXPECT_NE(saved.st_ino, loaded.st_ino) << "the new file is in place";
    EXPECT_EQ(ReadFile(config), original) << "a save without changes writes the same bytes";
    p.Type("x");
    ASSERT_TRUE(p.WaitForTextGone("Saved, but not confirmed"));
    ASSERT_TRUE(p.WaitForScreenText("Saved: ")) << p.screen.Text();
    p.Type("x");  // the confirmation line's key
    ASSERT_TRUE(p.WaitForTextGone("Saved: "));
    p.Type("s");
    ASSERT_TRUE(p.WaitForScreenText(kPrompt)) << p.screen.Text();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForScreenText("Saved: ")) << p.screen.Text();
    EXPECT_EQ(p.screen.Text().find("changed on disk"), std::string::npos) << p.screen.Text();
    struct stat again {};
    ASSERT_EQ(stat(config.c_str(), &again), 0);
    EXPECT_NE(again.st_ino, saved.st_ino) << "written again, without a question";
    EXPECT_EQ(ReadFile(config), original);
    EXPECT_EQ(Entries(dir), 1u);
    p.Type("x");
    QuitFromMenu(p);
}

}  // namespace
}  // namespace zq::testing
