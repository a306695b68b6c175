// zqcust on a disk whose flushes misbehave, for the end-to-end tests of saves: the program's
// own entry, whole (app/main.cpp, its main renamed), over a file layer whose fsync
//   ZQ_FAIL_FSYNC=N       fails its Nth call (counting from 1) with EIO, as a failing disk does;
//   ZQ_STALL_FSYNC=PATH   at its first call creates PATH and then waits for ever, so that a
//                         test can send a signal while a save is under way;
// and whose flock fails with ENOLCK under ZQ_NO_FLOCK=1, as on a file system without locks.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/terminal/file_layer.h"

#define main ZqcustMain
#include "app/main.cpp"
#undef main

namespace {

long fsyncsToFailure = 0;  // 0: none fails
const char* stallMarker = nullptr;

int FaultyFsync(int fd) {
    if (stallMarker != nullptr) {
        const int marker = ::open(stallMarker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (marker >= 0) ::close(marker);
        for (;;) pause();
    }
    if (fsyncsToFailure > 0 && --fsyncsToFailure == 0) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

int NoFlock(int, int) {
    errno = ENOLCK;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* n = std::getenv("ZQ_FAIL_FSYNC")) fsyncsToFailure = std::atol(n);
    stallMarker = std::getenv("ZQ_STALL_FSYNC");
    zq::term::FileLayer().fsync = FaultyFsync;
    if (std::getenv("ZQ_NO_FLOCK") != nullptr) zq::term::FileLayer().flock = NoFlock;
    return ZqcustMain(argc, argv);
}
