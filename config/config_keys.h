// Every key of the configuration file, in the order the writer writes them, with each value
// as the file writes it and a way to set it from a text by the key's one check (value_rules.h):
// the configuration as a script sees it, key by key. Values are the file's Shift-JIS bytes.
#pragma once

#include <string>

#include "config/config_area.h"
#include "config/file_key_table.h"
#include "config/value_rules.h"

namespace zq {

// The key table is the file key table (file_key_table.h): kFileKeyTable, row n being file key n
// (file_keys.h), found by name with FindFileKey.

// True when the writer writes the key's line from `area`: a text or entry only when it is not
// empty, every other key always.
bool KeyIsWritten(const FileKey& key, const ConfigArea& area);

// The value in `area` as the writer writes it after the key and its tab: an entry as label, ";",
// tab and command, the time and the switches in decimal, a colour as "$" and HexByte. Empty for
// a key the writer leaves out.
std::string FileValue(const FileKey& key, const ConfigArea& area);

// The value as the command line and the changes list show it: FileValue, but an entry as
// "label;command".
std::string ShownValue(const FileKey& key, const ConfigArea& area);

// CheckKeyValue, then, only when the value passes, stores it in `area`. An empty text or entry
// clears the key; an entry without a label counts as empty and stays as it is.
ValueCheck SetKeyValue(const FileKey& key, const std::string& value, ConfigArea* area);

}  // namespace zq
