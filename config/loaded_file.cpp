// The loaded file's memory, worked on as the value it is: one store of bytes for the lines of the
// next save, the index of the line each key came from, the values measured against, and a record
// of each file it stands for (the start-up file, the one last saved) to recognise it again on the
// disk.
#include "config/loaded_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "config/file_names.h"

namespace zq {

namespace {

constexpr size_t kReadBuffer = 32767;
constexpr char kCtrlZ = 0x1A;

// FNV-1a, 64 bits: equal files give equal hashes, and two files that differ give the same one
// only by a chance of about one in 2^64 (it is no defence against a file made to collide, which
// no other writer of a configuration makes).
constexpr uint64_t kHashStart = 14695981039346656037ull;
uint64_t Hash(uint64_t h, const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) h = (h ^ uint8_t(bytes[i])) * 1099511628211ull;
    return h;
}

size_t TextEnd(const char* bytes, size_t length) {
    if (length == 0) return 0;  // the bytes of an empty store may be none at all
    const void* z = std::memchr(bytes, kCtrlZ, length);
    return z != nullptr ? size_t(static_cast<const char*>(z) - bytes) : length;
}

// The file key a piece's line holds; -1 for a comment, a blank line or anything else.
int PieceKey(const LinePiece& piece) {
    char key[kMaxKeyLength + 1];
    const char* value = nullptr;
    if (SplitLine(piece.text, key, &value) != LineKind::kEntry) return -1;
    return FileKeyOf(key);
}

// Counts the pieces and notes the last one of each key, how many lines hold it and the number
// of the one that counts, counted as the reader counts them.
void IndexKeys(LoadedFile* f) {
    f->keyPiece = NoKeyPieces();
    f->keyLines = {};
    f->keyLineNumber = {};
    f->textEnd = TextEnd(f->store.bytes, f->store.length);
    LinePiece piece;
    int index = 0;
    LineCount count;
    for (size_t at = 0; NextLinePiece(f->store.bytes, f->textEnd, &at, &piece); ++index) {
        const int32_t lineNumber = CountLine(&count, piece);
        const int key = PieceKey(piece);
        if (key < 0) continue;
        f->keyPiece[size_t(key)] = index;
        ++f->keyLines[size_t(key)];
        f->keyLineNumber[size_t(key)] = lineNumber;
    }
    f->pieces = index;
}

FileRecord RecordOf(const char* name, const char* bytes, size_t length) {
    FileRecord r;
    // Every name the system opens fits; one that does not is no file that could be recognised.
    const size_t n = std::strlen(name);
    if (n >= sizeof r.name) return r;
    r.valid = 1;
    std::memcpy(r.name, name, n + 1);
    r.stamped = Machine().StampFile(name, &r.stamp);
    r.readable = 1;
    r.length = length;
    r.hash = Hash(kHashStart, bytes, length);
    return r;
}

// Reads the file under `name` whole: 1 with its length and hash, 0 when it cannot be read.
int ReadContent(const char* name, size_t* length, uint64_t* hash) {
    Platform& m = Machine();
    const int handle = m.OpenFile(name, FileMode::kReadBytes);
    if (handle < 0) return 0;
    m.SetFileBuffer(handle, kReadBuffer);
    char chunk[4096];
    *hash = kHashStart;
    *length = 0;
    long n;
    while ((n = m.ReadBytes(handle, chunk, sizeof chunk)) > 0) {
        *hash = Hash(*hash, chunk, size_t(n));
        *length += size_t(n);
    }
    m.CloseFile(handle);
    return n == 0 ? 1 : 0;
}

// What a file holds now, as a record keeps it: whether it reads, and its length and hash.
struct Content {
    int readable = 0;
    size_t length = 0;
    uint64_t hash = 0;
};

// The file under `name` read once: streamed through, or kept whole in `bytes` when given.
Content ContentNow(const char* name, ByteStore* bytes) {
    Content c;
    if (bytes == nullptr) {
        c.readable = ReadContent(name, &c.length, &c.hash);
    } else if (ReadWholeFile(name, bytes) == LoadResult::kRead) {
        c = Content{1, bytes->length, Hash(kHashStart, bytes->bytes, bytes->length)};
    }
    return c;
}

// 1 when the file reads as the record says: the same bytes, or unreadable still.
int SameContent(const Content& now, const FileRecord& r) {
    if (now.readable != r.readable) return 0;
    return !now.readable || (now.length == r.length && now.hash == r.hash);
}

// `values` are what later changes are measured against, the lines of the memory indexed again.
void TakeValues(LoadedFile* f, const ConfigArea& values) {
    f->values = values;
    IndexKeys(f);
}

// Whether the record stands for what `name` (whose stamp is `now`) is: the same name, or the
// same file by its device and inode, reached through a link or another name for it. The file
// may be the one the record saw, or the one its name leads to now: another writer that
// replaced the file gave it a new inode, which the record's own name leads to as well.
bool Recognised(const FileRecord& r, const char* name, const FileStamp& now) {
    if (!r.valid) return false;
    if (std::strcmp(r.name, name) == 0 || (r.stamped && SameFile(r.stamp, now))) return true;
    Platform& m = Machine();
    FileStamp there;
    const bool same = m.StampFile(r.name, &there) && SameFile(there, now);
    m.SetErrorNumber(0);
    return same;
}

// The record of the loaded or last saved file that `name` stands for and whose bytes are no
// longer there; null when there is none (nothing there, nothing of ours, or the same bytes).
// The file is read at most once, its bytes kept in `bytes` when given (ContentNow), and what it
// holds now in `content`.
const FileRecord* ChangedRecord(const LoadedFile& f, const char* name, ByteStore* bytes,
                                Content* content) {
    Platform& m = Machine();
    FileStamp now;
    if (!m.StampFile(name, &now)) {
        m.SetErrorNumber(0);
        return nullptr;
    }
    bool read = false;
    for (const FileRecord* r : {&f.loaded, &f.saved}) {
        if (!Recognised(*r, name, now)) continue;
        if (!read) *content = ContentNow(name, bytes);
        read = true;
        if (!SameContent(*content, *r)) return r;
    }
    return nullptr;
}

}  // namespace

