// The process entry: puts the terminal machine under the program and gives the terminal back.
#include "app/startup.h"
#include "platform/terminal/terminal_machine.h"

int main(int argc, char** argv) {
    zq::TerminalMachine machine;
    zq::InstallPlatform(&machine);
    // The program's directory comes from its full path, which argv[0] need not be on Linux.
    if (argc > 0) argv[0] = const_cast<char*>(machine.ProgramPath());
    int status = zq::ZqMain(argc, argv);
    machine.GiveBack();
    zq::InstallPlatform(nullptr);
    return status;
}
