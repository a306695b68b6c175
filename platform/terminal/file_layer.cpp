// The system's file calls, as the default entries of the replaceable table.
#include "platform/terminal/file_layer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq::term {

namespace {

int SystemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

constexpr FileCalls kSystemCalls = {
    SystemOpen, ::read, ::write, ::fsync, ::fchmod, ::close, ::rename, ::unlink,
};

FileCalls g_calls = kSystemCalls;

}  // namespace

FileCalls& FileLayer() { return g_calls; }

void ResetFileLayer() { g_calls = kSystemCalls; }

}  // namespace zq::term
