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

// 1 when `name` (as the system names files) is the file loaded at start-up or the one last
// saved, under that name or another one, and is no longer that file as it was then: another
// program changed its bytes, or put another file or a link in its place. A file that is gone,
// or another name altogether, answers 0. Reads the file to compare.
int FileChangedOnDisk(const char* name);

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
