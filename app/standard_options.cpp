// The -h/--help and --version texts; the usage text itself is a program text, in both
// languages (errors/texts.def).
#include "app/standard_options.h"

#include <cstring>

#include "errors/texts.h"

#ifndef ZQ_VERSION
// Used only when the build passes no version of its own; the guard lets a definition from the
// compiler's command line win. Such a definition has to be a quoted string literal, because it is
// pasted between two other literals further down, and a bare number there would not compile.
#define ZQ_VERSION "unknown"
#endif

namespace zq {

// The bare version, with neither the program's name nor a newline. It comes from the same macro as
// the --version line, so the two cannot disagree.
const char kZqcustVersion[] = ZQ_VERSION;

namespace {

// Neighbouring literals are joined at compile time, so nothing is formatted at run time: with the
// fallback above the text is "zqcust unknown" and a newline. The newline has to be part of the
// text, since main prints it with fputs, which adds none.
const char kVersionText[] = "zqcust " ZQ_VERSION "\n";

}  // namespace

StandardOption StandardOptionAsked(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return StandardOption::kHelp;
        if (std::strcmp(argv[i], "--version") == 0) return StandardOption::kVersion;
    }
    return StandardOption::kNone;
}

const char* StandardOptionText(StandardOption option, int japanese) {
    switch (option) {
    case StandardOption::kHelp: return ProgramTextIn(kTextUsage, japanese);
    case StandardOption::kVersion: return kVersionText;
    case StandardOption::kNone: break;
    }
    return nullptr;
}

}  // namespace zq
