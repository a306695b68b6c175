// Text files. Reading keeps a buffer and peeks one byte ahead to drop CR before LF; writing
// collects bytes up to the buffer size, as the C run time's buffered streams did.
#include "platform/terminal/text_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/terminal/file_layer.h"

namespace zq::term {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr int kMaxLinks = 40;  // as the kernel follows them
constexpr size_t kNameMax = NAME_MAX;  // bytes in one name of a path

// The new files not yet put in place, for RemoveUnfinishedFiles: fixed storage that a signal
// handler may read, each path complete before its slot is marked in use.
constexpr int kUnfinishedSlots = 4;
char g_unfinished[kUnfinishedSlots][PATH_MAX];
volatile sig_atomic_t g_unfinishedUsed[kUnfinishedSlots];

// The signals that end a process that has not asked otherwise and that come from outside (kill,
// a closed terminal, Ctrl-C, a reader gone away): while a new file waits to be put in place,
// each first removes it. The terminal's own handlers do the same once it is taken; these keep
// a program that never takes it (the scripted commands) just as clean.
constexpr int kGuardedSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};
constexpr int kGuardedCount = int(sizeof kGuardedSignals / sizeof kGuardedSignals[0]);
struct sigaction g_guardPrevious[kGuardedCount];
volatile sig_atomic_t g_guardInstalled[kGuardedCount];
bool g_guarding = false;

// Async-signal-safe: unlink(), sigaction() and raise() only.
void OnSignalDuringSave(int sig) {
    const int saved = errno;
    RemoveUnfinishedFiles();
    // Handed on to what would have handled it, so the process ends as it would have.
    for (int i = 0; i < kGuardedCount; ++i) {
        if (kGuardedSignals[i] != sig || !g_guardInstalled[i]) continue;
        g_guardInstalled[i] = 0;
        sigaction(sig, &g_guardPrevious[i], nullptr);
    }
    errno = saved;
    raise(sig);
}

// A signal ignored stays ignored: whoever started the program asked for that (nohup).
void GuardTemporaries() {
    if (g_guarding) return;
    g_guarding = true;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnSignalDuringSave;
    sa.sa_flags = SA_NODEFER;
    for (int i = 0; i < kGuardedCount; ++i) {
        struct sigaction now {};
        if (sigaction(kGuardedSignals[i], nullptr, &now) != 0) continue;
        if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) continue;
        if (sigaction(kGuardedSignals[i], &sa, &g_guardPrevious[i]) == 0) g_guardInstalled[i] = 1;
    }
}

void StopGuarding() {
    if (!g_guarding) return;
    for (int i = 0; i < kUnfinishedSlots; ++i)
        if (g_unfinishedUsed[i]) return;
    g_guarding = false;
    for (int i = 0; i < kGuardedCount; ++i) {
        if (!g_guardInstalled[i]) continue;
        g_guardInstalled[i] = 0;
        sigaction(kGuardedSignals[i], &g_guardPrevious[i], nullptr);
    }
}

// The ending signals held back while a file is made and its cleanup armed, and while a file is
// written in place: one that comes meanwhile is delivered when they are let through again, and
// finds the file noted (its handler removes it) or whole.
class HoldSignals {
public:
    HoldSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kGuardedSignals) sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &before_);
    }
    ~HoldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    HoldSignals(const HoldSignals&) = delete;
    HoldSignals& operator=(const HoldSignals&) = delete;

private:
    sigset_t before_;
};

void NoteUnfinished(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    GuardTemporaries();
    for (int i = 0; i < kUnfinishedSlots; ++i) {
        if (g_unfinishedUsed[i]) continue;
        std::memcpy(g_unfinished[i], path.c_str(), path.size() + 1);
        g_unfinishedUsed[i] = 1;
        return;
    }
}

void ForgetUnfinished(const std::string& path) {
    for (int i = 0; i < kUnfinishedSlots; ++i)
        if (g_unfinishedUsed[i] && path == g_unfinished[i]) g_unfinishedUsed[i] = 0;
    StopGuarding();
}

// 64 bits nobody else can foresee: the system's random bytes, or where they fail (very early
// in a boot) a mix of the clock, the process and a count.
uint64_t RandomWord() {
    uint64_t word = 0;
    if (getrandom(&word, sizeof word, GRND_NONBLOCK) == ssize_t(sizeof word)) return word;
    static uint64_t count = 0;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    word = uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 30) ^ (uint64_t(getpid()) << 48) ^
           ++count * 0x9E3779B97F4A7C15ull;
    // splitmix64's finish, so that neighbouring inputs give unrelated names
    word = (word ^ (word >> 30)) * 0xBF58476D1CE4E5B9ull;
    word = (word ^ (word >> 27)) * 0x94D049BB133111EBull;
    return word ^ (word >> 31);
}

