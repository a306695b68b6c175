// The process entry: answers --help and --version in the run's language and runs the scripted
// commands without touching the terminal, refuses a terminal that cannot show a screen before
// touching it, otherwise puts the terminal machine under the program and gives the terminal back.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/program_state.h"
#include "app/standard_options.h"
#include "app/startup.h"
#include "errors/texts.h"
#include "platform/terminal/codeset.h"
#include "platform/terminal/locale_text.h"
#include "platform/terminal/terminal_machine.h"
#include "platform/terminal/visible_text.h"

namespace {

// A scripted command on the terminal machine, which it uses for files and the display kind
// only: the terminal is never looked for, so none is needed.
int RunScripted(int argc, char** argv) {
    zq::TerminalMachine machine;
    zq::InstallPlatform(&machine);
    if (argc > 0) argv[0] = const_cast<char*>(machine.ProgramPath());
    const zq::term::LocaleCharacters locale = zq::term::ReadLocaleCharacters();
    const zq::TextConversion conversion{
        [&locale](const std::string& text, std::string* sjis) {
            return zq::term::LocaleToShiftJis(text, locale, sjis);
        },
        [&locale](const std::string& sjis, std::string* text) {
            return zq::term::ShiftJisToLocale(sjis, locale, text);
        },
        [&locale](const std::string& text) {
            return zq::term::VisibleText(text.data(), text.size(), locale.codeset);
        },
    };
    const int status = zq::RunScriptedCommand(argc, argv, conversion, stdout, stderr);
    zq::InstallPlatform(nullptr);
    return status;
}

// --help or --version on standard output, the usage text in the run's language and the
// locale's codeset; the terminal is never looked for. Status 0, or 1 when standard output could
// not take the text: a closed or full one must not pass for a printed text.
int PrintStandardOption(zq::StandardOption option, int argc, char** argv) {
    zq::TerminalMachine machine;
    zq::InstallPlatform(&machine);
    const int japanese = zq::RunLanguage(argc, argv);
    zq::InstallPlatform(nullptr);
    std::string text = zq::StandardOptionText(option, 0);
    if (japanese) {
        std::string shown;
        const zq::term::LocaleCharacters locale = zq::term::ReadLocaleCharacters();
        if (zq::term::ShiftJisToLocale(zq::StandardOptionText(option, 1), locale, &shown))
            text = shown;
    }
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::perror("zqcust: standard output");
        return 1;
    }
    return 0;
}

// Why the terminal is refused, in the message language as start-up would choose it.
std::string RefusalLine(zq::TerminalMachine& machine, int argc, char** argv,
                        const std::string& type) {
    const int japanese = zq::RunLanguage(argc, argv);
    const auto text = [&](zq::TextId id) {
        return machine.FileTextToSystem(zq::ProgramTextIn(id, japanese));
    };
    return "zqcust: " + text(zq::kTextTerminalType) + " \"" + type + "\" " +
           text(zq::kTextTerminalRefused);
}

}  // namespace

int main(int argc, char** argv) {
    zq::HandDownProgramState();
    if (const zq::StandardOption option = zq::StandardOptionAsked(argc, argv);
        option != zq::StandardOption::kNone)
        return PrintStandardOption(option, argc, argv);
    if (zq::IsScriptedCommand(argc, argv)) return RunScripted(argc, argv);
    zq::TerminalMachine machine;
    zq::InstallPlatform(&machine);
    if (std::string type; machine.TerminalRefused(&type)) {
        std::fprintf(stderr, "%s\n", RefusalLine(machine, argc, argv, type).c_str());
        zq::InstallPlatform(nullptr);
        return 1;
    }
    // The program's directory comes from its full path, which argv[0] need not be on Linux.
    if (argc > 0) argv[0] = const_cast<char*>(machine.ProgramPath());
    int status = zq::ZqMain(argc, argv);
    machine.GiveBack();
    zq::InstallPlatform(nullptr);
    return status;
}
