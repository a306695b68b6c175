// The editor's save against another writer, through zqcust itself in a pseudo-terminal under
// libvterm: a copy of the example loaded, its time edited on the option page, the file changed
// meanwhile by zqcust --set (also while the question is open), deleted, or only put back as a
// new file with the same bytes, then S and Enter. Each flow ends in the file's bytes: merged,
// theirs, made again, or saved without a question.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDown = "\x1b[B", kDel = "\x1b[3~";
const std::string kSavePrompt = "セーブファイル名? ([ESC]で中止、F2で変更点)";
const std::string kChanged = "読み込み(セーブ)の後でファイルが変更されています.";
const std::string kMergePrompt = "M マージ  O 上書き  C 中止  F2 変更点";
const std::string kBothPrompt = "M マージ  T ファイルの値  O 上書き  C 中止  F2 変更点";
const std::string kChangedAgain = "答えている間にファイルがまた変更されました.";
const std::string kDeleted = "読み込み(セーブ)の後でファイルがディスク上から削除されています.";
const std::string kCreatePrompt = "R 作り直す  C 中止";
// What Overwrite would revert, and the confirmation's counts.
std::string Reverts(int keys) { return "上書きで元に戻るディスク上の変更: " + std::to_string(keys) + "個"; }
std::string Counted(int keys) { return " (変更したキー: " + std::to_string(keys) + ", 削除: 0)"; }

// zqcust --set as another writer runs it, in `dir`, with no terminal: started, and its exit
// status once it ended.
pid_t StartSet(const fs::path& dir, const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int null = open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2}) dup2(null, fd);
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str()), const_cast<char*>("--set")};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        char* envp[] = {const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
        execve(kProgram.c_str(), argv.data(), envp);
        _exit(127);
    }
    return pid;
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
    // zqcust (or `program`, with `environment` added) on zq.cfg in the folder, its time set to
    // 120 on the option page, back at the menu.
    void StartAndEditTime(PtyProgram& p, const std::string& program = kProgram,
                          const std::vector<std::string>& environment = {}) {
        p.directory = dir.string();
        std::vector<std::string> all = kXtermUtf8;
        all.insert(all.end(), environment.begin(), environment.end());
        p.Start(program, all, {"zq.cfg"});
        ASSERT_TRUE(p.WaitForText(8, "ZQ riva")) << p.screen.Text();
        Then(p, "o", "Option");
        Then(p, Repeated(kDown, RowsBetween(p.screen.Text(), "ファイラー", "CRT監視時間")) + "\r",
             "CRT監視時間(単位:秒)");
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
                   text.find(kChanged) == std::string::npos &&
                   text.find(kChangedAgain) == std::string::npos &&
                   text.find(kDeleted) == std::string::npos;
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
    EXPECT_TRUE(p.WaitForScreenText(Reverts(2))) << p.screen.Text();
    p.Type("m");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config), Changed(theirs, "ZQSHUTTIME\t300", "ZQSHUTTIME\t120"));
    EXPECT_TRUE(p.WaitForScreenText(Counted(1))) << "the time, in the file replaced\n"
                                                 << p.screen.Text();
    Then(p, "f", " [F05] Erase");
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Function Key")) << p.screen.Text();
    QuitFromMenu(p);  // nothing unsaved: no question
}

// Both changed the time: the question names it and says that Merge keeps this editor's value
// there; T gives it the file's value, and the pages then show it.
TEST_F(MergeEndToEnd, AKeyChangedOnBothSidesIsNamedAndTGivesItTheFilesValue) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    ASSERT_EQ(SetFromOutside(dir, {"ZQSHUTTIME=200", "a_pf=$1f", "zq.cfg"}), 0);
    const std::string theirs = ReadFile(config);
    Save(p);
    ASSERT_TRUE(p.WaitForScreenText("両方で変更されたキー: ZQSHUTTIME")) << p.screen.Text();
    EXPECT_TRUE(p.WaitForScreenText("Mではこれらのキーに編集中の値を、Tではファイルの値を使います."));
    EXPECT_TRUE(p.WaitForScreenText(kBothPrompt)) << p.screen.Text();
    p.Type("t");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config), theirs);
    EXPECT_TRUE(p.WaitForScreenText(Counted(0))) << p.screen.Text();
    Then(p, "o", "Option");
    Then(p, "", "CRT監視時間    200 ");
    p.Type("\x1b");
    ASSERT_TRUE(p.WaitForTextGone("Option")) << p.screen.Text();
    QuitFromMenu(p);  // nothing unsaved
}

// Both set the time alike: no conflict, and a merge changes no key in the file it replaces.
TEST_F(MergeEndToEnd, TheSameValueSetOnBothSidesIsNoConflictAndCountsNoChange) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    ASSERT_EQ(SetFromOutside(dir, {"ZQSHUTTIME=120", "zq.cfg"}), 0);
    const std::string theirs = ReadFile(config);
    Save(p);
    ASSERT_TRUE(p.WaitForScreenText(kMergePrompt)) << p.screen.Text();
    EXPECT_TRUE(p.WaitForScreenText(Reverts(0))) << p.screen.Text();
    p.Type("m");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config), theirs);
    EXPECT_TRUE(p.WaitForScreenText(Counted(0))) << p.screen.Text();
    p.Type("x");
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

