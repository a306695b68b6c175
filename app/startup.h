// The program's entry: the command line, loading the configuration before the screen is
// touched, the interactive run, and the shut-down that gives the machine back as it was found.
#pragma once

namespace zq {

// Runs the program on the installed machine. argv[0] is the program's full path, the list ends
// with a null entry. Returns the exit status: 0 after quitting, 1 when the configuration could
// not be loaded (its lines are on standard error then, and the screen is untouched).
int ZqMain(int argc, char** argv);

// Reads the arguments after the program path: the English switch (-le or /le in any case, only
// three characters examined) sets languageFlag to 0; every other argument becomes the file
// named on the command line (the state record's names), the last one winning.
void ReadArguments(int argc, char** argv);

// 1 when the argument is the English switch.
int IsEnglishSwitch(const char* argument);

}  // namespace zq
