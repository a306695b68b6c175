// The configuration file reader: keyed lines into the ConfigArea, strictly. Any malformed line
// stops loading with two lines on standard output.
#pragma once

#include <cstdint>

namespace zq {

// Lines are read in pieces of at most this many characters.
constexpr int kLinePiece = 255;
constexpr int kMaxKeyLength = 19;

// Reads the next piece of a text file's line, at most kLinePiece characters, into `line`
// (kLinePiece + 1 bytes) without the line feed that ends it; 0 at the end of the file or on a
// read error (the platform's FileError tells them apart). The history file is read the same
// way.
int ReadLinePiece(int handle, char* line);

// Reads the configuration file named by ConfigFileName into the ConfigArea, and its bytes into
// the memory of the loaded file (loaded_file.h) for the save to keep. Returns 1 when the whole
// file was read. On failure writes "config err" and the failing line (or "Can't open " and the
// name, or "Can't read " and the name after a read error in the middle of the file or for a
// file larger than kLoadedFileLimit) to standard output, leaves what was stored before the
// failing line (nothing, when the file could not be read whole), returns 0.
int LoadConfiguration();

// What SplitLine found.
enum class LineKind { kSkip, kError, kEntry };

// Splits a line (without its line feed): a comment ('#' in the first column) or blank line is
// kSkip; a key of 20 or more characters, or a key without a value, is kError; otherwise kEntry
// with the key copied into `key` (20 bytes) and `value` pointing into the line.
LineKind SplitLine(const char* line, char* key, const char** value);

// Stores one key and value into the ConfigArea; 0 when the key is unknown or the value does not
// fit its field.
int StoreEntry(const char* key, const char* value);

// "label;command" into the label and command buffers (21 and 81 bytes); 0 without a ';', with a
// label over 20 characters or a command of 80 or more. The buffers change only on success.
int ParseEntry(const char* value, char* label, char* command);

// A colour value: "$xy" (exactly three characters) as two hex digits, "$x..." as one, anything
// else as a decimal number's low 16 bits. Never an error.
uint16_t ParseColor(const char* value);

// Leading blanks, one optional sign, decimal digits up to the first other character; 0 without
// digits. Accumulated in 32 bits, wrapping.
int32_t ParseDecimal(const char* text);

}  // namespace zq
