// The configuration file reader: keyed lines into a ConfigArea, strictly. Any malformed line
// stops loading with its lines on standard error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/config_area.h"
#include "config/file_names.h"

namespace zq {

struct FileKey;
struct LoadedFile;

// The blanks the reader skips around a key and after an entry's ';'.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Lines are read in pieces of at most this many characters.
constexpr int kLinePiece = 255;
constexpr int kMaxKeyLength = 19;

// Reads the next piece of a text file's line, at most kLinePiece characters, into `line`
// (kLinePiece + 1 bytes) without the line feed that ends it; 0 at the end of the file or on a
// read error (the platform's FileError tells them apart). The history file is read the same
// way.
int ReadLinePiece(int handle, char* line);

// Why a configuration could not be read.
enum class ConfigFault {
    kNone,          // it was read
    kCannotOpen,    // the file cannot be opened
    kLongName,      // the name is longer than any the system opens
    kCannotRead,    // a read error in the middle of the file
    kLongKey,       // a key of 20 or more bytes
    kNoValue,       // a key with nothing after it
    kUnknownKey,
    kNoSemicolon,   // an entry value without ';'
    kLongLabel,     // a label or title over 20 bytes
    kLongCommand,   // a command over 79 bytes
    kLongText,      // a program path over 127, or the Shift+ESC command over 20, bytes
};

// Where the lines of a text stopped being stored: the fault, the file's line (from 1; a line
// read in pieces counts once), the key it names ("" for a key too long), the bytes of the part
// too long (kLongKey, kLongLabel, kLongCommand, kLongText; in the piece) and the piece itself.
struct LinesFault {
    ConfigFault fault;
    int32_t line;
    char key[kMaxKeyLength + 1];
    int32_t length;
    char text[kLinePiece + 1];
};

// The lines of a file's text (its first `textEnd` bytes: up to its first Ctrl-Z) into `area` as
// LoadConfiguration reads them, line pieces and all, printing nothing. 1 when every line stored;
// else 0 with the failing line in *fault, what came before it stored.
int StoreLines(const char* bytes, size_t textEnd, ConfigArea* area, LinesFault* fault);

// A load's outcome: its fault, and the number of the file's line it stopped at, 1 for the first
// (a line read in pieces counts once); 0 with kNone, kCannotOpen and kLongName. With what its
// line on standard error names. A fresh value is a load that failed in nothing.
struct LoadFailure {
    ConfigFault fault = ConfigFault::kNone;
    int32_t line = 0;
    char file[kLongNameSize] = "";
    char key[kMaxKeyLength + 1] = "";
    int32_t length = 0;   // the bytes of the part too long, as LinesFault
    int errorNumber = 0;  // kCannotOpen, kCannotRead
    int noFileNamed = 0;  // neither an argument nor ZQCFG chose the file (NoFileNamed)
};

// Reads the configuration file the names choose (ConfigFileName) into `config`, and its bytes
// into `file`, the memory of the loaded file (loaded_file.h), for the save to keep; how it went
// into `failure`. Returns 1 when the whole file was read. On failure writes to standard error
// "config err" and the failing line (in the system's codeset, FileTextToSystem), or "Can't open "
// and the name, or "Can't read " and the name after a read error in the middle of the file or
// when memory ran out (a file of any size is read whole); then ConfigFailureLine's text, and when
// no file was named, ZQCFG is unset and the default file is missing, a line naming the two ways
// to choose a file. Leaves what was stored before the failing line (nothing, when the file could
// not be read whole), returns 0.
int LoadConfiguration(const FileNames& names, ConfigArea* config, LoadedFile* file,
                      LoadFailure* failure);

// The reason's words for a fault in the message language, in Shift-JIS, which the key follows
// where one is named (kUnknownKey, kNoValue, kLongText); for a part too long (kLongKey,
// kLongLabel, kLongCommand, kLongText) a printf format whose two %d are the bytes found and the
// limit in bytes. "" for kNone.
const char* ConfigFaultText(ConfigFault fault);

// A failed load as one line in the system's codeset, the file's name first:
// "FILE:LINE: reason" or, without a line, "FILE: reason". The reason, in the message language,
// names the key for an unknown key or a key without a value, the bytes found and the limit in
// bytes for a part too long (`zq.cfg:2: a label of 22 bytes, over 20 bytes`),
// and the system's text for a file that cannot be opened or read (`zq.cfg:3: unknown key
// "a_PF"`); the default file missing when no file was named and ZQCFG is unset, it says so
// instead. Written into `out` of `size` bytes, cut to size - 1; an empty text after a load
// that succeeded. Returns `out`.
char* ConfigFailureLine(const LoadFailure& failure, char* out, size_t size);

// What SplitLine found.
enum class LineKind { kSkip, kError, kEntry };

// Splits a line (without its line feed): a comment ('#' in the first column) or blank line is
// kSkip; a key of 20 or more characters (kLongKey), or a key without a value (kNoValue), is
// kError, its fault stored in *fault when fault is not null; otherwise kEntry with the key
// copied into `key` (20 bytes) and `value` pointing into the line.
LineKind SplitLine(const char* line, char* key, const char** value, ConfigFault* fault = nullptr);

// Stores one key and value into `area`; 0 when the key is unknown or the value does not fit its
// field, the fault then stored in *fault when fault is not null.
int StoreEntry(ConfigArea* area, const char* key, const char* value,
               ConfigFault* fault = nullptr);

// "label;command" of the entry key `key` into the label and command buffers (21 and 81 bytes); 0
// without a ';' (kNoSemicolon), with a label longer than the row's limit, 20 (kLongLabel), or a
// command longer than its command limit, 79 (kLongCommand), the fault then stored in *fault when
// fault is not null. The buffers change only on success.
int ParseEntry(const FileKey& key, const char* value, char* label, char* command,
               ConfigFault* fault = nullptr);

// A colour value: "$xy" (exactly three characters) as two hex digits, "$x..." as one, anything
// else as a decimal number's low 16 bits. Never an error.
uint16_t ParseColor(const char* value);

// Leading blanks, one optional sign, decimal digits up to the first other character; 0 without
// digits. Accumulated in 32 bits, wrapping.
int32_t ParseDecimal(const char* text);

}  // namespace zq
