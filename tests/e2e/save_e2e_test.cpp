// Saving through zqcust itself in a pseudo-terminal under libvterm, on a copy of the example
// configuration in a folder of its own: what Enter writes, where a new name goes, and that
// every failure shows the system-error box and leaves every file of the folder as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "tests/e2e/example_session.h"
#include "tests/e2e/pty_program.h"

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "セーブファイル名? ([ESC]で中止、F2で変更点)";
const std::string kDel = "\x1b[3~";

// Every entry of a folder: its kind, permissions and bytes (or link target), by name.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st {};
        lstat(e.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + ":";
        if (S_ISLNK(st.st_mode)) what += fs::read_symlink(e.path()).string();
        else if (S_ISREG(st.st_mode)) what += ReadFile(e.path());
        all[fs::relative(e.path(), dir).string()] = what;
    }
    return all;
}

class SaveEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder("zqs");
        fs::create_directories(dir / "sub");
        fs::copy_file(kExample, dir / "zq.cfg");
        original = ReadFile(dir / "zq.cfg");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts zqcust in the folder on `name`, waits for the menu, opens the save dialog and waits
    // for it to offer `name`.
    void OpenSave(PtyProgram& p, const std::string& name, std::function<void()> limit = {}) {
        p.directory = dir.string();
        p.inChild = limit;
        ASSERT_NO_FATAL_FAILURE(StartToMenu(p, name));
        p.Type("s");
        ASSERT_TRUE(p.WaitForText(11, kPrompt)) << p.screen.Text();
        ASSERT_TRUE(p.WaitForText(12, name)) << p.screen.Text();
    }
    // Deletes the offered name (the cursor starts at its beginning) and types another.
    static void Retype(PtyProgram& p, size_t offered, const std::string& name) {
        std::string keys;
        for (size_t i = 0; i < offered; ++i) keys += kDel;
        p.Type(keys + name);
    }
    // After Enter: the dialog gone and the menu back, with no box over it.
    static void ExpectSavedQuietly(PtyProgram& p) {
        ASSERT_TRUE(p.WaitFor([&] { return p.screen.RowText(11).find(kPrompt) == std::string::npos; }))
            << p.screen.Text();
        EXPECT_EQ(p.screen.Text().find("ERROR"), std::string::npos) << p.screen.Text();
        EXPECT_NE(p.screen.RowText(8).find("ZQ riva"), std::string::npos);
    }

    fs::path dir;
    std::string original;
};

TEST_F(SaveEndToEnd, EnterWithoutEditsReplacesTheLoadedFileKeepingItsPermissions) {
    chmod((dir / "zq.cfg").c_str(), 0640);
    struct stat before {};
    stat((dir / "zq.cfg").c_str(), &before);
    PtyProgram p(25, 80);
    OpenSave(p, "zq.cfg");
    p.Type("\r");
    ExpectSavedQuietly(p);
    EXPECT_EQ(ReadFile(dir / "zq.cfg"), original) << "no change, the same bytes";
    struct stat after {};
    stat((dir / "zq.cfg").c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file was put in place";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2)
        << "zq.cfg and sub: no temporary file left";
    QuitFromMenu(p);
}

TEST_F(SaveEndToEnd, NewNameCreatesTheFileAndTheNextSaveOffersTheLoadedOneAgain) {
    PtyProgram p(25, 80);
    OpenSave(p, "zq.cfg");
    Retype(p, 6, "sub/new.cfg");
    ASSERT_TRUE(p.WaitForText(12, "sub/new.cfg"));
    p.Type("\r");
    ExpectSavedQuietly(p);
    EXPECT_EQ(ReadFile(dir / "sub" / "new.cfg"), original);
    EXPECT_EQ(ReadFile(dir / "zq.cfg"), original);
    struct stat st {};
    stat((dir / "sub" / "new.cfg").c_str(), &st);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    p.Type("s");
    ASSERT_TRUE(p.WaitForText(11, kPrompt));
    EXPECT_TRUE(p.WaitForText(12, "zq.cfg"));
    EXPECT_EQ(p.screen.RowText(12).find("sub/new.cfg"), std::string::npos);
    p.Type("\x1b");
    ExpectSavedQuietly(p);  // before the next key, which would make Alt+Q with the ESC
    QuitFromMenu(p);
}

TEST_F(SaveEndToEnd, ASymbolicLinkIsWrittenThrough) {
    fs::create_directories(dir / "real");
    fs::rename(dir / "zq.cfg", dir / "real" / "zq.cfg");
    fs::create_symlink("real/zq.cfg", dir / "link.cfg");
    PtyProgram p(25, 80);
    OpenSave(p, "link.cfg");
    p.Type("\r");
    ExpectSavedQuietly(p);
    EXPECT_TRUE(fs::is_symlink(dir / "link.cfg"));
    EXPECT_EQ(fs::read_symlink(dir / "link.cfg"), "real/zq.cfg");
    EXPECT_EQ(ReadFile(dir / "real" / "zq.cfg"), original);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator{}), 1);
    QuitFromMenu(p);
}

