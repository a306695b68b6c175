// The keys of the configuration file by number (row n of the file key table is key n), the line
// the writer writes for each from a configuration record, and whether two records give a key
// the same value.
#pragma once

#include "config/config_area.h"
#include "config/file_key_table.h"

namespace zq {

// Room for the longest line the writer writes, without its line end, and the NUL: a program
// text's key, a tab and its 127 characters.
constexpr int kKeyLineSize = 140;

// The file key of number `key` (0 to kFileKeyCount - 1).
const char* FileKeyName(int key);
// The number of a key as it stands in the file (case counts); -1 for none of them.
int FileKeyOf(const char* name);

// A colour word as the file writes it: up to FFh `$` and its HexByte ("$1c"), a larger one in
// decimal ("300"). `size` of 6 bytes holds every word.
void ColorValue(uint16_t word, char* value, size_t size);

// The key's line as the writer writes it, a key, one tab and the value, into `line`
// (kKeyLineSize bytes) without its line end; returns its length, or 0 when the writer leaves the
// key out: an empty program text or Shift+ESC command, an entry whose title or label is empty.
// A colour word up to FFh is written as `$` and its HexByte, a larger one in decimal, so that
// the reader takes back the same word; the time as the signed decimal of its 32 bits, as the
// reader keeps it.
int FileKeyLine(int key, const ConfigArea& area, char* line);

// 1 when both records hold the same value for the key (an entry: the same title or label and
// the same command), compared as values: bytes after a text's end do not count.
int SameKeyValue(int key, const ConfigArea& a, const ConfigArea& b);

// 1 when both records hold the same values for every key.
int SameConfiguration(const ConfigArea& a, const ConfigArea& b);

}  // namespace zq
