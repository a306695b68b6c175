// zqcust on a disk that fails: with ZQ_FAIL_READ=N, the Nth read of a file (counting from 1,
// through the file layer) fails with EIO, as a bad sector does, and every other read works. For
// the end-to-end tests of read errors while loading.
#include <errno.h>
#include <unistd.h>

#include <cstdlib>

#include "app/startup.h"
#include "platform/terminal/file_layer.h"
#include "platform/terminal/terminal_machine.h"

namespace {

long readsToFailure = 0;  // 0: no read fails

ssize_t FailingRead(int fd, void* buffer, size_t count) {
    if (readsToFailure > 0 && --readsToFailure == 0) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, count);
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* n = std::getenv("ZQ_FAIL_READ")) readsToFailure = std::atol(n);
    zq::term::FileLayer().read = FailingRead;
    zq::TerminalMachine machine;
    zq::InstallPlatform(&machine);
    if (argc > 0) argv[0] = const_cast<char*>(machine.ProgramPath());
    int status = zq::ZqMain(argc, argv);
    machine.GiveBack();
    zq::InstallPlatform(nullptr);
    return status;
}
