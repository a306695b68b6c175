// The program's scripted face: --check, --list, --get and --set on the configuration file, and
// --keys, answered without a terminal, so that each works with standard input, output and
// error all pipes or files and with no terminal at all.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace zq {

// The conversions between the locale's codeset and the file's Shift-JIS, which the platform
// owns. Each gives false when the text does not convert whole.
struct TextConversion {
    std::function<bool(const std::string& text, std::string* sjis)> toShiftJis;
    std::function<bool(const std::string& sjis, std::string* text)> fromShiftJis;
    // A text in the locale's codeset with every byte that could act on a terminal as \xHH, by
    // the codeset (the C1 controls of UTF-8 and of an 8-bit set too); when empty, the control
    // bytes that are ASCII everywhere alone.
    std::function<std::string(const std::string& text)> visible;
};

// Exit statuses of the scripted commands.
constexpr int kCommandDone = 0;
constexpr int kCommandFileError = 1;  // the file could not be read, or not be written
constexpr int kCommandRefused = 2;    // an unknown key, a value the file cannot hold, bad usage

// How long --set waits for another writer's lock on the file before it gives up, writing
// nothing (status kCommandFileError). It says that it waits after kLockNoticeMilliseconds.
constexpr int kScriptedLockMilliseconds = 30000;

// True when an argument after the program path is exactly --check, --list, --get, --set or
// --keys.
bool IsScriptedCommand(int argc, char** argv);

// Runs the command on the installed machine, which it asks only for files, the environment
// and the display kind. argv[0] is the program's full path (for zq.cfg beside it); the English
// switch may stand anywhere, every other argument is an operand of the command:
//   --check [FILE]            reads the file as start-up does; prints nothing when it loads,
//                             but names on `err` each key it holds more than once, at
//                             "FILE:LINE: KEY: " of the line that counts (status 0)
//   --list [FILE]             every key the writer would write, "KEY<TAB>VALUE" a line
//   --get KEY [FILE]          one key's value (an empty line for a key the file leaves out)
//   --set KEY=VALUE... [FILE] checks every value, then, holding the file's writer's lock,
//                             reads the file as it is then and sets them all with one save;
//                             a file they leave as it is is not written (status 0). A save
//                             in place but unconfirmed on the disk is said so (status 1). A
//                             save that takes out earlier lines of a repeated key says so,
//                             with how many, for each such key.
//   --keys                    every key of the file format, one a line, in the writer's
//                             order; reads no file
// The file is FILE, else $ZQCFG, else zq.cfg beside the program. Values go out and come in
// through `conversion`; a control character of a value shows as \xHH. A file that cannot be
// read gives its lines on standard error (as at start-up); every other message goes to
// `err` with the program's name, in the message language. Returns a kCommand* status.
int RunScriptedCommand(int argc, char** argv, const TextConversion& conversion, FILE* out,
                       FILE* err);

}  // namespace zq