int NextLinePiece(const char* bytes, size_t textEnd, size_t* at, LinePiece* piece) {
    size_t p = *at;
    if (p >= textEnd) return 0;
    piece->start = p;
    int n = 0;
    while (n < kLinePiece && p < textEnd) {
        const char c = bytes[p++];
        if (c == '\r' && p < textEnd && bytes[p] == '\n') continue;
        piece->text[n++] = c;
        if (c == '\n') break;
    }
    piece->end = p;
    if (n > 0 && piece->text[n - 1] == '\n') --n;
    piece->text[n] = '\0';
    *at = p;
    return 1;
}

int32_t CountLine(LineCount* count, const LinePiece& piece) {
    if (!count->continues) ++count->line;
    count->continues = std::strlen(piece.text) == size_t(kLinePiece);
    return count->line;
}

int ReserveBytes(ByteStore* store, size_t size) {
    if (size <= store->capacity) return 1;
    // Doubling keeps a file read piece by piece to a few moves of its bytes.
    size_t capacity = store->capacity > 0 ? store->capacity : 4096;
    while (capacity < size) capacity = capacity > SIZE_MAX / 2 ? size : capacity * 2;
    void* grown = std::realloc(store->bytes, capacity);
    if (grown == nullptr) {
        Machine().SetErrorNumber(ENOMEM);
        return 0;
    }
    store->bytes = static_cast<char*>(grown);
    store->capacity = capacity;
    return 1;
}

int AppendBytes(ByteStore* store, const char* bytes, size_t n) {
    if (n > SIZE_MAX - store->length || !ReserveBytes(store, store->length + n)) return 0;
    if (n > 0) std::memcpy(store->bytes + store->length, bytes, n);
    store->length += n;
    return 1;
}

void ReleaseBytes(ByteStore* store) {
    std::free(store->bytes);
    *store = ByteStore{};
}

LoadResult ReadWholeFile(const char* name, ByteStore* store) {
    Platform& m = Machine();
    store->length = 0;
    const int handle = m.OpenFile(name, FileMode::kReadBytes);
    if (handle < 0) return LoadResult::kCannotOpen;
    m.SetFileBuffer(handle, kReadBuffer);
    for (;;) {
        if (store->capacity - store->length < kReadBuffer &&
            !ReserveBytes(store, store->length + kReadBuffer)) {
            m.CloseFile(handle);
            m.SetErrorNumber(ENOMEM);
            return LoadResult::kCannotRead;
        }
        const long n = m.ReadBytes(handle, store->bytes + store->length,
                                   store->capacity - store->length);
        if (n < 0) {
            m.CloseFile(handle);
            return LoadResult::kCannotRead;
        }
        if (n == 0) break;
        store->length += size_t(n);
    }
    m.CloseFile(handle);
    return LoadResult::kRead;
}

void ReleaseLoadedFile(LoadedFile* file) {
    ReleaseBytes(&file->store);
    ReleaseBytes(&file->spare);
    *file = LoadedFile{};
}

LoadResult ReadLoadedFile(LoadedFile* file, const char* name) {
    ByteStore read;
    const LoadResult result = ReadWholeFile(name, &read);
    if (result != LoadResult::kRead) {
        const int number = Machine().ErrorNumber();
        ReleaseBytes(&read);
        Machine().SetErrorNumber(number);
        return result;
    }
    ReleaseBytes(&file->store);
    file->store = read;
    // The reader's lines run to the text's end; each key's line is noted once they all stored
    // (RememberLoadedValues).
    file->textEnd = TextEnd(file->store.bytes, file->store.length);
    file->loaded = RecordOf(name, file->store.bytes, file->store.length);
    file->saved = FileRecord{};
    return LoadResult::kRead;
}

