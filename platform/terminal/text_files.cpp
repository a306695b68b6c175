// Text files. Reading keeps a buffer and peeks one byte ahead to drop CR before LF; writing
// collects bytes up to the buffer size, as the C run time's buffered streams did.
#include "platform/terminal/text_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>

#include "platform/terminal/file_layer.h"

namespace zq::term {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr int kMaxLinks = 40;  // as the kernel follows them

// The new files not yet put in place, for RemoveUnfinishedFiles: fixed storage that a signal
// handler may read, each path complete before its slot is marked in use.
constexpr int kUnfinishedSlots = 4;
char g_unfinished[kUnfinishedSlots][PATH_MAX];
volatile sig_atomic_t g_unfinishedUsed[kUnfinishedSlots];

void NoteUnfinished(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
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

// The file a name finally stands for: symbolic links followed, chains of them too, even when
// the last one dangles (the new file is then created where it points). 0, or the error number:
// ELOOP when the links go round.
int FinalTarget(const std::string& name, std::string* target) {
    std::string path = name;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = path;
            return 0;
        }
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link);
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
    const std::string dir = DirectoryOf(target);
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
    if (base.empty()) return Fail(EISDIR);
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return Fail(EISDIR);
    // A device or a pipe cannot be replaced by a file: it is written as it stands.
    if (exists && !S_ISREG(st.st_mode)) return OpenInPlace(file);
    if (exists) {
        // Renaming over a file needs no right to write it, so the file's own rights are asked
        // here. A file nobody may write is read-only, as DOS's attribute is, for root too.
        if ((st.st_mode & 0222) == 0) return Fail(EACCES);
        if (Attempt(true, [&] { return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS); }) <
            0)
            return -1;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    for (int attempt = 0; attempt < 100; ++attempt) {
        file->temp = dir + "/." + base + ".zq" + std::to_string(getpid()) + "-" +
                     std::to_string(attempt);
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
        // The old file's owner and group where the system lets us give them (root saving a
        // user's file); a failure only leaves the new file ours.
        if (exists && (st.st_uid != geteuid() || st.st_gid != getegid()) &&
            fchown(file->fd, st.st_uid, st.st_gid) != 0)
            (void)!fchown(file->fd, uid_t(-1), st.st_gid);
        if (Attempt(true, [&] { return FileLayer().fchmod(file->fd, mode); }) == 0) return 0;
        FileLayer().close(file->fd);
        RemoveTemporary(file->temp);
        return -1;
    }
    return Fail(EEXIST);
}

int TextFiles::OpenInPlace(File* file) {
    long fd = Attempt(true, [&] {
        return FileLayer().open(file->target.c_str(),
                                O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
    });
    if (fd < 0) return -1;
    file->fd = int(fd);
    MakeBlocking(file->fd);
    return 0;
}

int TextFiles::OpenForReading(const char* name, File* file) {
    // A look first, so that a device is not even opened (opening some does something); then
    // the same check on what was opened, since the name may have changed in between.
    struct stat st {};
    if (stat(name, &st) == 0 && RefusalOf(st) != 0) return Fail(RefusalOf(st));
    long fd = Attempt(false, [&] {
        return FileLayer().open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    });
    if (fd < 0) return -1;
    int refusal = fstat(int(fd), &st) == 0 ? RefusalOf(st) : errno;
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
    if (mode == FileMode::kRead) {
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
    size_t done = 0;
    long n = 0;
    while (done < f->out.size()) {
        n = Attempt(true, [&] {
            return FileLayer().write(f->fd, f->out.data() + done, f->out.size() - done);
        });
        if (n < 0) break;
        done += size_t(n);
    }
    sigaction(SIGXFSZ, &before, nullptr);
    f->out.clear();
    if (n < 0) f->failed = true;
    return n >= 0;
}

int TextFiles::Write(int handle, const char* data, size_t length) {
    File* f = Find(handle);
    if (f == nullptr || f->mode != FileMode::kReplace) return Fail(EBADF);
    for (size_t i = 0; i < length; ++i) {
        if (data[i] == '\n') f->out += '\r';
        f->out += data[i];
        if (f->out.size() >= f->bufferSize && !Flush(f)) return -1;
    }
    return f->failed ? -1 : int(length);
}

int TextFiles::Close(int handle) {
    File* f = Find(handle);
    if (f == nullptr) return Fail(EBADF);
    File file = std::move(*f);
    files_.erase(handle);
    if (file.mode == FileMode::kRead) {
        FileLayer().close(file.fd);
        return 0;
    }
    const bool inPlace = file.temp.empty();
    bool ok = !file.failed && Flush(&file) &&
              (inPlace || Attempt(true, [&] { return FileLayer().fsync(file.fd); }) == 0);
    int saved = errno_;
    if (FileLayer().close(file.fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && inPlace) return 0;
    if (ok && Attempt(true, [&] {
            return FileLayer().rename(file.temp.c_str(), file.target.c_str());
        }) == 0) {
        ForgetUnfinished(file.temp);
        // Make the rename itself durable; a failure here no longer loses either version.
        int dir = ::open(DirectoryOf(file.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return 0;
    }
    if (ok) saved = errno_;
    if (!inPlace) RemoveTemporary(file.temp);
    return Fail(saved);
}

void TextFiles::Discard(int handle) {
    File* f = Find(handle);
    if (f == nullptr) return;
    FileLayer().close(f->fd);
    if (!f->temp.empty()) RemoveTemporary(f->temp);
    files_.erase(handle);
}

}  // namespace zq::term
