// The memory of the configuration file as it was last loaded or saved: its bytes and lines,
// which line each key came from, the values they gave, and what the file was on the disk. A
// save keeps the file's own lines from it and notices a file that someone else changed.
#pragma once

#include <cstddef>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_keys.h"
#include "platform/platform.h"

namespace zq {

// Bytes in memory sized to what they hold: a store grows as they come and is never cut to a
// limit, so that any file the system gives whole is kept whole.
struct ByteStore {
    char* bytes = nullptr;
    size_t length = 0;
    size_t capacity = 0;
};
// Room for `size` bytes in all; 0 with ENOMEM when memory ran out, the store as it was.
int ReserveBytes(ByteStore* store, size_t size);
// Appends `n` bytes; 0 with ENOMEM when memory ran out, the store as it was.
int AppendBytes(ByteStore* store, const char* bytes, size_t n);
// Gives the memory back; the store is empty.
void ReleaseBytes(ByteStore* store);

// One line piece as the text reader sees it, and the bytes of the file it came from: at most
// kLinePiece characters up to and including a line feed, a carriage return directly before the
// line feed dropped, the text ending at the first Ctrl-Z. As ReadLinePiece gives it, `text`
// has no line feed.
struct LinePiece {
    size_t start, end;  // the bytes [start, end) of the file
    char text[kLinePiece + 1];
};
// The piece that starts at *at among the first `textEnd` bytes; moves *at past it. 0 when no
// piece is left.
int NextLinePiece(const char* bytes, size_t textEnd, size_t* at, LinePiece* piece);

// What the reader needs: how reading the file went.
enum class LoadResult { kRead, kCannotOpen, kCannotRead };
// Reads the whole file under `name`, in binary, into the store (emptied first), however large.
// kCannotRead, with the error number, after a read error or when memory ran out (ENOMEM).
LoadResult ReadWholeFile(const char* name, ByteStore* store);
// ReadWholeFile into the memory, and notes what the file is on the disk. The reader then takes
// its lines with NextLinePiece over LoadedBytes up to LoadedTextEnd, and calls
// RememberLoadedValues when every line stored. On failure the memory is as it was.
LoadResult ReadLoadedFile(const char* name);
// The configuration as read from the file is what later changes are measured against; which
// line each key came from is noted.
void RememberLoadedValues();

// The file's bytes as loaded or last saved, all of them; where its text ends (its first
// Ctrl-Z, or its end); how many line pieces it has.
const char* LoadedBytes();
size_t LoadedLength();
size_t LoadedTextEnd();
int LoadedPieces();
// The number of the piece of the key's line that counts (its last), -1 when the file has none.
int LoadedKeyPiece(int key);
// How many of the file's lines hold the key (0 when none), and the number of the one that
// counts (its last, from 1, a line read in pieces counting once as the reader counts it; 0 when
// none).
int LoadedKeyLines(int key);
int32_t LoadedKeyLineNumber(int key);
// How many earlier lines of a key the file repeats a save of the ConfigArea would take out
// now: a changed key's earlier lines go with the line that counted. For every key when `key`
// is -1.
int EarlierLinesDropped(int key);
// The values the file gave, or that were last saved.
const ConfigArea& LoadedValues();

// 1 when the ConfigArea's values differ from what was last loaded or saved. An edit that was
// undone is no change.
int ConfigurationChanged();

// 1 when `name` (as the system names files) stands for the file loaded at start-up or the one
// last saved, and its bytes are no longer those it had then: another program changed them, or
// put another file or a link with other bytes in its place. The file is recognised under its
// own name, and under any other name that leads to it (a link, another hard link), by its
// device and inode. The same bytes, even in a new file (after `touch` or a checkout of the same
// content), are no change: nothing would be lost. A file that is gone, or another file under
// another name, answers 0. Reads the file to compare.
int FileChangedOnDisk(const char* name);

// 1 when `name` (as the system names files) is the name the file loaded at start-up or the one
// last saved was read or written under, that file was there then, and nothing is there now:
// someone deleted it (or renamed it away) since.
int FileDeletedOnDisk(const char* name);

// A file found changed on disk as it is now, beside what it held when it was loaded or last
// saved: the three states of a merge (merge.h) with the values in memory.
struct DiskFile {
    int loads = 0;        // its lines read as a configuration, which `now` holds
    ConfigArea base{};    // the values it held when loaded or last saved
    ConfigArea now{};     // the values its lines give now
    ByteStore bytes;      // its bytes now; the caller releases them (ReleaseBytes)
};
// Reads the file under `name` when FileChangedOnDisk finds it changed: 1 with its bytes, the
// values they give and the values it held then, `loads` 0 when it cannot be read now or a line
// of it would stop the reader; 0 when it is unchanged or no file of ours. The ConfigArea is as
// it was.
int ReadChangedFile(const char* name, DiskFile* file);
// The file as read becomes the memory, as if it had just been loaded under `name`: its lines
// are the lines of the next save, its values what later changes are measured against, and it
// is what the next check compares with. The bytes are taken over from `file`. The ConfigArea is
// left to the caller.
void AdoptChangedFile(const char* name, DiskFile* file);

// A save of the store's bytes under `name` went through: they are the lines of the next save,
// the values of the ConfigArea are what later changes are measured against, and `name` is the
// file last saved, replacing the start-up file's record where it stood for the same file. The
// store and the memory's own trade places, so that nothing need be allocated. `before` is the
// name's stamp taken before the save (null when nothing was there); a name that is the same
// afterwards was written as it stands (a device) and is remembered by what it reads back.
void RememberSavedFile(const char* name, const FileStamp* before, ByteStore* bytes);

// The name last saved under, as the system names it; empty before any save.
const char* LastSavedName();

// Forgets everything (a fresh run, in tests).
void ForgetLoadedFile();

}  // namespace zq
