// The options every Linux program answers, -h or --help and --version: looked for before the
// machine is set up, so that they print their text and end without touching the terminal.
#pragma once

namespace zq {

// The version, as the build sets it.
extern const char kZqcustVersion[];

// The usage text -h and --help print: arguments, files, environment and the keys of every
// screen.
extern const char kUsageText[];

// The text to print when an argument after the program path is exactly -h, --help or
// --version (the first such argument decides), else null: every other argument, -l, -H, -help
// and -x included, keeps its meaning for the program (the English switch or a file name).
const char* StandardOptionText(int argc, char** argv);

}  // namespace zq