// ".BASE.zq" and ten random letters and digits, cut so that it stays one name the system takes
// (kNameMax bytes) whatever the length of BASE: where BASE must be shortened it ends before a
// byte of 80h or more, so that no character of the name is left in halves.
std::string TemporaryName(const std::string& base) {
    static const char kLetters[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr size_t kRandomLetters = 10;  // 62^10: beyond guessing, and beyond squatting
    const std::string tail = ".zq";
    const size_t room = kNameMax - 1 - tail.size() - kRandomLetters;
    std::string kept = base;
    if (kept.size() > room) {
        kept.resize(room);
        while (!kept.empty() && uint8_t(kept.back()) >= 0x80) kept.pop_back();
    }
    std::string name = "." + kept + tail;
    uint64_t word = RandomWord();
    for (size_t i = 0; i < kRandomLetters; ++i) {
        name += kLetters[word % 62];
        word /= 62;
        if (i == 4) word = RandomWord();  // five letters use 30 bits of a word's 64
    }
    return name;
}

long MillisecondsSince(const timespec& start) {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole nanoseconds first: a negative nanosecond difference divided alone rounds towards
    // zero, which would count a millisecond not yet passed.
    const long long nanoseconds = (long long)(now.tv_sec - start.tv_sec) * 1000000000LL +
                                  (now.tv_nsec - start.tv_nsec);
    return long(nanoseconds / 1000000);
}

void SleepMilliseconds(long ms) {
    timespec pause {ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Removes a replacement that will not be finished, and forgets it.
void RemoveTemporary(const std::string& temp) {
    FileLayer().unlink(temp.c_str());
    ForgetUnfinished(temp);
}

// Back to blocking writes and reads: a descriptor is opened non-blocking only so that opening
// cannot wait (a pipe nobody reads, a FIFO without a writer).
void MakeBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the system would follow the link at `path` for this process where its protection of
// shared directories is on: not when the link lies in a sticky, world-writable directory and is
// owned by neither the process's user nor the directory's owner (someone else planted it there).
// 0, or EACCES as the system answers then.
int FollowingAllowed(const std::string& path, const struct stat& link) {
    if (link.st_uid == geteuid()) return 0;
    struct stat dir {};
    if (FileLayer().stat(DirectoryOf(path).c_str(), &dir) != 0) return errno;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != dir.st_uid ? EACCES : 0;
}

// The file a name finally stands for: symbolic links followed, chains of them too, even when
// the last one dangles (the new file is then created where it points), wherever the system
// itself would follow them (FollowingAllowed). 0, or the error number: ELOOP when the links go
// round, EACCES for a link the system would not follow.
int FinalTarget(const std::string& name, std::string* target) {
    std::string path = name;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat st {};
        if (FileLayer().lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = path;
            return 0;
        }
        if (int refusal = FollowingAllowed(path, st); refusal != 0) return refusal;
        char link[PATH_MAX];
        ssize_t n = FileLayer().readlink(path.c_str(), link, sizeof link);
        if (n < 0) return errno;
        if (size_t(n) == sizeof link) return ENAMETOOLONG;
        std::string to(link, size_t(n));
        path = to[0] == '/' ? to : DirectoryOf(path) + "/" + to;
    }
    return ELOOP;
}

// What reading may open: a regular file, or the null device, which reads as empty. Anything
// else could block (a pipe without a writer, a terminal) or never end (/dev/zero), or is no
// text at all (a directory); 0, or the error number it fails with.
int RefusalOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return 0;
    if (S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

mode_t CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

void RemoveUnfinishedFiles() {
    for (int i = 0; i < kUnfinishedSlots; ++i) {
        if (!g_unfinishedUsed[i]) continue;
        g_unfinishedUsed[i] = 0;
        unlink(g_unfinished[i]);
    }
}

bool IsDeviceError(int number) {
    switch (number) {
    case EIO: case EROFS: case ENXIO: case ENODEV: case ENOMEDIUM: case EMEDIUMTYPE:
    case EREMOTEIO:
        return true;
    default:
        return false;
    }
}

uint16_t DeviceErrorWord(bool writing) { return uint16_t(0x8000 | (writing ? 0x0100 : 0)); }

uint16_t DeviceErrorCode(int number, bool writing) {
    switch (number) {
    case EROFS: return 0;                                // write-protected
    case ENXIO: case ENODEV: case ENOMEDIUM: return 2;   // drive not ready
    case EMEDIUMTYPE: return 7;                          // unknown media
    case EIO: return writing ? 10 : 11;                  // write fault, read fault
    default: return 12;                                  // general failure
    }
}

TextFiles::~TextFiles() {
    for (auto& [handle, file] : files_) {
        if (file.fd >= 0) FileLayer().close(file.fd);
        if (!file.temp.empty()) RemoveTemporary(file.temp);
    }
    for (auto& [lock, held] : locks_) Release(&held);
}

int TextFiles::Fail(int number) {
    errno_ = number;
    return -1;
}

TextFiles::File* TextFiles::Find(int handle) {
    auto it = files_.find(handle);
    return it == files_.end() ? nullptr : &it->second;
}

template <class Call>
long TextFiles::Attempt(bool writing, Call call) {
    for (;;) {
        long result = long(call());
        if (result >= 0) return result;
        int number = errno;
        if (number == EINTR) continue;
        errno_ = number;
        if (!IsDeviceError(number) || handler_ == nullptr) return -1;
        int answer = handler_(DeviceErrorWord(writing), DeviceErrorCode(number, writing));
        errno_ = number;  // the handler may have run calls of its own
        if (answer != kCriticalRetry) return -1;
    }
}

namespace {

// Whether the file `name` stands for can be reached at `target`, the path its links lead to:
// 0, or ESTALE for a name that leads to a file no path reaches (a link of /proc to an open file
// that was deleted, or to a pipe), where a new file made at the path would be another file. A
// name with nothing behind it (a dangling link) is no such case: a new file is made there; nor
// is a target that is there, though it may be another file than the name's a moment ago (a
// writer replacing it meanwhile).
int Reachable(const char* name, const std::string& target) {
    struct stat byName {}, there {};
    if (target == name || FileLayer().stat(name, &byName) != 0) return 0;
    if (FileLayer().stat(target.c_str(), &there) == 0) return 0;
    return errno == ENOENT || errno == ENOTDIR ? ESTALE : 0;
}

}  // namespace

int TextFiles::OpenReplacement(const char* name, File* file) {
    if (name[0] == '\0') return Fail(ENOENT);
    if (int number = FinalTarget(name, &file->target); number != 0) return Fail(number);
    if (int number = Reachable(name, file->target); number != 0) return Fail(number);
    return PrepareReplacement(file);
}

int TextFiles::PrepareReplacement(File* file) {
    const std::string& target = file->target;
    const size_t slash = target.rfind('/');
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
    if (base.empty()) return Fail(EISDIR);
    struct stat st {};
    const bool exists = FileLayer().stat(target.c_str(), &st) == 0;
    // Only a name that is not there makes a new file: one that cannot be looked at may be a
    // file all the same, which a new one must not replace unseen.
    if (!exists && errno != ENOENT) return Fail(errno);
    if (exists && S_ISDIR(st.st_mode)) return Fail(EISDIR);
    // A device or a pipe cannot be replaced by a file: it is written as it stands.
    if (exists && !S_ISREG(st.st_mode)) return OpenInPlace(file);
    if (exists) {
        // Renaming over a file needs no right to write it, so the file's own rights are asked
        // here. A file nobody may write is read-only, as DOS's attribute is, for root too.
        if ((st.st_mode & 0222) == 0) return Fail(EACCES);
        if (Attempt(true, [&] {
                return FileLayer().faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS);
            }) < 0)
            return -1;
    }
    file->newMode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    // The old file's owner and group go to the new one where the system lets us give them (root
    // saving a user's file).
    file->giveOwner = exists && (st.st_uid != geteuid() || st.st_gid != getegid());
    file->owner = st.st_uid;
    file->group = st.st_gid;
    // A file with other names keeps them: its new bytes go into it, once a whole copy of them
    // lies flushed beside it (WriteLinked).
    file->linked = exists && st.st_nlink > 1;
    return CreateTemporary(file);
}

int TextFiles::CreateTemporary(File* file) {
    const std::string& target = file->target;
    const size_t slash = target.rfind('/');
    const std::string dir = DirectoryOf(target);
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
    // A name taken already (by a file left over, or planted to block the save) only means
    // another one: the names cannot be foreseen, so no one can take them all.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file->temp = dir + "/" + TemporaryName(base);
        long fd;
        {
            HoldSignals hold;  // from the file's making until its removal is armed
            fd = Attempt(true, [&] {
                return FileLayer().open(file->temp.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            });
            if (fd >= 0) NoteUnfinished(file->temp);
        }
        if (fd < 0) {
            if (errno_ == EEXIST) continue;
            file->temp.clear();
            return -1;
        }
        file->fd = int(fd);
        // A failure to give the owner only leaves the new file ours.
        if (file->giveOwner && FileLayer().fchown(file->fd, file->owner, file->group) != 0)
            (void)!FileLayer().fchown(file->fd, uid_t(-1), file->group);
        if (Attempt(true, [&] { return FileLayer().fchmod(file->fd, file->newMode); }) == 0)
            return 0;
        FileLayer().close(file->fd);
        file->fd = -1;
        RemoveTemporary(file->temp);
        file->temp.clear();
        return -1;
    }
    file->temp.clear();
    return Fail(EEXIST);
}

int TextFiles::OpenInPlace(File* file) {
    long fd = Attempt(true, [&] {
        return FileLayer().open(file->target.c_str(),
                                O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
    });
    if (fd < 0) return -1;
    // A terminal is no file: the configuration's bytes, escape sequences and all, would drive
    // the screen of whoever sits at it.
    if (FileLayer().isatty(int(fd))) {
        FileLayer().close(int(fd));
        return Fail(ENOTTY);
    }
    file->fd = int(fd);
    MakeBlocking(file->fd);
    return 0;
}

int TextFiles::OpenForReading(const char* name, File* file) {
    // A look first, so that a device is not even opened (opening some does something); then
    // the same check on what was opened, since the name may have changed in between.
    struct stat st {};
    if (FileLayer().stat(name, &st) == 0 && RefusalOf(st) != 0) return Fail(RefusalOf(st));
    long fd = Attempt(false, [&] {
        return FileLayer().open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    });
    if (fd < 0) return -1;
    int refusal = FileLayer().fstat(int(fd), &st) == 0 ? RefusalOf(st) : errno;
    if (refusal != 0) {
        FileLayer().close(int(fd));
        return Fail(refusal);
    }
    MakeBlocking(int(fd));
    file->fd = int(fd);
    return 0;
}

int TextFiles::Open(const char* name, FileMode mode) {
    File file;
    file.mode = mode;
    if (!IsReplacement(mode)) {
        if (OpenForReading(name, &file) != 0) return -1;
    } else if (OpenReplacement(name, &file) != 0) {
        return -1;
    }
    int handle = nextHandle_++;
    files_.emplace(handle, std::move(file));
    return handle;
}

void TextFiles::SetBuffer(int handle, size_t size) {
    if (File* f = Find(handle); f != nullptr && size > 0) f->bufferSize = size;
}

bool TextFiles::Refill(File* f) {
    if (f->atEnd) return false;
    f->in.resize(f->bufferSize);
    long n = Attempt(false, [&] { return FileLayer().read(f->fd, f->in.data(), f->in.size()); });
    f->inStart = 0;
    f->in.resize(n > 0 ? size_t(n) : 0);
    if (n <= 0) f->atEnd = true;
    if (n < 0) f->readError = true;
    return n > 0;
}

int TextFiles::PeekByte(File* f) {
    if (f->inStart >= f->in.size() && !Refill(f)) return -1;
    char c = f->in[f->inStart];
    if (c == kCtrlZ) {
        f->atEnd = true;  // the rest of the file does not exist for a text reader
        f->in.clear();
        f->inStart = 0;
        return -1;
    }
    return uint8_t(c);
}

int TextFiles::ReadLine(int handle, char* buffer, int size) {
    File* f = Find(handle);
    if (f == nullptr || f->mode != FileMode::kRead || size <= 0) {
        errno_ = EBADF;
        return 0;
    }
    int n = 0;
    while (n < size - 1) {
        int c = PeekByte(f);
        if (c < 0) break;
        ++f->inStart;
        if (c == '\r' && PeekByte(f) == '\n') continue;
        buffer[n++] = char(c);
        if (c == '\n') break;
    }
    // A line a read error cut short is not the file's line: as fgets, give none.
    if (f->readError) n = 0;
    buffer[n] = '\0';
    return n > 0 ? 1 : 0;
}

long TextFiles::ReadBytes(int handle, char* buffer, size_t size) {
    File* f = Find(handle);
    if (f == nullptr || f->mode != FileMode::kReadBytes) return Fail(EBADF);
    size_t n = 0;
    while (n < size) {
        if (f->inStart >= f->in.size() && !Refill(f)) break;
        size_t take = std::min(size - n, f->in.size() - f->inStart);
        std::memcpy(buffer + n, f->in.data() + f->inStart, take);
        f->inStart += take;
        n += take;
    }
    if (f->readError) return -1;
    return long(n);
}

int TextFiles::Error(int handle) {
    File* f = Find(handle);
    return f != nullptr && f->readError ? 1 : 0;
}

namespace {

// A replacement's whole: a commit's own bytes, or what Write collected, and their length.
const char* WholeBytes(const std::string& out, const char* data) {
    return data != nullptr ? data : out.data();
}
size_t WholeLength(const std::string& out, const char* data, size_t dataLength) {
    return data != nullptr ? dataLength : out.size();
}

}  // namespace

bool TextFiles::Flush(File* f) {
    // A file too large for the process's limit fails its write (EFBIG) instead of ending the
    // program; only for these writes, so that SIGXFSZ sent from outside still ends it as usual.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &before);
    const char* bytes = WholeBytes(f->out, f->data);
    const size_t length = WholeLength(f->out, f->data, f->dataLength);
    long n = 0;
    while (f->flushed < length) {
        n = Attempt(true, [&] {
            return FileLayer().write(f->fd, bytes + f->flushed, length - f->flushed);
        });
        if (n < 0) break;
        if (n == 0) {  // a write that takes nothing has no room for it, and would never end
            errno_ = ENOSPC;
            n = -1;
            break;
        }
        f->flushed += size_t(n);
    }
    sigaction(SIGXFSZ, &before, nullptr);
    // A replacement keeps every byte, for writing it all again into a fresh file (Commit).
    if (f->temp.empty() && f->data == nullptr) {
        f->out.clear();
        f->flushed = 0;
    }
    if (n < 0) f->failed = true;
    return n >= 0;
}

long TextFiles::Write(int handle, const char* data, size_t length) {
    File* f = Find(handle);
    if (f == nullptr || !IsReplacement(f->mode)) return Fail(EBADF);
    const bool text = f->mode == FileMode::kReplace;
    for (size_t i = 0; i < length; ++i) {
        if (text && data[i] == '\n') f->out += '\r';
        f->out += data[i];
        if (f->out.size() - f->flushed >= f->bufferSize && !Flush(f)) return -1;
    }
    return f->failed ? -1 : long(length);
}

// Asks the handler about a device error of flushing to the disk (the file's fsync or its
// directory's): true when it answers Retry. Any other failure is final.
bool TextFiles::RetryFlushing(int number) {
    errno_ = number;
    if (!IsDeviceError(number) || handler_ == nullptr) return false;
    const int answer = handler_(DeviceErrorWord(true), DeviceErrorCode(number, true));
    errno_ = number;
    return answer == kCriticalRetry;
}

// Makes the rename durable: 0, or the error of opening or flushing the directory, whatever it
// is (a full disk, a file system that cannot flush directories): the new file is in place all
// the same, but not confirmed.
int TextFiles::FlushDirectory(const File& file) {
    int dir = FileLayer().open(DirectoryOf(file.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC,
                               0);
    if (dir < 0) return errno != 0 ? errno : EIO;
    int result, number = 0;
    while ((result = FileLayer().fsync(dir)) != 0 && (number = errno) == EINTR) {
    }
    FileLayer().close(dir);
    if (result == 0) return 0;
    return number != 0 ? number : EIO;
}

// Puts a replacement in place: its bytes on the disk, flushed, then renamed over the target and
// the directory flushed (or, for a file with other hard links, written into it: WriteLinked).
// After a failed flush the kernel may have dropped the data it could not write and a second
// fsync can succeed all the same, so Retry starts again from a fresh new file with every byte,
// and the rename comes only after that file's own flush succeeded. 0, or the error number; the
// new file is gone after a failure.
int TextFiles::Commit(File* file) {
    for (;;) {
        if (file->failed || !Flush(file)) return errno_ != 0 ? errno_ : EIO;
        int number = 0;
        while (FileLayer().fsync(file->fd) != 0 && (number = errno) == EINTR) number = 0;
        const int closed = FileLayer().close(file->fd);
        const int closeNumber = errno;
        file->fd = -1;
        if (number == 0 && closed != 0) return closeNumber;
        if (number == 0 && file->linked) return WriteLinked(file);
        if (number == 0) {
            if (Attempt(true, [&] {
                    return FileLayer().rename(file->temp.c_str(), file->target.c_str());
                }) != 0)
                return errno_;
            ForgetUnfinished(file->temp);
            file->temp.clear();
            file->placed = true;
            number = FlushDirectory(*file);
            if (number == 0) return 0;
        }
        if (!RetryFlushing(number)) return number;
        if (!file->temp.empty()) RemoveTemporary(file->temp);
        file->flushed = 0;
        if (CreateTemporary(file) != 0) return errno_;
    }
}

// The new bytes written into the file itself, for a file with more than one hard link, once
// the whole of them lies flushed in the new file beside it, which stays until the file is
// flushed in turn: a crash in between leaves the new bytes whole there. First the room for them
// (so that a full disk fails before a byte of the file changed), then the bytes from the start,
// the file cut to their length and flushed; the ending signals wait meanwhile. The file keeps
// its inode, links, permissions and owner. 0, or the error number: the file is as it was when
// its room could not be had; after a later failure the new file stays, the only whole copy.
int TextFiles::WriteLinked(File* file) {
    HoldSignals hold;
    long fd = Attempt(true, [&] {
        return FileLayer().open(file->target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                0);
    });
    if (fd < 0) return errno_;
    file->fd = int(fd);
    const size_t length = WholeLength(file->out, file->data, file->dataLength);
    int number = 0;
    if (length > 0 && FileLayer().fallocate(file->fd, 0, 0, off_t(length)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        number = errno;
    }
    if (number != 0) {
        FileLayer().close(file->fd);
        file->fd = -1;
        return number;  // Close removes the new file: nothing of the old one changed
    }
    for (;;) {
        file->flushed = 0;
        file->failed = false;
        number = Flush(file) ? 0 : errno_;
        if (number == 0 &&
            Attempt(true, [&] { return FileLayer().ftruncate(file->fd, off_t(length)); }) != 0)
            number = errno_;
        if (number == 0) {
            while (FileLayer().fsync(file->fd) != 0 && (number = errno) == EINTR) number = 0;
            if (number != 0 && RetryFlushing(number)) continue;  // every byte again
        }
        break;
    }
    FileLayer().close(file->fd);
    file->fd = -1;
    if (number != 0) {
        // The file may hold some of each now: the new file beside it is kept, whole and flushed.
        ForgetUnfinished(file->temp);
        file->temp.clear();
        return number;
    }
    RemoveTemporary(file->temp);
    file->temp.clear();
    return 0;
}

int TextFiles::Close(int handle) {
    File* f = Find(handle);
    if (f == nullptr) return Fail(EBADF);
    File file = std::move(*f);
    files_.erase(handle);
    if (!IsReplacement(file.mode)) {
        FileLayer().close(file.fd);
        return 0;
    }
    return Finish(&file);
}

int TextFiles::Finish(File* f) {
    File& file = *f;
    if (file.temp.empty()) {  // a device, written in place
        bool ok = !file.failed && Flush(&file);
        int saved = errno_;
        if (FileLayer().close(file.fd) != 0 && ok) {
            ok = false;
            saved = errno;
        }
        file.fd = -1;
        return ok ? 0 : Fail(saved);
    }
    const int number = Commit(&file);
    if (number == 0) return 0;
    if (file.fd >= 0) FileLayer().close(file.fd);
    file.fd = -1;
    if (!file.temp.empty()) RemoveTemporary(file.temp);
    if (file.placed) {
        errno_ = number;
        return kClosedUnconfirmed;
    }
    return Fail(number);
}

void TextFiles::Discard(int handle) {
    File* f = Find(handle);
    if (f == nullptr) return;
    FileLayer().close(f->fd);
    if (!f->temp.empty()) RemoveTemporary(f->temp);
    files_.erase(handle);
}

int TextFiles::Stamp(const char* name, FileStamp* stamp) {
    struct stat link {};
    if (FileLayer().lstat(name, &link) != 0) {
        errno_ = errno;
        return 0;
    }
    struct stat file = link;
    const bool isLink = S_ISLNK(link.st_mode);
    if (isLink && FileLayer().stat(name, &file) != 0) file = {};  // dangling: only the link itself
    *stamp = FileStamp{};
    stamp->words[0] = isLink ? uint64_t(link.st_dev) : 0;
    stamp->words[1] = isLink ? uint64_t(link.st_ino) : 0;
    stamp->words[2] = uint64_t(file.st_dev);
    stamp->words[3] = uint64_t(file.st_ino);
    stamp->words[4] = uint64_t(file.st_mode & S_IFMT);
    return 1;
}

namespace {

// The inode behind a descriptor or a name, to tell whether a name still leads to what was locked.
bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A flock failure that means the file system has no such locks (NFS without its lock daemon,
// some FUSE mounts), not that another holds it.
bool LockLess(int number) {
    return number == ENOLCK || number == EOPNOTSUPP || number == EINVAL || number == EIO ||
           number == ENOSYS;
}

// ".BASE" and `tail` beside `target`, BASE cut as TemporaryName cuts it.
std::string SideName(const std::string& target, const std::string& tail) {
    const size_t slash = target.rfind('/');
    std::string kept = target.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t room = kNameMax - 1 - tail.size();
    if (kept.size() > room) {
        kept.resize(room);
        while (!kept.empty() && uint8_t(kept.back()) >= 0x80) kept.pop_back();
    }
    return DirectoryOf(target) + "/." + kept + tail;
}

volatile sig_atomic_t g_timerRang = 0;
void OnLockTimer(int) { g_timerRang = 1; }

// flock(LOCK_EX) that waits in the kernel's queue for at most `ms` milliseconds: a timer of this
// thread interrupts it, and rings again every few milliseconds after, so that a ring just before
// the call began cannot leave it waiting. 0 once held, EWOULDBLOCK when the time passed first,
// else flock's own error.
int FlockWithin(int fd, long ms) {
    int result, number = 0;
    if (ms <= 0) {
        while ((result = FileLayer().flock(fd, LOCK_EX | LOCK_NB)) != 0 && (number = errno) == EINTR) {
        }
        return result == 0 ? 0 : number;
    }
    struct sigaction ring {}, before {};
    ring.sa_handler = OnLockTimer;
    sigemptyset(&ring.sa_mask);
    sigaction(SIGALRM, &ring, &before);  // without SA_RESTART: the ring ends the wait
    sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = gettid();
    timer_t timer {};
    const bool timed = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
    g_timerRang = 0;
    if (timed) {
        itimerspec when {};
        when.it_value = {ms / 1000, (ms % 1000) * 1000000};
        when.it_interval = {0, 5 * 1000000};
        timer_settime(timer, 0, &when, nullptr);
    }
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        // Without a timer of its own, the wait is made of short tries.
        result = FileLayer().flock(fd, timed ? LOCK_EX : LOCK_EX | LOCK_NB);
        number = result == 0 ? 0 : errno;
        if (result == 0 || g_timerRang) break;
        if (number == EINTR) continue;
        if (timed || number != EWOULDBLOCK) break;
        if (MillisecondsSince(start) >= ms) break;
        SleepMilliseconds(2);
    }
    if (timed) timer_delete(timer);
    sigaction(SIGALRM, &before, nullptr);
    if (result == 0) return 0;
    return number == EINTR || number == EWOULDBLOCK ? EWOULDBLOCK : number;
}

// What a lock file made without flock says of its holder: "zqcust lock", then host, boot, pid
// and the process's start (clock ticks after boot), a line each.
std::string ReadFirstLine(const char* path) {
    char line[256] = "";
    if (FILE* f = std::fopen(path, "re")) {
        if (std::fgets(line, sizeof line, f) == nullptr) line[0] = '\0';
        std::fclose(f);
    }
    line[std::strcspn(line, "\n")] = '\0';
    return line;
}

std::string BootId() { return ReadFirstLine("/proc/sys/kernel/random/boot_id"); }

std::string HostName() {
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    return host;
}

// The process's start, field 22 of /proc/PID/stat (after the name in parentheses); 0 unknown.
unsigned long long StartOf(long pid) {
    const std::string stat = ReadFirstLine(("/proc/" + std::to_string(pid) + "/stat").c_str());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    const char* p = stat.c_str() + close + 1;
    for (int field = 2; field < 22 && *p != '\0'; ++p)
        if (*p == ' ') ++field;
    return std::strtoull(p, nullptr, 10);
}

std::string Identity() {
    const long pid = long(getpid());
    return "zqcust lock\nhost " + HostName() + "\nboot " + BootId() + "\npid " +
           std::to_string(pid) + "\nstart " + std::to_string(StartOf(pid)) + "\n";
}

enum class Holder { kAlive, kGone, kUnknown };

// Whether the holder named by a lock file's `text` still runs. One of another host, or a text
// that names none (being written, or not ours), is unknown, and waited for as alive; unknown and
// untouched for a minute, it is taken as gone.
Holder HolderOf(const std::string& text, const struct stat& st) {
    char host[256] = "", boot[64] = "";
    long pid = 0;
    unsigned long long start = 0;
    // Whole only with its five lines: a text read while its holder writes it may stop anywhere,
    // in the middle of a number too.
    const bool named = std::count(text.begin(), text.end(), '\n') == 5 && text.back() == '\n' &&
                       std::sscanf(text.c_str(), "zqcust lock\nhost %255s\nboot %63s\npid %ld\nstart %llu",
                                   host, boot, &pid, &start) == 4 && pid > 0;
    if (!named || host != HostName()) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        return !named && now.tv_sec - st.st_mtim.tv_sec > 60 ? Holder::kGone : Holder::kUnknown;
    }
    if (boot != BootId()) return Holder::kGone;  // the machine started again since
    if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) return Holder::kGone;
    return start != 0 && StartOf(pid) != start ? Holder::kGone : Holder::kAlive;
}

// The text of the lock file open at `fd`.
std::string LockText(int fd) {
    char text[512];
    long n = FileLayer().read(fd, text, sizeof text - 1);
    return std::string(text, n > 0 ? size_t(n) : 0);
}

// Whether a lock file found in a shared folder (sticky, written by all) was put there by
// someone who could not replace the file anyway: owned by neither us, the folder's owner nor
// the file's. Such a file is passed over, not waited for.
bool PlantedByAStranger(const std::string& path, const struct stat& lock, const std::string& target) {
    if (lock.st_uid == geteuid()) return false;
    struct stat dir {}, file {};
    if (FileLayer().stat(DirectoryOf(path).c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    if (!shared || lock.st_uid == dir.st_uid) return false;
    return FileLayer().stat(target.c_str(), &file) != 0 || file.st_uid != lock.st_uid;
}

}  // namespace

// The lock file: made exclusively, and held with flock where the system has it (a taker of a
// file that is there waits in flock on it, then checks that the name still leads to what it
// holds), or made exclusively alone with the holder's identity in it where it has not. 0 once
// held; EWOULDBLOCK when the wait passed; ENOLCK where no guard can be had; any other error
// (the folder cannot be written, or a planted file) means nothing is held, and the save meets
// what is wrong on its own.
int TextFiles::TakeLockFile(Held* held, long waitMilliseconds) {
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const char* path = held->path.c_str();
    for (int tries = 1;; ++tries) {
        const long left = std::max(0L, waitMilliseconds - MillisecondsSince(start));
        // A lock file that others keep making and removing under every try is a busy one.
        if (tries % 1000 == 0 && left <= 0) return EWOULDBLOCK;
        int fd, number;
        {
            HoldSignals hold;  // made, held and noted for removal as one step
            fd = FileLayer().open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                  0600);
            number = fd < 0 ? errno : 0;
            if (fd >= 0) {
                const int locked = FlockWithin(fd, 0);
                struct stat st {};
                if (locked == 0 || LockLess(locked)) {
                    held->exclusive = locked != 0;
                    if (held->exclusive) {
                        const std::string me = Identity();
                        (void)!FileLayer().write(fd, me.data(), me.size());
                    }
                    FileLayer().fstat(fd, &st);
                    held->fd = fd;
                    held->device = st.st_dev;
                    held->inode = st.st_ino;
                    NoteUnfinished(held->path);
                    return 0;
                }
                // Another taker opened the new file and locked it first: it is theirs.
                FileLayer().close(fd);
                if (locked != EWOULDBLOCK) return locked;
                continue;
            }
        }
        if (number == EINVAL || number == ENOSYS || number == EOPNOTSUPP) return ENOLCK;
        if (number != EEXIST) return number;
        fd = FileLayer().open(path, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
        if (fd < 0 && errno == ENOENT) continue;  // let go of meanwhile
        if (fd < 0) return errno;
        struct stat st {};
        if (FileLayer().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            PlantedByAStranger(held->path, st, held->target)) {
            FileLayer().close(fd);
            return EACCES;
        }
        const int locked = FlockWithin(fd, left);
        if (locked == 0) {
            HoldSignals hold;
            struct stat now {};
            if (FileLayer().lstat(path, &now) == 0 && SameInode(now, st)) {
                held->fd = fd;
                held->exclusive = false;
                held->device = st.st_dev;
                held->inode = st.st_ino;
                NoteUnfinished(held->path);
                return 0;
            }
            FileLayer().close(fd);  // removed by its holder as we woke: start again
            continue;
        }
        if (locked == EWOULDBLOCK) {
            FileLayer().close(fd);
            return EWOULDBLOCK;
        }
        // No flock here: the file's text tells who holds it. Kept open until it was taken over,
        // so that its inode cannot pass to a lock file made after it was removed.
        const bool gone = HolderOf(LockText(fd), st) == Holder::kGone;
        const bool takenOver = gone && TakeOverStale(*held, st) == 0;
        FileLayer().close(fd);
        if (takenOver) continue;
        if (left <= 0) return EWOULDBLOCK;
        SleepMilliseconds(std::min(left, 5L));
    }
}

// Removes a lock file whose holder is gone (`seen`, as found, and still open, so that no other
// file can have its inode), under a second file made exclusively, so that of two takers that both found it gone one removes it and the other finds
// the first's own lock file in its place. A second file itself left behind by a taker that is
// gone is removed in turn. 0 when the stale lock file is gone now.
int TextFiles::TakeOverStale(const Held& held, const struct stat& seen) {
    const std::string guard = SideName(held.target, ".zqstale");
    int fd;
    {
        HoldSignals hold;
        fd = FileLayer().open(guard.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) NoteUnfinished(guard);
    }
    if (fd < 0) {
        struct stat st {};
        const int other = FileLayer().open(guard.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (other >= 0) {
            if (FileLayer().fstat(other, &st) == 0 && HolderOf(LockText(other), st) == Holder::kGone)
                FileLayer().unlink(guard.c_str());
            FileLayer().close(other);
        }
        return -1;
    }
    const std::string me = Identity();
    (void)!FileLayer().write(fd, me.data(), me.size());
    struct stat now {};
    int result = -1;
    if (FileLayer().lstat(held.path.c_str(), &now) == 0)
        result = SameInode(now, seen) ? FileLayer().unlink(held.path.c_str()) : 0;
    else
        result = errno == ENOENT ? 0 : -1;
    FileLayer().close(fd);
    RemoveTemporary(guard);
    return result == 0 ? 0 : -1;
}

void TextFiles::Release(Held* held) {
    if (held->fd < 0) return;
    HoldSignals hold;
    // Removed first, then let go of: a waiter that wakes on it finds it gone and starts again.
    struct stat now {};
    if (FileLayer().lstat(held->path.c_str(), &now) == 0 && now.st_dev == held->device &&
        now.st_ino == held->inode)
        FileLayer().unlink(held->path.c_str());
    ForgetUnfinished(held->path);
    FileLayer().close(held->fd);
    held->fd = -1;
}

int TextFiles::Lock(const char* name, int waitMilliseconds) {
    // A name that others keep pointing elsewhere is taken as busy: waited for like a holder,
    // and given up at the end of the wait, never gone on with unlocked.
    constexpr int kMovesTaken = 1000;
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int moves = 0;;) {
        Held held;
        held.name = name;
        held.target = name;
        struct stat st {};
        held.refusal = name[0] == '\0' ? ENOENT : FinalTarget(name, &held.target);
        const bool resolved = held.refusal == 0;
        if (resolved && Reachable(name, held.target) != 0) return Fail(ESTALE);
        const bool exists = resolved && FileLayer().stat(held.target.c_str(), &st) == 0;
        // A device is written as it stands, and a name that cannot be resolved or looked at
        // meets its fault in the save: neither holds anything.
        if (resolved && (exists ? S_ISREG(st.st_mode) : errno == ENOENT)) {
            held.path = SideName(held.target, ".zqlock");
            const long left = std::max(0L, waitMilliseconds - MillisecondsSince(start));
            const int taken = TakeLockFile(&held, left);
            if (taken == EWOULDBLOCK || taken == ENOLCK) return Fail(taken);
            if (taken != 0) held.path.clear();
            // Held now: but the name may lead elsewhere since (a link pointed at another file),
            // and the lock beside the old target would guard the wrong file.
            std::string now;
            if (taken == 0 && (FinalTarget(name, &now) != 0 || now != held.target)) {
                Release(&held);
                if (++moves < kMovesTaken) continue;
                moves = 0;
                const long rest = waitMilliseconds - MillisecondsSince(start);
                if (rest <= 0) return Fail(EWOULDBLOCK);
                SleepMilliseconds(std::min(rest, 2L));
                continue;
            }
        }
        const int lock = nextLock_++;
        locks_[lock] = std::move(held);
        return lock;
    }
}

const char* TextFiles::LockedTarget(int lock) {
    auto it = locks_.find(lock);
    return it == locks_.end() ? nullptr : it->second.target.c_str();
}

int TextFiles::Commit(int lock, const char* data, size_t length) {
    auto it = locks_.find(lock);
    if (it == locks_.end()) return Fail(EBADF);
    // Copied: the critical-error handler may give the lock back, and take another, meanwhile.
    const int refusal = it->second.refusal;
    File file;
    file.mode = FileMode::kReplaceBytes;
    file.target = it->second.target;
    file.data = data != nullptr ? data : "";
    file.dataLength = length;
    int result = -1;
    if (refusal != 0) Fail(refusal);
    else if (PrepareReplacement(&file) == 0) result = Finish(&file);
    const int number = errno_;
    Unlock(lock);
    errno_ = number;
    return result;
}

void TextFiles::Unlock(int lock) {
    auto it = locks_.find(lock);
    if (it == locks_.end()) return;
    Release(&it->second);
    locks_.erase(it);
}

}  // namespace zq::term
