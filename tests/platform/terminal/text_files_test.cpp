// Text files on real files in a scratch folder: DOS text semantics, the atomic replacement, and
// device errors through the critical-error handler (made to happen through the file layer).
#include "platform/terminal/text_files.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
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
    static inline int readsBeforeFailure_ = 0;
    static inline std::string fifoPath_;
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

// Reading opens only what reads as a text: a regular file, or the null device as an empty one.
// A directory, a pipe without a writer or an endless device fails at once, never waiting.
TEST_F(TextFilesTest, ReadingRefusesWhatIsNoRegularFile) {
    fs::create_directory(Path("dir"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    struct { std::string name; int error; } cases[] = {
        {Path("dir"), EISDIR}, {Path("fifo"), EINVAL}, {"/dev/zero", EINVAL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files_.Open(c.name.c_str(), FileMode::kRead), -1) << c.name;
        EXPECT_EQ(files_.ErrorNumber(), c.error) << c.name;
    }
    int h = files_.Open("/dev/null", FileMode::kRead);
    ASSERT_GE(h, 0);
    char line[16];
    EXPECT_EQ(files_.ReadLine(h, line, sizeof line), 0);
    EXPECT_EQ(files_.Error(h), 0);
    EXPECT_EQ(files_.Close(h), 0);
    EXPECT_TRUE(calls_.empty());
}

// The name may change between the look at it and the opening: what was opened is checked too,
// and it was opened without waiting.
TEST_F(TextFilesTest, WhatWasOpenedIsCheckedAgain) {
    Put("zq.cfg", "a_pf $07\r\n");
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    fifoPath_ = Path("fifo");
    FileLayer().open = [](const char*, int flags, mode_t) -> int {
        if (!(flags & O_NONBLOCK)) {
            errno = EPERM;  // a pipe without a writer would block this open for ever
            return -1;
        }
        return ::open(fifoPath_.c_str(), flags);
    };
    EXPECT_EQ(files_.Open(Path("zq.cfg").c_str(), FileMode::kRead), -1);
    EXPECT_EQ(files_.ErrorNumber(), EINVAL);
}

// A read error in the middle of a file is no end of it: the line it cut short is not handed
// out, and Error tells the two apart.
TEST_F(TextFilesTest, ReadErrorIsNoEndOfFile) {
    Put("in.txt", "one\r\ntwo\r\n");
    readsBeforeFailure_ = 1;
    FileLayer().read = [](int fd, void* buffer, size_t n) -> ssize_t {
        if (readsBeforeFailure_-- == 0) {
            errno = EIO;
            return -1;
        }
        return ::read(fd, buffer, n);
    };
    int h = files_.Open(Path("in.txt").c_str(), FileMode::kRead);
    ASSERT_GE(h, 0);
    files_.SetBuffer(h, 7);  // "one\r\ntw", then the failing read
    char line[16];
    ASSERT_EQ(files_.ReadLine(h, line, sizeof line), 1);
    EXPECT_STREQ(line, "one\n");
    EXPECT_EQ(files_.Error(h), 0);
    EXPECT_EQ(files_.ReadLine(h, line, sizeof line), 0);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(files_.Error(h), 1);
    EXPECT_EQ(files_.ErrorNumber(), EIO);
    ASSERT_EQ(calls_.size(), 1u) << "a device error: the handler was asked";
    EXPECT_EQ(calls_[0].code, 11);  // read fault
    EXPECT_EQ(files_.ReadLine(h, line, sizeof line), 0) << "and nothing after it";
    EXPECT_EQ(files_.Close(h), 0);
}

TEST_F(TextFilesTest, MissingFileFailsWithItsErrorNumber) {
    EXPECT_EQ(files_.Open(Path("none").c_str(), FileMode::kRead), -1);
    EXPECT_EQ(files_.ErrorNumber(), ENOENT);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(TextFilesTest, ReplacingWritesCrLfAndKeepsPermissionsAndLinks) {
    Put("zq.cfg", "old\r\n");
    chmod(Path("zq.cfg").c_str(), 0640);
    ASSERT_EQ(symlink("zq.cfg", Path("link.cfg").c_str()), 0);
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
    ASSERT_EQ(symlink("loop2", Path("loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", Path("loop2").c_str()), 0);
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
    ASSERT_EQ(symlink("real/zq.cfg", Path("first").c_str()), 0);
    ASSERT_EQ(symlink("../first", Path("real/second").c_str()), 0);  // relative to the link's own folder
    ASSERT_EQ(Replace("real/second", "new\n"), 0);
    EXPECT_EQ(Bytes("real/zq.cfg"), "new\r\n");
    EXPECT_TRUE(fs::is_symlink(Path("first")));
    EXPECT_TRUE(fs::is_symlink(Path("real/second")));
    ASSERT_EQ(symlink("real/made.cfg", Path("dangling").c_str()), 0);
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
    ASSERT_EQ(symlink("/dev/full", Path("full.cfg").c_str()), 0);
    EXPECT_EQ(Replace("full.cfg", "new\n"), -1);
    EXPECT_EQ(files_.ErrorNumber(), ENOSPC);
    EXPECT_TRUE(fs::is_symlink(Path("full.cfg")));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    ASSERT_EQ(symlink("/dev/null", Path("null.cfg").c_str()), 0);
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

// Writes that fail: a full disk is an ordinary error the handler never sees; a device error goes
// to the handler (no drive, writing; write fault) as long as it answers Retry, and a Fail ends
// the replacement with the error. Whatever fails leaves the old file and no temporary.
TEST_F(TextFilesTest, FailedWritesGoToTheHandlerOnlyForDeviceErrors) {
    struct Case {
        const char* what;
        int number, failures, answer;
        int result, errorNumber;
        size_t handlerCalls;
        const char* bytes;
    } cases[] = {
        {"full disk", ENOSPC, 1000, kCriticalRetry, -1, ENOSPC, 0, "old\r\n"},
        {"device error, retried twice", EIO, 2, kCriticalRetry, 0, 0, 2, "new\r\n"},
        {"device error answered Fail", EIO, 1000, kCriticalFail, -1, EIO, 1, "old\r\n"},
    };
    FileLayer().write = FlakyWrite;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("zq.cfg", "old\r\n");
        calls_.clear();
        failNumber_ = c.number;
        failuresLeft_ = c.failures;
        answer_ = c.answer;
        EXPECT_EQ(Replace("zq.cfg", "new\n"), c.result);
        if (c.result != 0) {
            EXPECT_EQ(files_.ErrorNumber(), c.errorNumber);
        }
        ASSERT_EQ(calls_.size(), c.handlerCalls);
        for (const Call& call : calls_) {
            EXPECT_EQ(call.device, 0x8100);  // no drive, writing
            EXPECT_EQ(call.code, 10);        // write fault
        }
        EXPECT_EQ(Bytes("zq.cfg"), c.bytes);
        EXPECT_EQ(EntriesInFolder(), 1u);
    }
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

// The order of the calls a save makes, through the file layer: what each call was and on what.
// Every flush of the disk must come before what it protects: the file's before the rename,
// the directory's after it.
struct Logged {
    static inline std::vector<std::string> calls;
    static inline std::map<int, std::string> names;  // descriptor: what it was opened on
    static inline int fsyncFailures = 0;               // file fsyncs still to fail
    static inline int directoryFailures = 0;           // directory fsyncs still to fail
    static inline int directoryError = EIO;            // with this number
    static inline int directoryOpenError = 0;          // opening the directory fails so
    static std::string Base(const std::string& path) { return fs::path(path).filename().string(); }
    static std::string What(int fd) {
        const std::string& n = names[fd];
        const std::string base = fs::path(n).filename().string();
        if (base == ".zq.cfg.zqlock") return "lock";
        return base.rfind(".zq.cfg.zq", 0) == 0 ? "temp" : Base(n);
    }
    static int Open(const char* path, int flags, mode_t mode) {
        if ((flags & O_DIRECTORY) && directoryOpenError != 0) {
            calls.push_back("open dir");
            errno = directoryOpenError;
            return -1;
        }
        int fd = ::open(path, flags, mode);
        if (fd >= 0) names[fd] = path;
        calls.push_back("open " + (fd >= 0 ? What(fd) : Base(path)));
        return fd;
    }
    static ssize_t Write(int fd, const void* data, size_t n) {
        calls.push_back("write " + What(fd));
        return ::write(fd, data, n);
    }
    static int Fsync(int fd) {
        const bool directory = (fcntl(fd, F_GETFL) & O_DIRECTORY) != 0 || What(fd) != "temp";
        calls.push_back("fsync " + (directory ? std::string("dir") : What(fd)));
        int& left = directory ? directoryFailures : fsyncFailures;
        if (left > 0) {
            --left;
            errno = directory ? directoryError : EIO;
            return -1;
        }
        return ::fsync(fd);
    }
    static int Rename(const char* from, const char* to) {
        calls.push_back("rename " + Base(to));
        return ::rename(from, to);
    }
    static void Install() {
        calls.clear();
        names.clear();
        directoryError = EIO;
        directoryOpenError = 0;
        FileLayer().open = Open;
        FileLayer().write = Write;
        FileLayer().fsync = Fsync;
        FileLayer().rename = Rename;
    }
};

TEST_F(TextFilesTest, TheFileIsFlushedBeforeTheRenameAndTheDirectoryAfterIt) {
    Put("zq.cfg", "old\r\n");
    Logged::Install();
    ASSERT_EQ(Replace("zq.cfg", "new\n"), 0);
    const std::vector<std::string> expected = {"open temp", "write temp", "fsync temp",
                                               "rename zq.cfg", "open " + Logged::Base(dir_),
                                               "fsync dir"};
    EXPECT_EQ(Logged::calls, expected);
    EXPECT_EQ(Bytes("zq.cfg"), "new\r\n");
}

// After a failed fsync the kernel may have dropped what it could not write, and a second
// fsync can succeed all the same: Retry writes every byte again into a fresh new file, which
// alone is renamed, once its own fsync went through. Fail keeps the old file.
TEST_F(TextFilesTest, RetryAfterAFailedFlushWritesTheWholeFileAgain) {
    const std::string content(40000, 'x');  // more than one buffer's worth
    struct Case {
        int answer;
        int result;
        std::string file;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {kCriticalRetry, 0, content,
         {"open temp", "write temp", "write temp", "fsync temp", "open temp", "write temp",
          "fsync temp", "rename zq.cfg", "open " + Logged::Base(dir_), "fsync dir"}},
        {kCriticalFail, -1, "old\r\n", {"open temp", "write temp", "write temp", "fsync temp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Put("zq.cfg", "old\r\n");
        Logged::Install();
        Logged::fsyncFailures = 1;
        answer_ = c.answer;
        calls_.clear();
        const int h = files_.Open(Path("zq.cfg").c_str(), FileMode::kReplaceBytes);
        ASSERT_GE(h, 0);
        files_.SetBuffer(h, 32767);
        ASSERT_EQ(files_.Write(h, content.data(), content.size()), int(content.size()));
        EXPECT_EQ(files_.Close(h), c.result);
        ASSERT_EQ(calls_.size(), 1u);
        EXPECT_EQ(calls_[0].code, 10) << "a write fault";
        EXPECT_EQ(Logged::calls, c.calls);
        EXPECT_EQ(Bytes("zq.cfg"), c.file);
        EXPECT_EQ(EntriesInFolder(), 1u) << "no new file left behind";
    }
}

// The directory's flush makes the rename last. When it fails, Retry does the whole save again;
// Fail reports the failure, the new file already in place.
// After the rename the new file is in place whatever the directory's flush says: a failure
// answered with Fail is told apart from one that left the old file.
// Every failure of the directory's flush after the rename, and of opening the directory, leaves
// the new file in place but unconfirmed, with its number; only a device error goes to the
// handler, whose Retry writes the file again.
TEST_F(TextFilesTest, AFailedFlushOfTheDirectoryIsReportedAsInPlaceButUnconfirmed) {
    struct Case {
        int number;
        bool atOpen;
        int answer;
        int result;
        size_t temporaries, handlerCalls;
    } cases[] = {{EIO, false, kCriticalRetry, 0, 2, 1},
                 {EIO, false, kCriticalFail, kClosedUnconfirmed, 1, 1},
                 {ENOSPC, false, kCriticalRetry, kClosedUnconfirmed, 1, 0},
                 {EDQUOT, false, kCriticalRetry, kClosedUnconfirmed, 1, 0},
                 {EINVAL, false, kCriticalRetry, kClosedUnconfirmed, 1, 0},
                 {EACCES, true, kCriticalRetry, kClosedUnconfirmed, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strerror(c.number)) + (c.atOpen ? " opening it" : ""));
        Put("zq.cfg", "old\r\n");
        Logged::Install();
        Logged::directoryFailures = c.atOpen ? 0 : 1;
        Logged::directoryError = c.number;
        Logged::directoryOpenError = c.atOpen ? c.number : 0;
        answer_ = c.answer;
        calls_.clear();
        EXPECT_EQ(Replace("zq.cfg", "new\n"), c.result);
        if (c.result != 0) {
            EXPECT_EQ(files_.ErrorNumber(), c.number);
        }
        EXPECT_EQ(calls_.size(), c.handlerCalls);
        EXPECT_EQ(size_t(std::count(Logged::calls.begin(), Logged::calls.end(), "open temp")),
                  c.temporaries);
        EXPECT_EQ(Bytes("zq.cfg"), "new\r\n");
        EXPECT_EQ(EntriesInFolder(), 1u);
    }
}

// The system's rule for links in shared folders, applied by the save itself (it resolves links
// on its own): in a sticky, world-writable folder a link is followed only when it is ours or
// the folder owner's.
TEST_F(TextFilesTest, LinksInAStickyWorldWritableFolderAreFollowedOnlyWhereTheSystemWould) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    fs::create_directory(Path("shared"));
    fs::create_directory(Path("own"));
    Put("target.cfg", "target\r\n");
    struct Case {
        const char* folder;
        mode_t mode;
        uid_t folderOwner, linkOwner;
        int result;
    } cases[] = {
        {"shared", 01777, 0, 12345, EACCES},      // someone else's link in /tmp
        {"shared", 01777, 0, 0, 0},               // our own link there
        {"shared", 01777, 12345, 12345, 0},       // the folder owner's link
        {"own", 0777, 0, 12345, 0},               // not sticky
        {"own", 01775, 0, 12345, 0},              // sticky, but not world-writable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.mode) + " " +
                     std::to_string(c.linkOwner));
        const std::string link = Path(std::string(c.folder) + "/zq.cfg");
        fs::remove(link);
        ASSERT_EQ(symlink(Path("target.cfg").c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(chown(Path(c.folder).c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(Path(c.folder).c_str(), c.mode), 0);
        files_.SetErrorNumber(0);
        const int result = Replace(std::string(c.folder) + "/zq.cfg", "new\n");
        EXPECT_EQ(result == 0 ? 0 : files_.ErrorNumber(), c.result);
        EXPECT_EQ(Bytes("target.cfg"), c.result == 0 ? "new\r\n" : "target\r\n");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(size_t(std::distance(fs::directory_iterator(Path(c.folder)), fs::directory_iterator())), 1u);
        Put("target.cfg", "target\r\n");
    }
}

// A terminal is no file: saving into one is refused before a byte reaches it.
TEST_F(TextFilesTest, ATerminalIsRefused) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string name = ttyname(slave);
    EXPECT_EQ(files_.Open(name.c_str(), FileMode::kReplaceBytes), -1);
    EXPECT_EQ(files_.ErrorNumber(), ENOTTY);
    pollfd p{master, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0) << "nothing was written";
    close(slave);
    close(master);
}

TEST_F(TextFilesTest, BinaryFilesKeepTheirBytes) {
    const std::string bytes = std::string("a\r\nb\nc\x1a" "d\0e", 10);
    Put("in.bin", bytes);
    int h = files_.Open(Path("in.bin").c_str(), FileMode::kReadBytes);
    ASSERT_GE(h, 0);
    files_.SetBuffer(h, 3);  // several refills
    char buffer[64];
    std::string read;
    long n;
    while ((n = files_.ReadBytes(h, buffer, 4)) > 0) read.append(buffer, size_t(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(files_.Close(h), 0);
    EXPECT_EQ(read, bytes);
    h = files_.Open(Path("out.bin").c_str(), FileMode::kReplaceBytes);
    ASSERT_GE(h, 0);
    ASSERT_EQ(files_.Write(h, bytes.data(), bytes.size()), int(bytes.size()));
    ASSERT_EQ(files_.Close(h), 0);
    EXPECT_EQ(Bytes("out.bin"), bytes);
}

// A stamp tells the same file from another put in its place, or a link put there.
TEST_F(TextFilesTest, StampsTellAnotherFileOrALinkPutInPlace) {
    Put("zq.cfg", "old\r\n");
    FileStamp first, now;
    ASSERT_EQ(files_.Stamp(Path("zq.cfg").c_str(), &first), 1);
    std::ofstream(Path("zq.cfg"), std::ios::binary | std::ios::app) << "more\r\n";
    ASSERT_EQ(files_.Stamp(Path("zq.cfg").c_str(), &now), 1);
    EXPECT_TRUE(now == first) << "changed in place: the same file (its bytes tell the change)";
    ASSERT_EQ(Replace("zq.cfg", "new\n"), 0);
    ASSERT_EQ(files_.Stamp(Path("zq.cfg").c_str(), &now), 1);
    EXPECT_FALSE(now == first) << "another file renamed over it";
    ASSERT_EQ(files_.Stamp(Path("zq.cfg").c_str(), &first), 1);
    fs::rename(Path("zq.cfg"), Path("real.cfg"));
    fs::create_symlink("real.cfg", Path("zq.cfg"));
    ASSERT_EQ(files_.Stamp(Path("zq.cfg").c_str(), &now), 1);
    EXPECT_FALSE(now == first) << "the same file, but behind a link now";
    EXPECT_EQ(files_.Stamp(Path("none").c_str(), &now), 0);
    EXPECT_EQ(files_.ErrorNumber(), ENOENT);
}

// --- new files' names ---

// The names of the new files the replacements created, as they were opened.
struct Created {
    static inline std::vector<std::string> names;
    static inline int taken = 0;  // creations still to fail as if the name were there already
    static int Open(const char* path, int flags, mode_t mode) {
        if ((flags & O_CREAT) == 0) return ::open(path, flags, mode);
        names.push_back(fs::path(path).filename().string());
        if (taken > 0) {
            --taken;
            errno = EEXIST;
            return -1;
        }
        return ::open(path, flags, mode);
    }
    static void Install() {
        names.clear();
        taken = 0;
        FileLayer().open = Open;
    }
};

// Any name that opens can be saved under its own name: the new file's name fits beside it
// whatever its length, is made of the name and letters that cannot be foreseen, and never ends
// in half a character where the name is cut.
TEST_F(TextFilesTest, NewFilesHaveUnforeseeableNamesThatFitBesideAnyName) {
    const std::string japanese = "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86";  // three characters
    const std::string names[] = {"zq.cfg", std::string(243, 'n'), std::string(244, 'n'),
                                 std::string(241, 'a') + japanese, std::string(255, 'x')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        Put(name, "old\r\n");
        Created::Install();
        ASSERT_EQ(Replace(name, "new\n"), 0) << std::strerror(files_.ErrorNumber());
        EXPECT_EQ(Bytes(name), "new\r\n");
        EXPECT_EQ(EntriesInFolder(), 1u);
        ASSERT_EQ(Created::names.size(), 1u);
        const std::string& temp = Created::names[0];
        EXPECT_LE(temp.size(), 255u);
        const size_t tail = temp.rfind(".zq");
        ASSERT_NE(tail, std::string::npos);
        EXPECT_EQ(temp.size() - tail, 13u) << temp;
        for (size_t i = tail + 3; i < temp.size(); ++i) EXPECT_TRUE(std::isalnum(temp[i])) << temp;
        const std::string kept = temp.substr(1, tail - 1);
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << temp;
        EXPECT_TRUE(kept.size() == name.size() || uint8_t(kept.back()) < 0x80) << temp;
        fs::remove(Path(name));
    }
    // The same name twice: two names that no one could have told beforehand.
    Put("zq.cfg", "old\r\n");
    Created::Install();
    ASSERT_EQ(Replace("zq.cfg", "a\n"), 0);
    ASSERT_EQ(Replace("zq.cfg", "b\n"), 0);
    ASSERT_EQ(Created::names.size(), 2u);
    EXPECT_NE(Created::names[0], Created::names[1]);
    for (const std::string& temp : Created::names)
        EXPECT_EQ(temp.find(std::to_string(getpid())), std::string::npos) << temp;
}

// Names already there, left over or planted by another user of a shared folder, are passed
// over: the save goes on under another one.
TEST_F(TextFilesTest, NewFileNamesAlreadyTakenAreNoObstacle) {
    Put("zq.cfg", "old\r\n");
    for (int n = 0; n < 100; ++n)  // every name the old scheme had for this process
        Put(".zq.cfg.zq" + std::to_string(getpid()) + "-" + std::to_string(n), "squat");
    Created::Install();
    Created::taken = 50;
    ASSERT_EQ(Replace("zq.cfg", "new\n"), 0);
    EXPECT_EQ(Created::names.size(), 51u);
    EXPECT_EQ(Bytes("zq.cfg"), "new\r\n");
    EXPECT_EQ(EntriesInFolder(), 101u) << "the planted files stay, no new one is left";
}

// --- signals during a save ---

// A process that never took the terminal (the scripted commands) and is ended by a signal from
// outside while its new file waits: the new file goes, the old one stays, and the process ends
// by that signal all the same. Once the save is over the signals are as they were, and one that
// was ignored stays ignored throughout.
TEST_F(TextFilesTest, EndingSignalsDuringASaveRemoveTheNewFile) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) {
        SCOPED_TRACE(sig);
        Put("zq.cfg", "old\r\n");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TextFiles files;
            const int h = files.Open(Path("zq.cfg").c_str(), FileMode::kReplace);
            if (h < 0 || files.Write(h, "new\n", 4) != 4) _exit(98);
            raise(sig);
            _exit(99);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(Bytes("zq.cfg"), "old\r\n");
        EXPECT_EQ(EntriesInFolder(), 1u);
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGPIPE, SIG_IGN);
        TextFiles files;
        const int h = files.Open(Path("zq.cfg").c_str(), FileMode::kReplace);
        if (h < 0 || files.Write(h, "new\n", 4) != 4) _exit(98);
        raise(SIGPIPE);  // ignored, as it was asked
        if (files.Close(h) != 0) _exit(97);
        struct sigaction term {}, pipe {};
        sigaction(SIGTERM, nullptr, &term);
        sigaction(SIGPIPE, nullptr, &pipe);
        _exit(term.sa_handler == SIG_DFL && pipe.sa_handler == SIG_IGN ? 0 : 96);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Bytes("zq.cfg"), "new\r\n");
}

// --- the update: the writers' lock and the commit ---

long MillisecondsOf(std::chrono::steady_clock::duration d) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// Another writer (to the system, another open file: another TextFiles) makes the lock wait as
// long as it was asked to, and no longer than until it lets go. The lock is the lock file beside
// the file, so a reader's lock on the file itself stalls nobody. Committed, the update leaves
// the new bytes and nothing else.
TEST_F(TextFilesTest, TheWritersLockWaitsForAnotherWriterAndNotForAReader) {
    Put("zq.cfg", "old\r\n");
    const std::string path = Path("zq.cfg");
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(reader, LOCK_EX), 0);
    TextFiles other;
    const int held = other.Lock(path.c_str(), 0);
    ASSERT_GE(held, 0) << "a reader's lock on the file is no writer's";
    EXPECT_TRUE(fs::exists(Path(".zq.cfg.zqlock")));
    EXPECT_EQ(files_.Lock(path.c_str(), 0), -1);
    EXPECT_EQ(files_.ErrorNumber(), EWOULDBLOCK);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(files_.Lock(path.c_str(), 60), -1);
    EXPECT_GE(MillisecondsOf(std::chrono::steady_clock::now() - start), 60);
    std::thread release([&other, held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        other.Unlock(held);
    });
    start = std::chrono::steady_clock::now();
    const int lock = files_.Lock(path.c_str(), 5000);
    const long waited = MillisecondsOf(std::chrono::steady_clock::now() - start);
    release.join();
    ASSERT_GE(lock, 0);
    EXPECT_GE(waited, 40);
    EXPECT_LT(waited, 4000);
    EXPECT_EQ(std::string(files_.LockedTarget(lock)), path);
    EXPECT_EQ(other.Lock(path.c_str(), 0), -1);
    EXPECT_EQ(files_.Commit(lock, "new\n", 4), 0);
    EXPECT_EQ(Bytes("zq.cfg"), "new\n");
    EXPECT_EQ(EntriesInFolder(), 1u) << "no lock file, no new file";
    ::close(reader);
    // A file not there yet is locked beside where it will be; rolled back, nothing is made.
    const int fresh = files_.Lock(Path("fresh.cfg").c_str(), 0);
    ASSERT_GE(fresh, 0);
    EXPECT_EQ(other.Lock(Path("fresh.cfg").c_str(), 0), -1);
    files_.Unlock(fresh);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// The name is resolved once: the lock, the read and the commit are all of the file the link led
// to when the lock was taken. A link pointed elsewhere while the lock was waited for is followed
// to its new file before the lock counts; pointed elsewhere once it is held, it changes nothing.
TEST_F(TextFilesTest, TheUpdateKeepsTheTargetItsNameWasResolvedTo) {
    Put("a.cfg", "a\r\n");
    Put("b.cfg", "b\r\n");
    fs::create_symlink("a.cfg", Path("link.cfg"));
    const std::string link = Path("link.cfg");
    TextFiles other;
    const int held = other.Lock(Path("a.cfg").c_str(), 0);
    ASSERT_GE(held, 0);
    std::thread repoint([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        fs::remove(link);
        fs::create_symlink("b.cfg", link);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        other.Unlock(held);
    });
    int lock = files_.Lock(link.c_str(), 5000);
    repoint.join();
    ASSERT_GE(lock, 0);
    EXPECT_EQ(std::string(files_.LockedTarget(lock)), Path("b.cfg"));
    EXPECT_EQ(other.Lock(Path("b.cfg").c_str(), 0), -1);
    fs::remove(link);
    fs::create_symlink("a.cfg", link);
    EXPECT_EQ(files_.Commit(lock, "new\n", 4), 0);
    EXPECT_EQ(Bytes("b.cfg"), "new\n");
    EXPECT_EQ(Bytes("a.cfg"), "a\r\n");
    EXPECT_EQ(EntriesInFolder(), 3u);
}

// A name that others point elsewhere under every try is never locked in passing: the lock is
// waited for, as behind a holder, and refused at the end of the wait, with nothing left.
TEST_F(TextFilesTest, ANameMovedUnderEveryTryIsNotGoneOnWithUnlocked) {
    Put("a.cfg", "a\r\n");
    Put("b.cfg", "b\r\n");
    fs::create_symlink("a.cfg", Path("link.cfg"));
    FileLayer().readlink = [](const char*, char* buffer, size_t) -> ssize_t {
        static int reads = 0;
        std::memcpy(buffer, ++reads % 2 ? "a.cfg" : "b.cfg", 5);
        return 5;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(files_.Lock(Path("link.cfg").c_str(), 60), -1);
    EXPECT_GE(MillisecondsOf(std::chrono::steady_clock::now() - start), 60);
    EXPECT_EQ(files_.ErrorNumber(), EWOULDBLOCK);
    EXPECT_EQ(EntriesInFolder(), 3u) << "no lock file left";
    ResetFileLayer();
    const int lock = files_.Lock(Path("link.cfg").c_str(), 0);
    EXPECT_GE(lock, 0) << "once the name stays, it is locked";
    files_.Unlock(lock);
}

// A lock file of a holder that is gone, as a process killed outright leaves it.
void PlantLockFile(const std::string& path, const std::string& text, time_t age) {
    std::ofstream(path, std::ios::binary) << text;
    const timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::string LockIdentity(const std::string& host, long pid) {
    std::ifstream boot("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(boot, id);
    return "zqcust lock\nhost " + host + "\nboot " + id + "\npid " + std::to_string(pid) +
           "\nstart 0\n";
}

// Where flock fails as a file system without locks makes it fail, the lock file is made
// exclusively and names its holder: another writer waits for it, one whose holder is gone (its
// process ended, its text unreadable for a minute) is taken over, one of another host is waited
// for. Where not even the lock file can be made exclusively, the lock is refused (ENOLCK).
TEST_F(TextFilesTest, WithoutFlockTheLockFileIsMadeExclusivelyAndAGoneHoldersIsTakenOver) {
    Put("zq.cfg", "old\r\n");
    const std::string path = Path("zq.cfg"), lockFile = Path(".zq.cfg.zqlock");
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    for (int number : {ENOLCK, EOPNOTSUPP, EINVAL, EIO}) {
        SCOPED_TRACE(strerror(number));
        static int failWith;
        failWith = number;
        FileLayer().flock = [](int, int) { errno = failWith; return -1; };
        const int lock = files_.Lock(path.c_str(), 0);
        ASSERT_GE(lock, 0);
        EXPECT_EQ(Bytes(".zq.cfg.zqlock").rfind("zqcust lock\nhost ", 0), 0u);
        TextFiles other;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(other.Lock(path.c_str(), 30), -1);
        EXPECT_GE(MillisecondsOf(std::chrono::steady_clock::now() - start), 30);
        EXPECT_EQ(other.ErrorNumber(), EWOULDBLOCK);
        EXPECT_EQ(files_.Commit(lock, "new\n", 4), 0);
        EXPECT_EQ(EntriesInFolder(), 1u);
        struct Planted {
            std::string text;
            time_t age;
            bool takenOver;
        } const planted[] = {{LockIdentity(host, gone), 0, true},
                             {"", 120, true},
                             {"", 0, false},
                             {LockIdentity("elsewhere.example", 1), 0, false}};
        for (const Planted& p : planted) {
            SCOPED_TRACE(p.text);
            PlantLockFile(lockFile, p.text, p.age);
            const int taken = other.Lock(path.c_str(), 20);
            EXPECT_EQ(taken >= 0, p.takenOver);
            other.Unlock(taken);
            fs::remove(lockFile);
        }
        EXPECT_EQ(EntriesInFolder(), 1u);
    }
    FileLayer().open = [](const char* name, int flags, mode_t mode) {
        if (flags & O_EXCL) {
            errno = EINVAL;
            return -1;
        }
        return ::open(name, flags, mode);
    };
    EXPECT_EQ(files_.Lock(path.c_str(), 0), -1);
    EXPECT_EQ(files_.ErrorNumber(), ENOLCK);
    EXPECT_EQ(Bytes("zq.cfg"), "new\n");
}

// A name that leads to a file no path reaches (a link of /proc to a file deleted since it was
// opened, or to a pipe) is refused before anything is made: a file made at the link's text
// would be another file.
TEST_F(TextFilesTest, ANameLeadingToAFileNoPathReachesIsRefused) {
    Put("f.cfg", "old\r\n");
    const int deleted = ::open(Path("f.cfg").c_str(), O_RDONLY | O_CLOEXEC);
    fs::remove(Path("f.cfg"));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    for (int fd : {deleted, pipeFds[0]}) {
        const std::string name = "/proc/self/fd/" + std::to_string(fd);
        SCOPED_TRACE(name);
        EXPECT_EQ(files_.Lock(name.c_str(), 0), -1);
        EXPECT_EQ(files_.ErrorNumber(), ESTALE);
        EXPECT_EQ(files_.Open(name.c_str(), FileMode::kReplace), -1);
        EXPECT_EQ(files_.ErrorNumber(), ESTALE);
    }
    EXPECT_EQ(EntriesInFolder(), 0u);
    for (int fd : {deleted, pipeFds[0], pipeFds[1]}) ::close(fd);
}

// A write that takes no byte would be tried for ever: it is no room on the disk (ENOSPC), the
// new file goes and the old one stays.
TEST_F(TextFilesTest, AWriteThatTakesNothingIsAFullDisk) {
    Put("zq.cfg", "old\r\n");
    FileLayer().write = [](int, const void*, size_t) -> ssize_t { return 0; };
    EXPECT_EQ(Replace("zq.cfg", "new\n"), -1);
    EXPECT_EQ(files_.ErrorNumber(), ENOSPC);
    EXPECT_EQ(Bytes("zq.cfg"), "old\r\n");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// An ending signal that comes at the very moment the new file or the lock file is made waits
// until its removal is armed: the process ends by it, and leaves neither behind.
TEST_F(TextFilesTest, ASignalAsAFileIsMadeLeavesNothingBehind) {
    for (const bool lockFile : {false, true}) {
        SCOPED_TRACE(lockFile ? "the lock file" : "the new file");
        Put("zq.cfg", "old\r\n");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            FileLayer().open = [](const char* name, int flags, mode_t mode) {
                const int fd = ::open(name, flags, mode);
                if (flags & O_EXCL) raise(SIGTERM);
                return fd;
            };
            TextFiles files;
            if (lockFile) files.Lock(Path("zq.cfg").c_str(), 0);
            else files.Open(Path("zq.cfg").c_str(), FileMode::kReplace);
            _exit(99);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(Bytes("zq.cfg"), "old\r\n");
        EXPECT_EQ(EntriesInFolder(), 1u);
    }
}

// The new files beside `target` (".NAME.zq" and ten letters), by their bytes.
std::vector<std::string> NewFilesBeside(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".a.cfg.zq", 0) != 0 || name.size() != 19) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        found.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return found;
}

// A file with another hard link keeps it: its new bytes go into it, once they lie whole and
// flushed in a new file beside it. Its inode, links and permissions stay. At each point where a
// crash can come, the old bytes or the new ones are found whole: in the file, or in the new file
// beside it, which stays until the file is flushed. A disk with no room for the bytes fails
// before the file changed; a failure while writing it keeps the new file.
TEST_F(TextFilesTest, AFileWithHardLinksIsWrittenInPlaceAfterAWholeCopy) {
    const std::string oldBytes(5000, 'o'), newBytes(9000, 'n');
    static ino_t target;
    auto fresh = [&] {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        Put("a.cfg", oldBytes);
        fs::create_hard_link(Path("a.cfg"), Path("b.cfg"));
        fs::permissions(Path("a.cfg"), fs::perms(0640));
        struct stat st {};
        ::stat(Path("a.cfg").c_str(), &st);
        target = st.st_ino;
        return st;
    };
    const struct stat before = fresh();
    int lock = files_.Lock(Path("a.cfg").c_str(), 0);
    ASSERT_EQ(files_.Commit(lock, newBytes.data(), newBytes.size()), 0);
    struct stat after {};
    ::stat(Path("b.cfg").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Bytes("b.cfg"), newBytes);
    EXPECT_EQ(EntriesInFolder(), 2u);

    // Whether `fd` is the file itself, opened for the write in place.
    static auto inPlace = [](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && st.st_ino == target;
    };
    enum Found { kOldInFile, kNewBeside, kNewInFile };
    struct Crash {
        const char* where;
        void (*install)();
        Found found;
    } const crashes[] = {
        {"writing the new file", [] {
             FileLayer().write = [](int fd, const void* d, size_t n) -> ssize_t {
                 if (!inPlace(fd)) (void)!::write(fd, d, n / 2), _exit(0);
                 return ::write(fd, d, n);
             };
         }, kOldInFile},
        {"opening the file", [] {
             FileLayer().open = [](const char* p, int f, mode_t m) {
                 if (!(f & O_CREAT) && (f & O_WRONLY)) _exit(0);
                 return ::open(p, f, m);
             };
         }, kNewBeside},
        {"writing the file", [] {
             FileLayer().write = [](int fd, const void* d, size_t n) -> ssize_t {
                 if (inPlace(fd)) (void)!::write(fd, d, n / 2), _exit(0);
                 return ::write(fd, d, n);
             };
         }, kNewBeside},
        {"cutting the file", [] { FileLayer().ftruncate = [](int, off_t) -> int { _exit(0); }; },
         kNewBeside},
        {"flushing the file", [] {
             FileLayer().fsync = [](int fd) {
                 if (inPlace(fd)) _exit(0);
                 return ::fsync(fd);
             };
         }, kNewBeside},
        {"removing the new file", [] {
             FileLayer().unlink = [](const char* p) -> int {
                 if (std::strstr(p, ".zqlock") == nullptr) _exit(0);
                 return ::unlink(p);
             };
         }, kNewInFile},
    };
    for (const Crash& c : crashes) {
        SCOPED_TRACE(c.where);
        fresh();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            c.install();
            TextFiles files;
            const int l = files.Lock(Path("a.cfg").c_str(), 0);
            files.Commit(l, newBytes.data(), newBytes.size());
            _exit(99);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "crashed where it should";
        const std::vector<std::string> beside = NewFilesBeside(dir_);
        if (c.found == kOldInFile) {
            EXPECT_EQ(Bytes("a.cfg"), oldBytes);
        }
        if (c.found == kNewInFile) {
            EXPECT_EQ(Bytes("b.cfg"), newBytes);
        }
        if (c.found == kNewBeside) {
            EXPECT_EQ(beside, std::vector<std::string>{newBytes});
        }
    }

    fresh();
    FileLayer().fallocate = [](int, int, off_t, off_t) { errno = ENOSPC; return -1; };
    lock = files_.Lock(Path("a.cfg").c_str(), 0);
    EXPECT_EQ(files_.Commit(lock, newBytes.data(), newBytes.size()), -1);
    EXPECT_EQ(files_.ErrorNumber(), ENOSPC);
    EXPECT_EQ(Bytes("b.cfg"), oldBytes);
    EXPECT_EQ(EntriesInFolder(), 2u);
    ResetFileLayer();
    FileLayer().ftruncate = [](int, off_t) { errno = EIO; return -1; };
    lock = files_.Lock(Path("a.cfg").c_str(), 0);
    EXPECT_EQ(files_.Commit(lock, newBytes.data(), newBytes.size()), -1);
    EXPECT_EQ(files_.ErrorNumber(), EIO);
    EXPECT_EQ(NewFilesBeside(dir_), std::vector<std::string>{newBytes}) << "the only whole copy";
}

// --- the looks at names go through the file layer ---

// Each of the calls a save makes besides reading and writing can be made to fail from the
// table: the failure is the operation's, and no new file is left behind.
TEST_F(TextFilesTest, LooksAtNamesGoThroughTheFileLayer) {
    Put("zq.cfg", "old\r\n");
    fs::create_symlink("zq.cfg", Path("link.cfg"));
    struct Case {
        const char* what;
        void (*install)();
        std::string name;
        FileMode mode;
        int error;
    } const cases[] = {
        {"stat", [] { FileLayer().stat = [](const char*, struct stat*) { errno = EIO; return -1; }; },
         Path("zq.cfg"), FileMode::kReplace, EIO},
        {"readlink",
         [] { FileLayer().readlink = [](const char*, char*, size_t) -> ssize_t { errno = EIO; return -1; }; },
         Path("link.cfg"), FileMode::kReplace, EIO},
        {"faccessat",
         [] { FileLayer().faccessat = [](int, const char*, int, int) { errno = EACCES; return -1; }; },
         Path("zq.cfg"), FileMode::kReplace, EACCES},
        {"isatty", [] { FileLayer().isatty = [](int) { return 1; }; }, "/dev/null",
         FileMode::kReplace, ENOTTY},
        {"fstat", [] { FileLayer().fstat = [](int, struct stat*) { errno = EIO; return -1; }; },
         Path("zq.cfg"), FileMode::kRead, EIO},
        {"fchmod", [] { FileLayer().fchmod = [](int, mode_t) { errno = EPERM; return -1; }; },
         Path("zq.cfg"), FileMode::kReplace, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFileLayer();
        c.install();
        EXPECT_EQ(files_.Open(c.name.c_str(), c.mode), -1);
        EXPECT_EQ(files_.ErrorNumber(), c.error);
        EXPECT_EQ(Bytes("zq.cfg"), "old\r\n");
        EXPECT_EQ(EntriesInFolder(), 2u) << "no new file left beside the old one";
    }
    ResetFileLayer();
    FileLayer().lstat = [](const char*, struct stat*) { errno = EIO; return -1; };
    FileStamp stamp;
    EXPECT_EQ(files_.Stamp(Path("zq.cfg").c_str(), &stamp), 0) << "lstat";
    EXPECT_EQ(files_.ErrorNumber(), EIO);
    ResetFileLayer();
    FileLayer().flock = [](int, int) { errno = EWOULDBLOCK; return -1; };
    EXPECT_EQ(files_.Lock(Path("zq.cfg").c_str(), 0), -1) << "flock";
    EXPECT_EQ(files_.ErrorNumber(), EWOULDBLOCK);
}

}  // namespace
}  // namespace zq::term
