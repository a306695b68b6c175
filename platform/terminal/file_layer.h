// The low-level file calls the text files are built on, in one replaceable table: the seam
// through which tests make the disk fail. A save's every step goes through it, the flushes of
// the new file and of its directory (open and fsync on the directory) included.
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
};

// The table in use (process-wide).
FileCalls& FileLayer();
// Puts the system's calls back in every entry.
void ResetFileLayer();

}  // namespace zq::term
