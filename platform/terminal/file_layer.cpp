// The system's file calls, as the default entries of the replaceable table.
#include "platform/terminal/file_layer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq::term {

namespace {

// The C library's open is variadic, so its address does not fit the table's three-argument
// pointer; mode matters only when flags can create a file.
int SystemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int SystemStat(const char* path, struct stat* st) { return ::stat(path, st); }
int SystemLstat(const char* path, struct stat* st) { return ::lstat(path, st); }
int SystemFstat(int fd, struct stat* st) { return ::fstat(fd, st); }

// Entries are matched by position to the members of FileCalls; swapping two of one signature, such
// as fsync and close, would still compile.
constexpr FileCalls kSystemCalls = {
    SystemOpen, ::read,     ::write,     ::fsync,     ::fchmod, ::close,  ::rename,
    ::unlink,   SystemStat, SystemLstat, SystemFstat, ::readlink, ::faccessat, ::fchown,
    ::isatty,   ::flock,      ::ftruncate, ::fallocate,
};

// A mutable copy, so kSystemCalls stays intact for ResetFileLayer.
FileCalls g_calls = kSystemCalls;

}  // namespace

FileCalls& FileLayer() { return g_calls; }

void ResetFileLayer() { g_calls = kSystemCalls; }

}  // namespace zq::term
