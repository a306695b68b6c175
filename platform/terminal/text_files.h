// DOS text and binary files on Linux files: CR LF and Ctrl-Z on reading text, LF written as
// CR LF, bytes as they are in binary, replacing a file atomically and durably, and device errors
// handed to the critical-error handler as DOS would.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zq::term {

// Errors that count as the device failing, and go to the critical-error handler: EIO, EROFS,
// ENXIO, ENODEV, ENOMEDIUM, EMEDIUMTYPE, EREMOTEIO. A full disk (ENOSPC, EDQUOT) is an ordinary
// error: retrying cannot help, and the program reports it with the system's text.
bool IsDeviceError(int number);
// The device-error word: bit 7 of the high byte set (no drive: Linux has no drive letters),
// bit 0 of the high byte set for a write. The error code word: the DOS code for the failure.
uint16_t DeviceErrorWord(bool writing);
uint16_t DeviceErrorCode(int number, bool writing);

// Removes the new files of replacements not yet put in place. Async-signal-safe: the handlers
// of ending signals call it, so a program killed in the middle of a save leaves no temporary.
void RemoveUnfinishedFiles();

// The open files. Handles start at 5, as DOS's do after the standard handles. All calls go
// through FileLayer(), so tests can inject failures.
class TextFiles {
public:
    TextFiles() = default;
    TextFiles(const TextFiles&) = delete;
    TextFiles& operator=(const TextFiles&) = delete;
    ~TextFiles();

    void SetCriticalErrorHandler(CriticalErrorFunction handler) { handler_ = handler; }

    // kReplace and kReplaceBytes write to a new file beside the final target of `name`
    // (symbolic links are followed where the system would follow them: EACCES for one planted
    // in a sticky, world-writable directory by neither us nor the directory's owner; ELOOP when
    // they go round), which Close renames over it, keeping the old file's permissions (and
    // owner, where allowed); a new file gets 0666 less the umask. It fails at once with ENOENT
    // for an empty name, EISDIR for a directory, and EACCES for an existing file that nobody may
    // write or that the process may not write. A target that exists but is no regular file (a
    // device, a pipe) is written as it stands, not replaced, except a terminal, refused with
    // ENOTTY. kRead and kReadBytes open only a regular file or the null device, without ever
    // waiting: anything else fails with EISDIR (a directory) or EINVAL (a pipe, a socket, a
    // device), before it is opened where a look at the name tells.
    int Open(const char* name, FileMode mode);
    void SetBuffer(int handle, size_t size);
    // 0 at the end of the file and after a read error, which gives no part of its line.
    int ReadLine(int handle, char* buffer, int size);
    // kReadBytes: up to `size` bytes as they lie; 0 at the end, -1 after a read error.
    long ReadBytes(int handle, char* buffer, size_t size);
    // 1 when reading the file stopped at a read error.
    int Error(int handle);
    long Write(int handle, const char* data, size_t length);
    // A replacement: written out, flushed (fsync), renamed over its target, the directory
    // flushed. A device error of either flush goes to the handler; Retry writes every byte again
    // into a fresh new file. A failure before the rename leaves the old file (-1); one of the
    // directory's flush, answered with Fail, leaves the new file in place and gives
    // kClosedUnconfirmed with the flush's error number, since it may not survive a power cut.
    // The new file is named after its target (".NAME.zq" and ten random letters, NAME cut
    // where the whole would pass the 255 bytes a name may have), created exclusively; a name
    // already taken is passed over for another.
    int Close(int handle);
    void Discard(int handle);
    // What `name` stands for now (the link and its final file); 0 and the error number when
    // nothing is there.
    int Stamp(const char* name, FileStamp* stamp);

    // The update of one file, as Platform::LockFile, LockedTarget, CommitFile and UnlockFile
    // describe it. The name is resolved once (FinalTarget); the writers' lock is the lock file
    // ".NAME.zqlock" beside that target, made with the folder's right to write (a mere reader
    // of the file cannot take it). Where the system has flock, a waiter blocks in flock on the
    // lock file, bounded by a timer, so that waiters queue in the kernel; the holder removes
    // the lock file and then closes it, and a waiter that wakes on a removed one starts again.
    // Where flock fails as on a file system without locks (ENOLCK, EOPNOTSUPP, EINVAL, EIO,
    // ENOSYS), the lock file is created exclusively and holds its holder's identity (host, boot,
    // process and its start); a waiter looks again every few milliseconds, and takes over one
    // whose holder is gone, under a second exclusive file (".NAME.zqstale") so that two cannot
    // both take it. Where neither can be had, LockFile fails with ENOLCK.
    int Lock(const char* name, int waitMilliseconds);
    const char* LockedTarget(int lock);
    int Commit(int lock, const char* data, size_t length);
    void Unlock(int lock);

    int ErrorNumber() const { return errno_; }
    void SetErrorNumber(int number) { errno_ = number; }

private:
    struct File {
        int fd = -1;
        FileMode mode = FileMode::kRead;
        std::string target, temp;  // kReplace only; no temp when written in place
        size_t bufferSize = 4096;
        std::vector<char> in;      // read buffer and its window [inStart, in.size())
        size_t inStart = 0;
        bool atEnd = false;        // end of file, Ctrl-Z or a read error seen
        bool readError = false;    // reading failed
        std::string out;           // bytes not yet written; a replacement's every byte
        // A commit's bytes, the caller's own and not copied; null for a file written with Write.
        const char* data = nullptr;
        size_t dataLength = 0;
        size_t flushed = 0;        // how many bytes of the whole were written
        bool failed = false;       // a write failed: closing must not put the file in place
        mode_t newMode = 0;        // a replacement's permissions, owner and group
        bool giveOwner = false;
        uid_t owner = 0;
        gid_t group = 0;
        bool placed = false;       // renamed over its target at least once
        bool linked = false;       // the target has other hard links: written in place
    };
    struct Held {
        std::string name, target;  // as given, and resolved once
        int refusal = 0;           // why the name could not be resolved, which the commit meets
        std::string path;          // the lock file, empty when nothing is held
        int fd = -1;
        bool exclusive = false;    // created exclusively: no flock on this file system
        dev_t device = 0;          // the lock file's
        ino_t inode = 0;
    };

    File* Find(int handle);
    // Runs `call` until it succeeds, fails with an ordinary error, or the handler says Fail.
    template <class Call>
    long Attempt(bool writing, Call call);
    int OpenReplacement(const char* name, File* file);
    // A replacement of the resolved `file->target`: its checks, rights and first new file.
    int PrepareReplacement(File* file);
    // A fresh new file beside the target with the replacement's permissions and owner.
    int CreateTemporary(File* file);
    int OpenInPlace(File* file);
    bool RetryFlushing(int number);
    int FlushDirectory(const File& file);
    int Commit(File* file);
    int WriteLinked(File* file);
    int Finish(File* file);
    int OpenForReading(const char* name, File* file);
    bool Refill(File* f);
    int PeekByte(File* f);  // -1 at the end
    bool Flush(File* f);
    int Fail(int number);
    int TakeLockFile(Held* held, long waitMilliseconds);
    int TakeOverStale(const Held& held, const struct stat& seen);
    void Release(Held* held);

    std::map<int, File> files_;
    int nextHandle_ = 5;
    std::map<int, Held> locks_;
    int nextLock_ = 1;
    int errno_ = 0;
    CriticalErrorFunction handler_ = nullptr;
};

}  // namespace zq::term
