// A small program that opens one input dialog on the terminal machine, for the end-to-end tests
// and for trying the line editor by hand: "prompt" (the default) opens a TextPrompt, "command" a
// CommandEntry, both centred, with fields of 20 and 76 bytes. After the dialog it gives the terminal back
// and prints the result and the text's bytes in hex, so a test can see exactly what was stored.
#include <cstdio>
#include <cstring>

#include "config/config_area.h"
#include "config/history.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/error_state.h"
#include "platform/terminal/terminal_machine.h"
#include "widgets/input_dialog.h"
#include "widgets/records.h"

int main(int argc, char** argv) {
    const bool command = argc > 1 && std::strcmp(argv[1], "command") == 0;
    zq::TerminalMachine machine;
    zq::InstallPlatform(&machine);
    // The dialog's own records and layers' state, handed down as start-up hands down the
    // program's.
    zq::ConfigArea config;
    zq::History history;
    zq::ErrorState errors;
    zq::ConsoleState console;
    zq::WidgetState widgets;
    widgets.config = &config;
    widgets.history = &history;
    zq::ShareErrorState(&errors);
    zq::ShareConsoleState(&console);
    zq::ShareWidgetState(&widgets);
    zq::FetchLeadByteTable();
    config.colors[zq::a_bp] = 0x1F;
    config.colors[zq::a_kp] = 0x17;
    config.colors[zq::a_dn] = 0x3E;
    zq::SetUpDisplay();
    machine.SetBreakFlag(0);
    zq::SetCursorVisible(0);
    zq::HistoryCreate(&history, zq::kHistoryEntries);
    char text[77] = "";
    const uint16_t result = command ? zq::CommandEntry(-1, -1, 76, 76, text, "Command?")
                                    : zq::TextPrompt(-1, -1, 20, 20, text, "Name?");
    zq::HistoryFree(&history);
    zq::SetCursorVisible(1);
    zq::RestoreDisplay();
    machine.GiveBack();
    zq::InstallPlatform(nullptr);
    std::printf("result %u text", unsigned(result));
    for (const char* t = text; *t != '\0'; ++t) std::printf(" %02X", unsigned(uint8_t(*t)));
    std::printf("\n");
    return 0;
}
