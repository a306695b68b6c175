// The low-level file calls the text files are built on, in one replaceable table: the seam
// through which tests make the disk fail. A save's every step goes through it, the flushes of
// the new file and of its directory (open and fsync on the directory) included, and so do the
// looks at names (stat, lstat, readlink), the rights asked (faccessat), the owner given (fchown),
// the terminal test (isatty), the writers' lock (flock) and the cut of a file written in place
// (fallocate, ftruncate).
//
// To make every write fail with a device error and later heal it:
//
//     zq::term::FileLayer().write = [](int, const void*, size_t) -> ssize_t {
//         errno = EIO;
//         return -1;
//     };
//     ... the operation under test: the critical-error handler sees the failure ...
//     zq::term::ResetFileLayer();
//
// A captureless lambda (or a plain function, which may count its calls in a static and fail only
// the first N of them) replaces any entry; the others stay the system's. Retry repeats the same
// call through the table, so a replacement that starts succeeding shows Retry working.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace zq::term {

struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* data, size_t count);
    int (*fsync)(int fd);
    int (*fchmod)(int fd, mode_t mode);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*stat)(const char* path, struct stat* st);
    int (*lstat)(const char* path, struct stat* st);
    int (*fstat)(int fd, struct stat* st);
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    int (*faccessat)(int dirfd, const char* path, int mode, int flags);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*isatty)(int fd);
    int (*flock)(int fd, int operation);
    int (*ftruncate)(int fd, off_t length);
    int (*fallocate)(int fd, int mode, off_t offset, off_t length);
};

// The table in use (process-wide).
FileCalls& FileLayer();
// Puts the system's calls back in every entry.
void ResetFileLayer();

}  // namespace zq::term