void RememberLoadedValues(LoadedFile* file, const ConfigArea& config) {
    TakeValues(file, config);
    file->loaded.values = file->values;
}

const char* LoadedBytes(const LoadedFile& f) {
    return f.store.bytes != nullptr ? f.store.bytes : "";
}
size_t LoadedLength(const LoadedFile& f) { return f.store.length; }
size_t LoadedTextEnd(const LoadedFile& f) { return f.textEnd; }
int LoadedPieces(const LoadedFile& f) { return f.pieces; }
int LoadedKeyPiece(const LoadedFile& f, int key) {
    return key >= 0 && key < kFileKeyCount ? f.keyPiece[size_t(key)] : -1;
}
const ConfigArea& LoadedValues(const LoadedFile& f) { return f.values; }

int LoadedKeyLines(const LoadedFile& f, int key) {
    return key >= 0 && key < kFileKeyCount ? f.keyLines[size_t(key)] : 0;
}
int32_t LoadedKeyLineNumber(const LoadedFile& f, int key) {
    return key >= 0 && key < kFileKeyCount ? f.keyLineNumber[size_t(key)] : 0;
}

int EarlierLinesDropped(const LoadedFile& f, const ConfigArea& config, int key) {
    if (key < 0) {
        int lines = 0;
        for (int k = 0; k < kFileKeyCount; ++k) lines += EarlierLinesDropped(f, config, k);
        return lines;
    }
    if (LoadedKeyLines(f, key) < 2 || SameKeyValue(key, config, f.values)) return 0;
    return LoadedKeyLines(f, key) - 1;
}

int ConfigurationChanged(const LoadedFile& f, const ConfigArea& config) {
    return SameConfiguration(config, f.values) ? 0 : 1;
}

int FileChangedOnDisk(const LoadedFile& f, const char* name) {
    Content content;
    return ChangedRecord(f, name, nullptr, &content) != nullptr ? 1 : 0;
}

int FileDeletedOnDisk(const LoadedFile& f, const char* name) {
    Platform& m = Machine();
    FileStamp now;
    if (m.StampFile(name, &now)) return 0;
    const bool gone = m.ErrorNumber() == ENOENT;
    m.SetErrorNumber(0);
    if (!gone) return 0;
    for (const FileRecord* r : {&f.loaded, &f.saved})
        if (r->valid && r->stamped && std::strcmp(r->name, name) == 0) return 1;
    return 0;
}

int ReadChangedFile(const LoadedFile& f, const char* name, DiskFile* disk) {
    disk->loads = 0;
    // The bytes compared are the bytes merged with: the file is read once.
    ByteStore read;
    Content content;
    const FileRecord* r = ChangedRecord(f, name, &read, &content);
    if (r == nullptr) {
        ReleaseBytes(&read);
        return 0;
    }
    ReleaseBytes(&disk->bytes);
    disk->bytes = read;
    disk->base = r->values;
    // A file that cannot be read now changed all the same: it is asked about, with no merge.
    if (!content.readable) {
        Machine().SetErrorNumber(0);
        return 1;
    }
    disk->now = ConfigArea{};
    LinesFault fault;
    disk->loads = StoreLines(disk->bytes.bytes, TextEnd(disk->bytes.bytes, disk->bytes.length),
                             &disk->now, &fault);
    return 1;
}

void AdoptChangedFile(LoadedFile* f, const char* name, DiskFile* disk) {
    Platform& m = Machine();
    FileStamp now;
    const int stamped = m.StampFile(name, &now);
    m.SetErrorNumber(0);
    ReleaseBytes(&f->store);
    f->store = disk->bytes;
    disk->bytes = ByteStore{};
    TakeValues(f, disk->now);
    FileRecord r = RecordOf(name, f->store.bytes, f->store.length);
    r.values = f->values;
    for (FileRecord* record : {&f->loaded, &f->saved})
        if (stamped && Recognised(*record, name, now)) *record = r;
}

void RememberSavedFile(LoadedFile* f, const ConfigArea& config, const char* name,
                       const FileStamp* before) {
    const ByteStore saved = f->spare;
    f->spare = f->store;
    f->store = saved;
    TakeValues(f, config);
    FileRecord r = RecordOf(name, f->store.bytes, f->store.length);
    // A file is replaced by a new one; a name that is still what it was was written as it
    // stands, a device such as /dev/null, which need not give back what it was given. What it
    // gives now is what the next save is to find there.
    if (r.valid && before != nullptr && r.stamped && r.stamp == *before) {
        r.readable = ReadContent(name, &r.length, &r.hash);
        Machine().SetErrorNumber(0);
    }
    r.values = f->values;
    const bool loadedThere =
        std::strcmp(f->loaded.name, name) == 0 ||
        (before != nullptr && f->loaded.stamped && SameFile(f->loaded.stamp, *before));
    if (f->loaded.valid && loadedThere) f->loaded = r;
    f->saved = r;
}

const char* LastSavedName(const LoadedFile& f) { return f.saved.valid ? f.saved.name : ""; }

}  // namespace zq