// A --set made while the question is open goes through at once, as the editor holds no lock
// then; after M the editor finds the file changed once more and asks again (Overwrite would now
// revert two keys), and the merge after the second M keeps all three writers' changes.
TEST_F(MergeEndToEnd, ASetWhileTheQuestionIsOpenFinishesAndTheSaveKeepsItsChange) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    ASSERT_EQ(SetFromOutside(dir, {"a_pf=$1f", "zq.cfg"}), 0);
    Save(p);
    ASSERT_TRUE(p.WaitForScreenText(Reverts(1))) << p.screen.Text();
    ASSERT_EQ(SetFromOutside(dir, {"a_gl=$11", "zq.cfg"}), 0) << "no lock held while asking";
    const std::string both =
        Changed(Changed(original, "a_pf\t$30", "a_pf\t$1f"), "a_gl\t$1e", "a_gl\t$11");
    EXPECT_EQ(ReadFile(config), both);
    p.Type("m");
    ASSERT_TRUE(p.WaitForScreenText(Reverts(2))) << "asked again\n" << p.screen.Text();
    EXPECT_TRUE(p.WaitForScreenText(kChangedAgain)) << p.screen.Text();
    p.Type("m");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config), Changed(both, "ZQSHUTTIME\t300", "ZQSHUTTIME\t120"));
    EXPECT_TRUE(p.WaitForScreenText(Counted(1))) << p.screen.Text();
    p.Type("x");
    QuitFromMenu(p);
}

// Saved through a link, which is pointed at another file while the question is open: the save
// stays with the file the link led to when it was asked about, and the other file is left alone.
TEST_F(MergeEndToEnd, ALinkPointedElsewhereWhileTheQuestionIsOpenChangesNothing) {
    fs::create_symlink("zq.cfg", dir / "link.cfg");
    fs::copy_file(config, dir / "other.cfg");
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    ASSERT_EQ(SetFromOutside(dir, {"a_pf=$1f", "zq.cfg"}), 0);
    Save(p, "link.cfg");
    ASSERT_TRUE(p.WaitForScreenText(kMergePrompt)) << p.screen.Text();
    fs::remove(dir / "link.cfg");
    fs::create_symlink("other.cfg", dir / "link.cfg");
    p.Type("m");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config),
              Changed(Changed(original, "a_pf\t$30", "a_pf\t$1f"), "ZQSHUTTIME\t300", "ZQSHUTTIME\t120"));
    EXPECT_EQ(ReadFile(dir / "other.cfg"), original);
    p.Type("x");
    QuitFromMenu(p);
}

// The disk fails the save's first flush: while the device error's box is open the editor holds
// no lock, and a --set goes through; Retry then finds the file replaced, writes nothing over it
// and asks about it, and M keeps both changes.
TEST_F(MergeEndToEnd, ASetWhileTheDeviceErrorsBoxIsOpenFinishesAndTheSaveAsksAboutIt) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(
        StartAndEditTime(p, std::string(ZQ_BINARY_DIR) + "/faulty_flushes", {"ZQ_FAIL_FSYNC=1"}));
    Save(p);
    ASSERT_TRUE(p.WaitForScreenText("(Retry/Fail)?")) << p.screen.Text();
    ASSERT_EQ(SetFromOutside(dir, {"a_gl=$11", "zq.cfg"}), 0) << "no lock held while asking";
    const std::string theirs = Changed(original, "a_gl\t$1e", "a_gl\t$11");
    EXPECT_EQ(ReadFile(config), theirs);
    p.Type("r");
    ASSERT_TRUE(p.WaitForScreenText(Reverts(1))) << p.screen.Text();
    EXPECT_EQ(ReadFile(config), theirs) << "nothing written over it";
    p.Type("m");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config), Changed(theirs, "ZQSHUTTIME\t300", "ZQSHUTTIME\t120"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no new file left";
    p.Type("x");
    QuitFromMenu(p);
}

// The file deleted since it was loaded: Save asks before it makes it again; C leaves it gone,
// and R writes it again with this editor's change.
TEST_F(MergeEndToEnd, AFileDeletedSinceTheLoadIsMadeAgainOnlyWhenAsked) {
    PtyProgram p(25, 80);
    ASSERT_NO_FATAL_FAILURE(StartAndEditTime(p));
    fs::remove(config);
    Save(p);
    ASSERT_TRUE(p.WaitForScreenText(kDeleted)) << p.screen.Text();
    EXPECT_TRUE(p.WaitForScreenText(kCreatePrompt)) << p.screen.Text();
    p.Type("oc");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_FALSE(fs::exists(config));
    Save(p);
    ASSERT_TRUE(p.WaitForScreenText(kCreatePrompt)) << p.screen.Text();
    p.Type("r");
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu(p));
    EXPECT_EQ(ReadFile(config), Changed(original, "ZQSHUTTIME\t300", "ZQSHUTTIME\t120"));
    p.Type("x");
    QuitFromMenu(p);
}

}  // namespace
}  // namespace zq::testing
