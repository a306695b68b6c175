// The editor's save against another writer, through zqcust itself in a pseudo-terminal under
// libvterm: a copy of the example loaded, its time edited on the option page, the file changed
// meanwhile by zqcust --set (or only put back as a new file with the same bytes), then S and
// Enter. Each flow ends in the file's bytes: merged, overwritten, or saved without a question.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDown = "\x1b[B", kDel = "\x1b[3~";
const std::string kSavePrompt = "セーブファイル名? ([ESC]で中止)";
const std::string kChanged = "読み込み(セーブ)の後でファイルが変更されています.";
const std::string kMergePrompt = "上書き(O)/マージ(M)/中止(C)?";
const std::string kOverwritePrompt = "上書き(O)/中止(C)?";

// zqcust --set as another writer runs it, in `dir`, with no terminal: started (its standard
// error on a pipe whose reading end goes to *standardError, when that is given), and its exit
// status once it ended.
pid_t StartSet(const fs::path& dir, const std::vector<std::string>& arguments,
               int* standardError = nullptr) {
    int error[2] = {-1, -1};
    if (standardError != nullptr && pipe(error) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int null = open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2}) dup2(null, fd);
        if (error[1] >= 0) dup2(error[1], 2);
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str()), const_cast<char*>("--set")};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        char* envp[] = {const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
        execve(kProgram.c_str(), argv.data(), envp);
        _exit(127);
    }
    if (error[1] >= 0) {
        close(error[1]);
        *standardError = error[0];
    }
    return pid;
}

// What the pipe gives until `text` is among it; false when the pipe ends, or the wait is over,
// first.
bool ReadUntil(int fd, const std::string& text, std::string* read) {
    int fds[2] = {fd, -1};
    std::string ignored;
    std::string* texts[2] = {read, &ignored};
    for (int waited = 0; read->find(text) == std::string::npos; waited += 100) {
        if (fds[0] < 0 || waited >= PtyProgram::kWaitMs) return false;
        ReadPipes(fds, texts, 100);
    }
    return true;
}
int EndOfSet(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
int SetFromOutside(const fs::path& dir, const std::vector<std::string>& arguments) {
    return EndOfSet(StartSet(dir, arguments));
}

// The file with one line replaced (both without their CR LF).
std::string Changed(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from + "\r\n");
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class MergeEndToEnd : public ExampleCopyTest<> {
protected:
    MergeEndToEnd() : ExampleCopyTest("zqm") {}

    static void Then(PtyProgram& p, const std::string& keys, const std::string& text) {
        p.Type(keys);
        ASSERT_TRUE(p.WaitForScreenText(text)) << "after " << keys << " waiting for " << text
                                               << "\n" << p.screen.Text();
    }
    // zqcust on zq.cfg in the folder, its time set to 120 on the option page, back at the menu.
    void StartAndEditTime(PtyProgram& p) {
        p.directory = dir.string();
        ASSERT_NO_FATAL_FAILURE(StartToMenu(p, kXtermUtf8, {"zq.cfg"}));
        Then(p, "o", "Option");
        Then(p, kDown + kDown + kDown + "\r", "CRT監視時間(単位:秒)");
        Then(p, kDel + kDel + kDel + "120\r", "CRT監視時間    120 ");
        p.Type("\x1b");
        ASSERT_TRUE(p.WaitForTextGone("Option")) << p.screen.Text();
    }
    // S, then Enter on the offered name or on `name` typed over it.
    static void Save(PtyProgram& p, const std::string& name = "") {
        Then(p, "s", kSavePrompt);
        std::string keys;
        if (!name.empty())
            for (int i = 0; i < 6; ++i) keys += kDel;  // "zq.cfg"
        p.Type(keys + name + "\r");
    }
    static void ExpectBackAtTheMenu(PtyProgram& p) {
        ASSERT_TRUE(p.WaitFor([&] {
            const std::string text = p.screen.Text();
            return text.find(kSavePrompt) == std::string::npos &&
                   text.find(kChanged) == std::string::npos;
        })) << p.screen.Text();
        EXPECT_EQ(p.screen.Text().find("ERROR"), std::string::npos) << p.screen.Text();
    }
};

// A --set after loading changed other keys: Merge is offered, and the file then holds both
// writers' changes in the other writer's lines; the pages show its changes too.
TEST_F(MergeEndToEnd, AChangeMadeMeanwhileIsMergedIntoTheSave) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    ASSERT_EQ(SetFromOutside(dir, {"a_pf=$1f", "[F05]=Erase;del %f", "zq.cfg"}), 0);
    const std::string theirs = ReadFile(config);
    ASSERT_EQ(theirs, Changed(Changed(original, "a_pf\t$30", "a_pf\t$1f"), "[F05]\tDelete;del %f",
                              "[F05]\tErase;\tdel %f"));
    Save(p);
    ASSERT_TRUE(p.WaitForScreenText(kChanged)) << p.screen.Text();
    EXPECT_TRUE(p.WaitForScreenText(kMergePrompt)) << p.screen.Text();
    p.Type("m");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config), Changed(theirs, "ZQSHUTTIME\t300", "ZQSHUTTIME\t120"));
    Then(p, "f", " [F05] Erase");
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Function Key")) << p.screen.Text();
    QuitFromMenu(p);  // nothing unsaved: no question
}

