// Text files on real files in a scratch folder: DOS text semantics, the atomic replacement, and
// device errors through the critical-error handler (made to happen through the file layer).
#include "platform/terminal/text_files.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/terminal/file_layer.h"

namespace zq::term {
namespace {

namespace fs = std::filesystem;

class TextFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zq-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        calls_.clear();
        answer_ = kCriticalFail;
        failuresLeft_ = 0;
        files_.SetCriticalErrorHandler(&TextFilesTest::Handler);
    }
    void TearDown() override {
        ResetFileLayer();
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Lines(const std::string& name, int size, size_t buffer = 32767) {
        int h = files_.Open(Path(name).c_str(), FileMode::kRead);
        EXPECT_GE(h, 0);
        files_.SetBuffer(h, buffer);
        std::vector<std::string> lines;
        std::vector<char> line(size_t(size) + 1);
        while (files_.ReadLine(h, line.data(), size)) lines.emplace_back(line.data());
        EXPECT_EQ(files_.Close(h), 0);
        return lines;
    }
    int Replace(const std::string& name, const std::string& text) {
        int h = files_.Open(Path(name).c_str(), FileMode::kReplace);
        if (h < 0) return -1;
        if (files_.Write(h, text.data(), text.size()) < 0) {
            files_.Discard(h);
            return -1;
        }
        return files_.Close(h);
    }
    size_t EntriesInFolder() const {
        return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    struct Call {
        uint16_t device, code;
    };
    static int Handler(uint16_t device, uint16_t code) {
        calls_.push_back({device, code});
        return answer_;
    }
    // A write that fails with `failNumber` while failuresLeft_ lasts, then works.
    static ssize_t FlakyWrite(int fd, const void* data, size_t n) {
        if (failuresLeft_ > 0) {
            --failuresLeft_;
            errno = failNumber_;
            return -1;
        }
        return ::write(fd, data, n);
    }

    static inline std::vector<Call> calls_;
    static inline int answer_ = kCriticalFail;
    static inline int failuresLeft_ = 0;
    static inline int failNumber_ = EIO;
    std::string dir_;
    TextFiles files_;
};

TEST_F(TextFilesTest, ReadingDropsCrBeforeLfAndStopsAtCtrlZ) {
    struct ReadCase {
        std::string bytes;
        int size;
        size_t buffer;
        std::vector<std::string> lines;
    };
    const ReadCase cases[] = {
        {"a\r\nb\rc\n\r\nlast", 80, 32767, {"a\n", "b\rc\n", "\n", "last"}},
        {"one\x1atwo\n", 80, 32767, {"one"}},
        {"\x1a", 80, 32767, {}},
        {"abcdefg\n", 4, 32767, {"abc", "def", "g\n"}},
        {"a\r\nb\r\n", 80, 1, {"a\n", "b\n"}},  // CR and LF in different reads
        {"", 80, 32767, {}},
    };
    for (const ReadCase& c : cases) {
        Put("in.txt", c.bytes);
        EXPECT_EQ(Lines("in.txt", c.size, c.buffer), c.lines) << c.bytes;
    }
}

TEST_F(TextFilesTest, MissingFileFailsWithItsErrorNumber) {
    EXPECT_EQ(files_.Open(Path("none").c_str(), FileMode::kRead), -1);
    EXPECT_EQ(files_.ErrorNumber(), ENOENT);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(TextFilesTest, ReplacingWritesCrLfAndKeepsPermissionsAndLinks) {
    Put("zq.cfg", "old\r\n");
    chmod(Path("zq.cfg").c_str(), 0640);
    symlink("zq.cfg", Path("link.cfg").c_str());
    ASSERT_EQ(Replace("link.cfg", "l1\nl2\n"), 0);
    EXPECT_EQ(Bytes("zq.cfg"), "l1\r\nl2\r\n");
    EXPECT_TRUE(fs::is_symlink(Path("link.cfg")));
    struct stat st {};
    stat(Path("zq.cfg").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(EntriesInFolder(), 2u);  // no temporary file left
}

// Names that cannot be replaced fail at the opening, before any new file exists, and leave
// whatever was there as it was.
TEST_F(TextFilesTest, ReplacementRefusedAtOnceWhereItCannotWork) {
    Put("zq.cfg", "old\r\n");
    Put("locked.cfg", "locked\r\n");
    chmod(Path("locked.cfg").c_str(), 0444);
    fs::create_directory(Path("sub"));
    symlink("loop2", Path("loop1").c_str());
    symlink("loop1", Path("loop2").c_str());
    struct Case {
        std::string name;
        int number;
    };
    const Case cases[] = {
        {"", ENOENT},
        {Path("missing/zq.cfg"), ENOENT},
        {Path("sub"), EISDIR},
        {Path("sub/"), EISDIR},
        {Path("locked.cfg"), EACCES},  // read-only even for root, as the DOS attribute is
        {Path("loop1"), ELOOP},
    };
    const size_t before = EntriesInFolder();
    for (const Case& c : cases) {
        files_.SetErrorNumber(0);
        EXPECT_EQ(files_.Open(c.name.c_str(), FileMode::kReplace), -1) << c.name;
        EXPECT_EQ(files_.ErrorNumber(), c.number) << c.name;
        EXPECT_EQ(EntriesInFolder(), before) << c.name;
        EXPECT_TRUE(fs::is_empty(Path("sub"))) << c.name;
    }
    EXPECT_EQ(Bytes("locked.cfg"), "locked\r\n");
    EXPECT_TRUE(fs::is_symlink(Path("loop1")));
    EXPECT_TRUE(calls_.empty());
}

TEST_F(TextFilesTest, ChainsOfLinksAreWrittenThroughAndADanglingOneCreatesItsTarget) {
    fs::create_directory(Path("real"));
    Put("real/zq.cfg", "old\r\n");
    symlink("real/zq.cfg", Path("first").c_str());
    symlink("../first", Path("real/second").c_str());  // relative to the link's own folder
    ASSERT_EQ(Replace("real/second", "new\n"), 0);
    EXPECT_EQ(Bytes("real/zq.cfg"), "new\r\n");
    EXPECT_TRUE(fs::is_symlink(Path("first")));
    EXPECT_TRUE(fs::is_symlink(Path("real/second")));
    symlink("real/made.cfg", Path("dangling").c_str());
    ASSERT_EQ(Replace("dangling", "made\n"), 0);
    EXPECT_EQ(Bytes("real/made.cfg"), "made\r\n");
    EXPECT_TRUE(fs::is_symlink(Path("dangling")));
    EXPECT_EQ(EntriesInFolder(), 3u);  // real, first, dangling: no temporary anywhere
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(Path("real")),
                                   fs::directory_iterator())),
              3u);
}

TEST_F(TextFilesTest, NewFileGetsTheUmasksModeAndAnOldOneKeepsItsOwner) {
    mode_t old = umask(027);
    int result = Replace("new.cfg", "x\n");
    umask(old);
    ASSERT_EQ(result, 0);
    struct stat st {};
    stat(Path("new.cfg").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
    ASSERT_EQ(chown(Path("new.cfg").c_str(), 65534, 65534), 0);
    ASSERT_EQ(Replace("new.cfg", "y\n"), 0);
    stat(Path("new.cfg").c_str(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A device is written as it stands: through a link to /dev/full the write fails with the
// disk-full error and the link stays; /dev/null takes the file and is still a device after.
TEST_F(TextFilesTest, DevicesAreWrittenInPlaceNotReplaced) {
    symlink("/dev/full", Path("full.cfg").c_str());
    EXPECT_EQ(Replace("full.cfg", "new\n"), -1);
    EXPECT_EQ(files_.ErrorNumber(), ENOSPC);
    EXPECT_TRUE(fs::is_symlink(Path("full.cfg")));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    symlink("/dev/null", Path("null.cfg").c_str());
    EXPECT_EQ(Replace("null.cfg", "new\n"), 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(EntriesInFolder(), 2u);
}

// What the handlers of ending signals do while a save waits (in the critical-error box, say).
TEST_F(TextFilesTest, UnfinishedReplacementsCanBeRemovedFromASignalHandler) {
    Put("zq.cfg", "old\r\n");
    int h = files_.Open(Path("zq.cfg").c_str(), FileMode::kReplace);
    ASSERT_GE(h, 0);
    EXPECT_EQ(EntriesInFolder(), 2u);
    RemoveUnfinishedFiles();
    EXPECT_EQ(EntriesInFolder(), 1u);
    EXPECT_EQ(Bytes("zq.cfg"), "old\r\n");
    files_.Discard(h);
    ASSERT_EQ(Replace("zq.cfg", "new\n"), 0);
    RemoveUnfinishedFiles();  // a finished replacement is not touched
    EXPECT_EQ(Bytes("zq.cfg"), "new\r\n");
}

TEST_F(TextFilesTest, DiscardLeavesTheOldFile) {
    Put("zq.cfg", "old\r\n");
    int h = files_.Open(Path("zq.cfg").c_str(), FileMode::kReplace);
    ASSERT_GE(h, 0);
    files_.Write(h, "new\n", 4);
    files_.Discard(h);
    EXPECT_EQ(Bytes("zq.cfg"), "old\r\n");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(TextFilesTest, FullDiskIsAnOrdinaryErrorAndLeavesTheOldFile) {
    Put("zq.cfg", "old\r\n");
    failNumber_ = ENOSPC;
    failuresLeft_ = 1000;
    FileLayer().write = FlakyWrite;
    EXPECT_EQ(Replace("zq.cfg", "new\n"), -1);
    EXPECT_EQ(files_.ErrorNumber(), ENOSPC);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(Bytes("zq.cfg"), "old\r\n");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(TextFilesTest, DeviceErrorIsRetriedWhileTheHandlerSaysRetry) {
    Put("zq.cfg", "old\r\n");
    failNumber_ = EIO;
    failuresLeft_ = 2;
    answer_ = kCriticalRetry;
    FileLayer().write = FlakyWrite;
    EXPECT_EQ(Replace("zq.cfg", "new\n"), 0);
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].device, 0x8100);  // no drive, writing
    EXPECT_EQ(calls_[0].code, 10);        // write fault
    EXPECT_EQ(Bytes("zq.cfg"), "new\r\n");
}

TEST_F(TextFilesTest, DeviceErrorAnsweredFailSetsErrnoAndLeavesTheOldFile) {
    Put("zq.cfg", "old\r\n");
    failNumber_ = EIO;
    failuresLeft_ = 1000;
    answer_ = kCriticalFail;
    FileLayer().write = FlakyWrite;
    EXPECT_EQ(Replace("zq.cfg", "new\n"), -1);
    EXPECT_EQ(files_.ErrorNumber(), EIO);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(Bytes("zq.cfg"), "old\r\n");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(TextFilesTest, ReadOnlyDeviceOnOpenIsAWriteProtectError) {
    FileLayer().open = [](const char*, int, mode_t) -> int {
        errno = EROFS;
        return -1;
    };
    EXPECT_EQ(files_.Open(Path("zq.cfg").c_str(), FileMode::kReplace), -1);
    EXPECT_EQ(files_.ErrorNumber(), EROFS);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].code, 0);
}

TEST_F(TextFilesTest, FailedRenameLeavesTheOldFileAndNoTemporary) {
    Put("zq.cfg", "old\r\n");
    FileLayer().rename = [](const char*, const char*) -> int {
        errno = EACCES;
        return -1;
    };
    EXPECT_EQ(Replace("zq.cfg", "new\n"), -1);
    EXPECT_EQ(files_.ErrorNumber(), EACCES);
    EXPECT_EQ(Bytes("zq.cfg"), "old\r\n");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

}  // namespace
}  // namespace zq::term