TEST_F(SaveEndToEnd, EscAfterEditingWritesNothing) {
    auto before = Snapshot(dir);
    PtyProgram p(25, 80);
    OpenSave(p, "zq.cfg");
    Retype(p, 6, "other.cfg");
    ASSERT_TRUE(p.WaitForText(12, "other.cfg"));
    p.Type("\x1b");
    ExpectSavedQuietly(p);
    EXPECT_EQ(Snapshot(dir), before);
    QuitFromMenu(p);
}

// Each failure: the box with the system's error line over the name as typed, a key closes it,
// the menu is back, and no file of the folder has changed, nor has any been added.
TEST_F(SaveEndToEnd, FailuresShowTheSystemErrorAndChangeNoFile) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> arrange;
        std::string typed;  // replaces the offered name; "=" keeps it
        std::string line;
        std::function<void()> limit;
    };
    const Case cases[] = {
        {"missing folder", nullptr, "none/zq.cfg", "2:No such file or directory", nullptr},
        {"empty name", nullptr, "", "2:No such file or directory", nullptr},
        {"read-only file", [](const fs::path& d) { chmod((d / "zq.cfg").c_str(), 0444); }, "=",
         "13:Permission denied", nullptr},
        // A full disk, as the kernel reports it for a file that cannot grow: the process's file
        // size limit, below the size of the saved file.
        {"file size limit", nullptr, "=", "27:File too large",
         [] {
             rlimit limit{200, 200};
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
        // A full disk, as the kernel's full device reports it, reached through a link.
        {"full device", [](const fs::path& d) { fs::create_symlink("/dev/full", d / "full.cfg"); },
         "full.cfg", "28:No space left on device", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.arrange) c.arrange(dir);
        auto before = Snapshot(dir);
        PtyProgram p(25, 80);
        OpenSave(p, "zq.cfg", c.limit);
        std::string name = c.typed == "=" ? "zq.cfg" : c.typed;
        if (c.typed != "=") Retype(p, 6, c.typed);
        p.Type("\r");
        ASSERT_TRUE(p.WaitForScreenText(c.line)) << p.screen.Text();
        EXPECT_NE(p.screen.Text().find("ERROR"), std::string::npos);
        EXPECT_NE(p.screen.Text().find("[" + name + "]"), std::string::npos) << p.screen.Text();
        EXPECT_EQ(Snapshot(dir), before);
        p.Type("x");
        ASSERT_TRUE(p.WaitForTextGone("ERROR"));
        EXPECT_NE(p.screen.RowText(8).find("ZQ riva"), std::string::npos);
        QuitFromMenu(p);
        EXPECT_EQ(Snapshot(dir), before);
    }
}

}  // namespace
}  // namespace zq::testing
