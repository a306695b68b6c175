// Start-up in its fixed order and the shut-down that mirrors it.
#include "app/startup.h"

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_names.h"
#include "console/display.h"
#include "errors/language.h"

namespace zq {

namespace {

int Lower(char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

int IsEnglishSwitch(const char* a) {
    return (a[0] == '-' || a[0] == '/') && Lower(a[1]) == 'l' && Lower(a[2]) == 'e';
}

void ReadArguments(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        if (IsEnglishSwitch(argv[i])) {
            languageFlag = 0;
        } else {
            ConfigFileArgument = argv[i];
        }
    }
}

int ZqMain(int argc, char** argv) {
    FetchLeadByteTable();
    SetProgramDirectory(argc > 0 && argv[0] != nullptr ? argv[0] : "");
    languageFlag = 1;
    ReadArguments(argc, argv);
    ResetConfiguration();
    if (DetectDisplay() == DISPLAY_PLAIN) languageFlag = 0;
    if (!LoadConfiguration()) return 1;
    return 0;
}

}  // namespace zq
