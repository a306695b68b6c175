// Every key of the configuration file, in the order the writer writes them, with each value
// as the file writes it and a way to set it from a text with the checks the pages make: the
// configuration as a script sees it, key by key. Values are the file's Shift-JIS bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/config_area.h"
#include "config/file_keys.h"

namespace zq {

constexpr int kFileKeys = kFileKeyCount;

// The key table is the file key table (file_key_table.h): kFileKeyTable, row n being file key n
// (file_keys.h), found by name with FindFileKey.

// True when the writer writes the key's line from `area`: a text or entry only when it is not
// empty, every other key always.
bool KeyIsWritten(const FileKey& key, const ConfigArea& area);

// The value in `area` as the writer writes it after the key and its tab: an entry as label, ";",
// tab and command, the time and the switches in decimal, a colour as "$" and HexByte. Empty for
// a key the writer leaves out.
std::string FileValue(const FileKey& key, const ConfigArea& area);

// The value as the command line shows it: FileValue, but an entry as "label;command".
std::string ShownValue(const FileKey& key, const ConfigArea& area);

// Why a value was refused; kNone for a value taken.
enum class ValueFault {
    kNone,
    kTooLong,           // more bytes than the file takes back (ValueCheck::limit)
    kControl,           // a control character other than the tab: no line of a text file
    kOnlyBlanks,        // nothing but blanks: the line would have no value
    kSemicolonInLabel,  // the reader would split the entry at it
    kNoSemicolon,       // an entry is "label;command" (or empty, which clears it)
    kNoLabel,           // a command without a label (or title) is no entry of the file
    kNotTime,           // no decimal number from 1 to 2147483647
    kNotSwitch,         // no decimal number from -32768 to 32767
    kNotColor,          // neither "$" and one or two hex digits nor a decimal 0-65535
};

struct ValueCheck {
    ValueFault fault = ValueFault::kNone;
    int limit = 0;  // kTooLong: the most bytes the field takes
};

// Checks `value` (Shift-JIS) as a value of the key: a text as its kind's check, an entry as
// "label;command" split at the first ';' (blanks after it dropped, as the reader drops them),
// with a label that is not blanks only when there is a command, or empty. Every value
// ShownValue gives for a configuration the reader gave passes. Stores nothing.
ValueCheck CheckKeyValue(const FileKey& key, const std::string& value);

// CheckKeyValue, then, only when the value passes, stores it in `area`. An empty text or entry
// clears the key; an entry without a label counts as empty and stays as it is.
ValueCheck SetKeyValue(const FileKey& key, const std::string& value, ConfigArea* area);

// The checks, one a kind, each as the file's limits (the reader's) set them.
ValueCheck CheckProgramPath(const std::string& text);  // up to 127 bytes, not only blanks
ValueCheck CheckEscCommand(const std::string& text);   // up to 20 bytes, not only blanks
ValueCheck CheckLabel(const std::string& label);       // up to 20 bytes, no ';'
ValueCheck CheckCommand(const std::string& command);   // up to 79 bytes
ValueCheck CheckTime(const std::string& text, int32_t* time);     // 1 to 2147483647
ValueCheck CheckSwitch(const std::string& text, int16_t* value);  // -32768 to 32767
ValueCheck CheckColor(const std::string& text, uint16_t* word);

}  // namespace zq