// Both changed the time: the question names it and offers no Merge; M does nothing, O writes
// this side's file.
TEST_F(MergeEndToEnd, AKeyChangedOnBothSidesIsNamedAndOnlyOverwriteOrCancelOffered) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    ASSERT_EQ(SetFromOutside(dir, {"ZQSHUTTIME=200", "a_pf=$1f", "zq.cfg"}), 0);
    const std::string theirs = ReadFile(config);
    Save(p);
    ASSERT_TRUE(p.WaitForScreenText("両方で変更されたキー: ZQSHUTTIME")) << p.screen.Text();
    EXPECT_TRUE(p.WaitForScreenText(kOverwritePrompt)) << p.screen.Text();
    p.Type("m");
    ASSERT_TRUE(p.WaitForScreenText(kChanged)) << "M is no answer here";
    EXPECT_EQ(ReadFile(config), theirs);
    p.Type("o");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config), Changed(original, "ZQSHUTTIME\t300", "ZQSHUTTIME\t120"));
    QuitFromMenu(p);
}

// The same bytes in a new file (as a checkout of the same content leaves it): nothing would be
// lost, and the save asks nothing.
TEST_F(MergeEndToEnd, TheSameBytesInANewFileAskNothing) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    struct stat before {}, after {};
    ASSERT_EQ(stat(config.c_str(), &before), 0);
    fs::copy_file(config, dir / "copy");
    fs::rename(dir / "copy", config);
    ASSERT_EQ(stat(config.c_str(), &after), 0);
    ASSERT_NE(before.st_ino, after.st_ino);
    Save(p);
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config), Changed(original, "ZQSHUTTIME\t300", "ZQSHUTTIME\t120"));
    QuitFromMenu(p);
}

// Saved through a link to the loaded file, which another writer changed: it is the loaded file,
// asked about and merged.
TEST_F(MergeEndToEnd, TheLoadedFileIsRecognisedThroughALink) {
    fs::create_symlink("zq.cfg", dir / "link.cfg");
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    ASSERT_EQ(SetFromOutside(dir, {"a_pf=$1f", "zq.cfg"}), 0);
    Save(p, "link.cfg");
    ASSERT_TRUE(p.WaitForScreenText(kMergePrompt)) << p.screen.Text();
    p.Type("m");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_TRUE(fs::is_symlink(dir / "link.cfg"));
    EXPECT_EQ(ReadFile(config),
              Changed(Changed(original, "a_pf\t$30", "a_pf\t$1f"), "ZQSHUTTIME\t300", "ZQSHUTTIME\t120"));
    QuitFromMenu(p);
}

// A --set that comes while the editor asks waits for the editor's lock, then applies its key to
// the file as the editor's merged save left it: the changes of all three writers stay.
TEST_F(MergeEndToEnd, ASetWhileTheEditorAsksAppliesItsKeyToTheMergedFile) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    ASSERT_EQ(SetFromOutside(dir, {"a_pf=$1f", "zq.cfg"}), 0);
    Save(p);
    ASSERT_TRUE(p.WaitForScreenText(kMergePrompt)) << p.screen.Text();
    int error = -1;
    const pid_t waiting = StartSet(dir, {"a_gl=$11", "zq.cfg"}, &error);
    std::string said;
    EXPECT_TRUE(ReadUntil(error, "waiting until it is done", &said)) << said;
    EXPECT_EQ(waitpid(waiting, nullptr, WNOHANG), 0) << "the --set waits for the editor";
    p.Type("m");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(EndOfSet(waiting), 0);
    close(error);
    EXPECT_EQ(ReadFile(config),
              Changed(Changed(Changed(original, "a_pf\t$30", "a_pf\t$1f"), "ZQSHUTTIME\t300",
                              "ZQSHUTTIME\t120"),
                      "a_gl\t$1e", "a_gl\t$11"));
    QuitFromMenu(p);
}

}  // namespace
}  // namespace zq::testing
