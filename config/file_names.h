// Where the program's files are: the program's own directory and the configuration file named on
// the command line as one record, and the rules that turn it and the environment into file names.
#pragma once

#include <cstddef>

namespace zq {

// Room for any file name the program opens: every path Linux accepts (PATH_MAX, 4096 bytes
// with the NUL), so a program kept in a deep directory still finds the files beside it.
constexpr size_t kFileNameSize = 4096;
// Room for any path the system may hand over, so that a name too long for kFileNameSize can
// still be shown whole in a message.
constexpr size_t kLongNameSize = 4352;

struct FileNames {
    // The drive and directory of the program's own path, up to and including the last \ or /;
    // empty when the path has none. Set once at start-up.
    char programDirectory[kLongNameSize] = "";
    // The configuration file named on the command line; empty when none was. Points into the
    // argument vector, which lives as long as the program.
    const char* argument = "";
};

// Sets the program's directory from the program's path.
void SetProgramDirectory(FileNames* names, const char* programPath);

// The configuration file's name into buffer (of `size` bytes): the argument when not empty, else
// the value of ZQCFG when the variable exists (even when empty), else the program's directory and
// "zq.cfg". Returns 1 when the whole name fitted, 0 when it was cut to size - 1 bytes.
int ConfigFileName(const FileNames& names, char* buffer, size_t size = kFileNameSize);

// 1 when the configuration file was chosen by neither the argument nor ZQCFG, but by default.
int NoFileNamed(const FileNames& names);

// `variable`'s value when it exists, else the program's directory followed by `fallback`, into
// buffer. Returns 1 when the whole name fitted, 0 when it was cut.
int NameFromEnvironment(const FileNames& names, char* buffer, size_t size, const char* variable,
                        const char* fallback);

}  // namespace zq
