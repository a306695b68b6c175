// The program's entry: the command line, loading the configuration before the screen is
// touched, the interactive run, and the shut-down that gives the machine back as it was found.
#pragma once

#include <cstdint>

namespace zq {

// Runs the program on the installed machine. argv[0] is the program's full path, the list ends
// with a null entry. Returns the exit status: 0 after quitting, 1 when the configuration could
// not be loaded (its lines are on standard error then, and the screen is untouched).
int ZqMain(int argc, char** argv);

// Reads the arguments after the program path: every argument but the English switch becomes
// the file named on the command line (the state record's names), the last one winning.
void ReadArguments(int argc, char** argv);

// The message language of the run, chosen here only, for the screens, the scripted commands,
// --help and the refusal of a terminal alike: Japanese (1) when the locale names Japanese
// (LocaleNamesJapanese), unless an argument is the English switch or the installed machine's
// display is a plain one (DetectDisplay); else English (0).
int16_t RunLanguage(int argc, char** argv);

// 1 when the argument is the English switch.
int IsEnglishSwitch(const char* argument);

}  // namespace zq
