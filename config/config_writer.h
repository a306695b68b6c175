// The configuration file writer: the checks that keep a save loadable, the bytes of the file
// (the loaded file's own lines with the changed keys written in, or the whole ConfigArea in a
// fixed order), and their replacement of the file.
#pragma once

#include <cstdint>

#include "config/config_area.h"
#include "config/loaded_file.h"

namespace zq {

// HexByte's buffer: up to four digits and the NUL.
constexpr int kHexByteSize = 5;

// The word, taken as unsigned, in lower-case hex digits without leading zeros but at least two:
// 0 gives "00", 31 "1f", 300 "12c". Fills `buffer` (kHexByteSize bytes) and returns it.
char* HexByte(uint16_t word, char* buffer);

// The key of the first value of `config`, in the file's order, that the reader would not give back
// as it stands, or null when there is none, by the keys' own checks (CheckText and CheckCommand
// with Rules::kReadBack): a program text or Shift+ESC command made only of blanks (its line would
// have no value), and in a written entry a label or title that holds ';' (the reader would split it
// there) or a command longer than the reader takes. The losses the format itself brings and that
// leave the file loadable (leading blanks, a time below 1) are not counted.
const char* UnreadableValueKey(const ConfigArea& config);

// How a save went: written 1 when the file was replaced, else 0 with the key of a value that
// would not read back (nothing was written), or with the system's error number. A file put in
// place whose folder could not be flushed is written all the same, but `unconfirmed`, with the
// flush's error number: it may not survive a power cut.
struct WriteOutcome {
    int written;
    const char* unreadableKey;
    int errorNumber;
    int unconfirmed = 0;
};

// Saves `config` under `fileName` (as the system names files) and says how it went, showing nothing
// and touching no screen. The bytes keep the file last loaded or saved (`file`), line for line:
// comment lines, blank lines and the lines of keys whose value did not change stay byte for byte; a
// changed key's line that counts (its last) becomes the line the writer writes for it
// (FileKeyLine), ended as the line it replaces (CR LF, LF, or nothing at the text's end), or goes
// when the writer leaves the key out, and its earlier lines go too, each whole (a line over
// kLinePiece characters with the pieces the reader skipped). A key the file lacks is added when its
// value is no longer the default a file without it reads as, beside its group: after the line of
// the nearest key before it in the writer's order that the file has, else before the line of the
// nearest one after it, else (a file without keys) at the end, after a last line without a line end
// (which first gets one) and before an end-of-file byte; an added line ends as the file's last line
// with an end does (CR LF when none has). A file of no lines at all gets the writer's full form:
// every key in order, the empty ones left out, each line ended by CR LF, before an end-of-file byte
// it began with and all that follows it. Refused before anything is written: a value that would not
// read back (UnreadableValueKey), and a terminal as the target (ENOTTY). The file is replaced only
// when everything was written; on any failure the old file stays as it was. After a save the saved
// lines and values are what the next save keeps and compares against (RememberSavedFile): `file`
// holds them. The bytes are committed through `lock`, the update of `fileName` that the caller
// took (Platform::LockFile) and that the commit ends; without one (-1) the update is taken here
// for this write alone, without waiting.
WriteOutcome WriteConfigurationFile(const ConfigArea& config, LoadedFile* file,
                                    const char* fileName, int lock = -1);

}  // namespace zq
