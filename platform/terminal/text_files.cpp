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
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
    for (auto& [lock, fd] : locks_)
        if (fd >= 0) FileLayer().close(fd);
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

int TextFiles::OpenReplacement(const char* name, File* file) {
    if (name[0] == '\0') return Fail(ENOENT);
    if (int number = FinalTarget(name, &file->target); number != 0) return Fail(number);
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
        long fd = Attempt(true, [&] {
            return FileLayer().open(file->temp.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        });
        if (fd < 0) {
            if (errno_ == EEXIST) continue;
            file->temp.clear();
            return -1;
        }
        file->fd = int(fd);
        NoteUnfinished(file->temp);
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

bool TextFiles::Flush(File* f) {
    // A file too large for the process's limit fails its write (EFBIG) instead of ending the
    // program; only for these writes, so that SIGXFSZ sent from outside still ends it as usual.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &before);
    long n = 0;
    while (f->flushed < f->out.size()) {
        n = Attempt(true, [&] {
            return FileLayer().write(f->fd, f->out.data() + f->flushed,
                                     f->out.size() - f->flushed);
        });
        if (n < 0) break;
        f->flushed += size_t(n);
    }
    sigaction(SIGXFSZ, &before, nullptr);
    // A replacement keeps every byte, for writing it all again into a fresh file (Commit).
    if (f->temp.empty()) {
        f->out.clear();
        f->flushed = 0;
    }
    if (n < 0) f->failed = true;
    return n >= 0;
}

int TextFiles::Write(int handle, const char* data, size_t length) {
    File* f = Find(handle);
    if (f == nullptr || !IsReplacement(f->mode)) return Fail(EBADF);
    const bool text = f->mode == FileMode::kReplace;
    for (size_t i = 0; i < length; ++i) {
        if (text && data[i] == '\n') f->out += '\r';
        f->out += data[i];
        if (f->out.size() - f->flushed >= f->bufferSize && !Flush(f)) return -1;
    }
    return f->failed ? -1 : int(length);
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

// Makes the rename durable. A directory that cannot be opened, or whose file system cannot flush
// directories (EINVAL), is left as it is: both versions are safe on the disk either way.
int TextFiles::FlushDirectory(const File& file) {
    int dir = FileLayer().open(DirectoryOf(file.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC,
                               0);
    if (dir < 0) return 0;
    int result = FileLayer().fsync(dir);
    int number = errno;
    FileLayer().close(dir);
    if (result == 0 || !IsDeviceError(number)) return 0;
    return number;
}

// Puts a replacement in place: its bytes on the disk, flushed, then renamed over the target and
// the directory flushed. After a failed flush the kernel may have dropped the data it could not
// write and a second fsync can succeed all the same, so Retry starts again from a fresh new file
// with every byte, and the rename comes only after that file's own flush succeeded. 0, or the
// error number; the new file is gone after a failure.
int TextFiles::Commit(File* file) {
    for (;;) {
        if (file->failed || !Flush(file)) return errno_ != 0 ? errno_ : EIO;
        int number = 0;
        while (FileLayer().fsync(file->fd) != 0 && (number = errno) == EINTR) number = 0;
        const int closed = FileLayer().close(file->fd);
        const int closeNumber = errno;
        file->fd = -1;
        if (number == 0 && closed != 0) return closeNumber;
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

int TextFiles::Close(int handle) {
    File* f = Find(handle);
    if (f == nullptr) return Fail(EBADF);
    File file = std::move(*f);
    files_.erase(handle);
    if (!IsReplacement(file.mode)) {
        FileLayer().close(file.fd);
        return 0;
    }
    if (file.temp.empty()) {  // a device, written in place
        bool ok = !file.failed && Flush(&file);
        int saved = errno_;
        if (FileLayer().close(file.fd) != 0 && ok) {
            ok = false;
            saved = errno;
        }
        return ok ? 0 : Fail(saved);
    }
    const int number = Commit(&file);
    if (number == 0) return 0;
    if (file.fd >= 0) FileLayer().close(file.fd);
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

}  // namespace

// One try, without waiting. 0 with *fd the descriptor now locked, or -1 in *fd when there is
// nothing to lock (the save is left to meet whatever is wrong with the name); EWOULDBLOCK while
// another holds it; ESTALE when what was locked is no longer what the name leads to (a writer
// replaced the file, or created it, in the meantime), to be tried again at once.
int TextFiles::TryLock(const char* name, int* fd) {
    *fd = -1;
    std::string target;
    if (name[0] == '\0' || FinalTarget(name, &target) != 0) return 0;
    struct stat st {};
    const bool exists = FileLayer().stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return 0;
    if (exists && !S_ISREG(st.st_mode)) return 0;  // a device is written as it stands
    // A file that does not exist yet is locked through its directory, which every writer of a
    // new file there locks too.
    const std::string what = exists ? target : DirectoryOf(target);
    // Non-blocking, as a pipe put there since the look would otherwise hold the open.
    const int file = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int locked = FileLayer().open(what.c_str(),
                                  exists ? O_RDONLY | file : O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (locked < 0 && exists && errno == EACCES)  // a file we may write but not read
        locked = FileLayer().open(what.c_str(), O_WRONLY | file, 0);
    if (locked < 0) return errno == ENOENT && exists ? ESTALE : 0;
    int result;
    while ((result = FileLayer().flock(locked, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        const int number = errno;
        FileLayer().close(locked);
        // A file system without these locks leaves the file to its writers, as before.
        return number == EWOULDBLOCK ? EWOULDBLOCK : 0;
    }
    // Held now: but the name may have been given another file (a writer's rename) or a file may
    // have come (a writer's new one) while we waited, and what we hold would guard nothing.
    std::string now;
    struct stat held {}, named {};
    const bool still = FinalTarget(name, &now) == 0 && now == target &&
                       FileLayer().fstat(locked, &held) == 0 &&
                       (exists ? FileLayer().stat(target.c_str(), &named) == 0 &&
                                     SameInode(held, named)
                               : FileLayer().stat(target.c_str(), &named) != 0 && errno == ENOENT);
    if (!still) {
        FileLayer().close(locked);
        return ESTALE;
    }
    *fd = locked;
    return 0;
}

int TextFiles::Lock(const char* name, int waitMilliseconds) {
    constexpr long kPollMilliseconds = 2;
    // A name replaced this often in a row by others is taken as busy: waited for like a holder,
    // and given up at the end of the wait, never gone on with unlocked.
    constexpr int kMovesTaken = 1000;
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    int moves = 0;
    for (;;) {
        int fd = -1;
        const int result = TryLock(name, &fd);
        if (result == ESTALE && ++moves < kMovesTaken) continue;
        if (result == EWOULDBLOCK || result == ESTALE) {
            moves = 0;
            const long left = waitMilliseconds - MillisecondsSince(start);
            if (left <= 0) return Fail(EWOULDBLOCK);
            SleepMilliseconds(std::min(left, kPollMilliseconds));
            continue;
        }
        const int lock = nextLock_++;
        locks_[lock] = fd;
        return lock;
    }
}

void TextFiles::Unlock(int lock) {
    auto it = locks_.find(lock);
    if (it == locks_.end()) return;
    if (it->second >= 0) FileLayer().close(it->second);  // the lock goes with its descriptor
    locks_.erase(it);
}

}  // namespace zq::term
