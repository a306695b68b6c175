// The options every Linux program answers, -h or --help and --version: looked for before the
// machine is set up, so that they print their text and end without touching the terminal.
#pragma once

namespace zq {

// The version, as the build sets it.
extern const char kZqcustVersion[];

// The option asked for when an argument after the program path is exactly -h, --help or
// --version (the first such argument decides), else kNone: every other argument, -l, -H, -help
// and -x included, keeps its meaning for the program (the English switch or a file name).
enum class StandardOption { kNone, kHelp, kVersion };
StandardOption StandardOptionAsked(int argc, char** argv);

// The text the option prints: the version, or the usage text (arguments, files, environment and
// the keys of every screen) in the language asked for, 1 its Shift-JIS Japanese, 0 its English.
// Null for kNone.
const char* StandardOptionText(StandardOption option, int japanese);

}  // namespace zq
