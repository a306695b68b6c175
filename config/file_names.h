// Where the program's files are: the program's own directory, the configuration file named on
// the command line, and the rules that turn them and the environment into file names.
#pragma once

#include <cstddef>

namespace zq {

// Room for any file name the program opens: every path Linux accepts (PATH_MAX, 4096 bytes
// with the NUL), so a program kept in a deep directory still finds the files beside it.
constexpr size_t kFileNameSize = 4096;
// Room for any path the system may hand over, so that a name too long for kFileNameSize can
// still be shown whole in a message.
constexpr size_t kLongNameSize = 4352;

// The drive and directory of the program's own path, up to and including the last \ or /;
// empty when the path has none. Set once at start-up.
extern char ProgramDirectory[kLongNameSize];

// The configuration file named on the command line; empty when none was. Points into the
// argument vector, which lives as long as the program.
extern const char* ConfigFileArgument;

// Sets ProgramDirectory from the program's path.
void SetProgramDirectory(const char* programPath);

// The configuration file's name into buffer (of `size` bytes): ConfigFileArgument when not empty,
// else the value of ZQCFG when the variable exists (even when empty), else ProgramDirectory and
// "zq.cfg". Returns 1 when the whole name fitted, 0 when it was cut to size - 1 bytes.
int ConfigFileName(char* buffer, size_t size = kFileNameSize);

// `variable`'s value when it exists, else ProgramDirectory followed by `fallback`, into buffer.
// Returns 1 when the whole name fitted, 0 when it was cut.
int NameFromEnvironment(char* buffer, size_t size, const char* variable, const char* fallback);

}  // namespace zq
