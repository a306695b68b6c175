// The configuration file writer: the whole ConfigArea as the keyed lines the reader takes, each
// a key, one tab and the value, in a fixed order, replacing the file only when all of it is
// written.
#pragma once

#include <cstdint>

namespace zq {

// HexByte's buffer: up to four digits and the NUL.
constexpr int kHexByteSize = 5;

// The word, taken as unsigned, in lower-case hex digits without leading zeros but at least two:
// 0 gives "00", 31 "1f", 300 "12c". Fills `buffer` (kHexByteSize bytes) and returns it.
char* HexByte(uint16_t word, char* buffer);

// The key of the first value, in the file's order, that the reader would not give back as it
// stands, or null when there is none: a program text or Shift+ESC command made only of blanks
// (its line would have no value), and the label or title of a written entry that holds ';'
// (the reader would split it there). The losses the format itself brings and that leave the
// file loadable (leading blanks, a time beyond 16 bits, colour words above FFh) are not
// counted.
const char* UnreadableValueKey();

// Writes the ConfigArea to the file: ZQFMAN, ZQEDITOR, ZQSHUTTER and \[ESC] when not empty,
// ZQSHUTTIME, the menu entries and function keys whose title or label is not empty, the five
// switches and the 22 colours, each line ended by CR LF. When a value would not read back
// (UnreadableValueKey) it shows "ZQ.CFG error." with the key and writes nothing. The file is
// replaced only when everything was written: on any failure the old file stays as it was and
// the system-error box names the file. No result; the ConfigArea is only read.
void WriteConfiguration(const char* fileName);

// What a quiet save did. `written` is 1 when the file was replaced; else `unreadableKey` names
// the value that would not read back (nothing was opened), or `errorNumber` holds the system's
// error and the old file stays as it was.
struct WriteOutcome {
    int written;
    const char* unreadableKey;
    int errorNumber;
};

// Writes the ConfigArea to the file as WriteConfiguration does, but shows no box and touches no
// screen: the outcome says what happened, for a caller without a terminal.
WriteOutcome WriteConfigurationFile(const char* fileName);

}  // namespace zq
