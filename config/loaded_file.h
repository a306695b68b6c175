// The memory of the configuration file as it was last loaded or saved, one LoadedFile value: its
// bytes and lines, which line each key came from, the values they gave, and what the file was on
// the disk. A save keeps the file's own lines from it and notices a file that someone else
// changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_keys.h"
#include "config/file_names.h"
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

// The file's lines as the reader counts them, from 1, a line read in pieces counting once: a
// piece of kLinePiece characters ended before its line feed, and the next one goes on with the
// same line.
struct LineCount {
    int32_t line = 0;
    bool continues = false;  // the last piece was cut from a longer line
};
// The number of the line `piece`, the next one of the file, belongs to.
int32_t CountLine(LineCount* count, const LinePiece& piece);

// What the reader needs: how reading the file went.
enum class LoadResult { kRead, kCannotOpen, kCannotRead };
// Reads the whole file under `name`, in binary, into the store (emptied first), however large.
// kCannotRead, with the error number, after a read error or when memory ran out (ENOMEM).
LoadResult ReadWholeFile(const char* name, ByteStore* store);

// A file as it was when loaded or saved: enough to tell whether it is still the same.
struct FileRecord {
    int valid = 0;
    char name[kFileNameSize] = "";
    int stamped = 0;  // the name stood for something then
    FileStamp stamp{};
    int readable = 0;  // the name could be read then, giving `length` bytes of this `hash`
    size_t length = 0;
    uint64_t hash = 0;
    ConfigArea values{};  // what its lines gave, the base of a merge with it
};

// No piece for any key.
constexpr std::array<int, kFileKeyCount> NoKeyPieces() {
    std::array<int, kFileKeyCount> pieces{};
    for (int& p : pieces) p = -1;
    return pieces;
}

// The memory of the file as it was last loaded or saved. A fresh value knows no file: no bytes,
// no keys, the defaults as its values. It owns the memory of its two stores: give it back with
// ReleaseLoadedFile before the value is dropped or assigned over; a copy shares them.
struct LoadedFile {
    ByteStore store;     // the bytes; store.length is the file's
    size_t textEnd = 0;  // where its text ends: its first Ctrl-Z, or its end
    int pieces = 0;      // how many line pieces it has
    std::array<int, kFileKeyCount> keyPiece = NoKeyPieces();  // the piece that counts of each key
    std::array<int, kFileKeyCount> keyLines{};         // how many lines hold the key
    std::array<int32_t, kFileKeyCount> keyLineNumber{};  // the number of the one that counts
    ConfigArea values{};         // the values it gave, or that were last saved
    FileRecord loaded, saved;    // the file loaded at start-up and the one last saved
    ByteStore spare;             // the store a save composes in; it trades places with `store`
};

// Gives back the memory of both stores; the value knows no file then.
void ReleaseLoadedFile(LoadedFile* file);

// ReadWholeFile into the memory, and notes what the file is on the disk. The reader then takes
// its lines with NextLinePiece over LoadedBytes up to LoadedTextEnd, and calls
// RememberLoadedValues when every line stored. On failure the memory is as it was.
LoadResult ReadLoadedFile(LoadedFile* file, const char* name);
// The configuration as read from the file (`config`) is what later changes are measured
// against; which line each key came from is noted.
void RememberLoadedValues(LoadedFile* file, const ConfigArea& config);

// The file's bytes as loaded or last saved, all of them; where its text ends (its first
// Ctrl-Z, or its end); how many line pieces it has.
const char* LoadedBytes(const LoadedFile& file);
size_t LoadedLength(const LoadedFile& file);
size_t LoadedTextEnd(const LoadedFile& file);
int LoadedPieces(const LoadedFile& file);
// The number of the piece of the key's line that counts (its last), -1 when the file has none.
int LoadedKeyPiece(const LoadedFile& file, int key);
// How many of the file's lines hold the key (0 when none), and the number of the one that
// counts (its last, from 1, a line read in pieces counting once as the reader counts it; 0 when
// none).
int LoadedKeyLines(const LoadedFile& file, int key);
int32_t LoadedKeyLineNumber(const LoadedFile& file, int key);
// How many earlier lines of a key the file repeats a save of `config` would take out now: a
// changed key's earlier lines go with the line that counted. For every key when `key` is -1.
int EarlierLinesDropped(const LoadedFile& file, const ConfigArea& config, int key);
// The values the file gave, or that were last saved.
const ConfigArea& LoadedValues(const LoadedFile& file);

// 1 when the values of `config` differ from what was last loaded or saved. An edit that was
// undone is no change.
int ConfigurationChanged(const LoadedFile& file, const ConfigArea& config);

// 1 when `name` (as the system names files) stands for the file loaded at start-up or the one
// last saved, and its bytes are no longer those it had then: another program changed them, or
// put another file or a link with other bytes in its place. The file is recognised under its
// own name, and under any other name that leads to it (a link, another hard link), by its
// device and inode. The same bytes, even in a new file (after `touch` or a checkout of the same
// content), are no change: nothing would be lost. A file that is gone, or another file under
// another name, answers 0. Reads the file to compare.
int FileChangedOnDisk(const LoadedFile& file, const char* name);

// 1 when `name` (as the system names files) is the name the file loaded at start-up or the one
// last saved was read or written under, that file was there then, and nothing is there now:
// someone deleted it (or renamed it away) since.
int FileDeletedOnDisk(const LoadedFile& file, const char* name);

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
// of it would stop the reader; 0 when it is unchanged or no file of ours.
int ReadChangedFile(const LoadedFile& file, const char* name, DiskFile* disk);
// The file as read becomes the memory, as if it had just been loaded under `name`: its lines
// are the lines of the next save, its values what later changes are measured against, and it
// is what the next check compares with. The bytes are taken over from `disk`. The values being
// edited are left to the caller.
void AdoptChangedFile(LoadedFile* file, const char* name, DiskFile* disk);

// A save of `config` as the bytes of the file's spare store under `name` went through: they are
// the lines of the next save, the values of `config` are what later changes are measured
// against, and `name` is the file last saved, replacing the start-up file's record where it
// stood for the same file. The spare store and the memory's own trade places, so that nothing
// need be allocated. `before` is the name's stamp taken before the save (null when nothing was
// there); a name that is the same afterwards was written as it stands (a device) and is
// remembered by what it reads back.
void RememberSavedFile(LoadedFile* file, const ConfigArea& config, const char* name,
                       const FileStamp* before);

// The name last saved under, as the system names it; empty before any save.
const char* LastSavedName(const LoadedFile& file);

}  // namespace zq
