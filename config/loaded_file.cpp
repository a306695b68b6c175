// The loaded file's memory: one store of bytes for the lines of the next save, the index of the
// line each key came from, the values measured against, and a record of each file it stands for
// (the start-up file, the one last saved) to recognise it again on the disk.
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

// A file as it was when loaded or saved: enough to tell whether it is still the same.
struct FileRecord {
    int valid = 0;
    char name[kFileNameSize] = "";
    int stamped = 0;  // the name stood for something then
    FileStamp stamp;
    int readable = 0;  // the name could be read then, giving `length` bytes of this `hash`
    size_t length = 0;
    uint64_t hash = 0;
    ConfigArea values{};  // what its lines gave, the base of a merge with it
};

ByteStore g_store;  // the bytes; g_store.length is the file's
size_t g_textEnd = 0;
int g_pieces = 0;
int g_keyPiece[kFileKeyCount];
int g_keyLines[kFileKeyCount];         // how many lines hold the key
int32_t g_keyLineNumber[kFileKeyCount];  // the number of the one that counts
ConfigArea g_values;
FileRecord g_loaded, g_saved;

// FNV-1a, 64 bits: equal files give equal hashes, and a change by accident never the same one.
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
void IndexKeys() {
    for (int& k : g_keyPiece) k = -1;
    for (int& n : g_keyLines) n = 0;
    for (int32_t& n : g_keyLineNumber) n = 0;
    g_textEnd = TextEnd(g_store.bytes, g_store.length);
    LinePiece piece;
    int index = 0;
    int32_t lineNumber = 0;
    bool continues = false;  // the last piece was cut from a longer line
    for (size_t at = 0; NextLinePiece(g_store.bytes, g_textEnd, &at, &piece); ++index) {
        if (!continues) ++lineNumber;
        continues = std::strlen(piece.text) == size_t(kLinePiece);
        const int key = PieceKey(piece);
        if (key < 0) continue;
        g_keyPiece[key] = index;
        ++g_keyLines[key];
        g_keyLineNumber[key] = lineNumber;
    }
    g_pieces = index;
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

// The ConfigArea's values are what later changes are measured against, the lines of the memory
// indexed again.
void TakeValues() {
    g_values = configArea;
    IndexKeys();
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
FileRecord* ChangedRecord(const char* name, ByteStore* bytes, Content* content) {
    Platform& m = Machine();
    FileStamp now;
    if (!m.StampFile(name, &now)) {
        m.SetErrorNumber(0);
        return nullptr;
    }
    bool read = false;
    for (FileRecord* r : {&g_loaded, &g_saved}) {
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

LoadResult ReadLoadedFile(const char* name) {
    ByteStore read;
    const LoadResult result = ReadWholeFile(name, &read);
    if (result != LoadResult::kRead) {
        const int number = Machine().ErrorNumber();
        ReleaseBytes(&read);
        Machine().SetErrorNumber(number);
        return result;
    }
    ReleaseBytes(&g_store);
    g_store = read;
    // The reader's lines run to the text's end; each key's line is noted once they all stored
    // (RememberLoadedValues).
    g_textEnd = TextEnd(g_store.bytes, g_store.length);
    g_loaded = RecordOf(name, g_store.bytes, g_store.length);
    g_saved = FileRecord{};
    return LoadResult::kRead;
}

void RememberLoadedValues() {
    TakeValues();
    g_loaded.values = g_values;
}

const char* LoadedBytes() { return g_store.bytes != nullptr ? g_store.bytes : ""; }
size_t LoadedLength() { return g_store.length; }
size_t LoadedTextEnd() { return g_textEnd; }
int LoadedPieces() { return g_pieces; }
int LoadedKeyPiece(int key) { return key >= 0 && key < kFileKeyCount ? g_keyPiece[key] : -1; }
const ConfigArea& LoadedValues() { return g_values; }

int LoadedKeyLines(int key) { return key >= 0 && key < kFileKeyCount ? g_keyLines[key] : 0; }
int32_t LoadedKeyLineNumber(int key) {
    return key >= 0 && key < kFileKeyCount ? g_keyLineNumber[key] : 0;
}

int EarlierLinesDropped(int key) {
    if (key < 0) {
        int lines = 0;
        for (int k = 0; k < kFileKeyCount; ++k) lines += EarlierLinesDropped(k);
        return lines;
    }
    if (LoadedKeyLines(key) < 2 || SameKeyValue(key, configArea, g_values)) return 0;
    return LoadedKeyLines(key) - 1;
}

int ConfigurationChanged() { return SameConfiguration(configArea, g_values) ? 0 : 1; }

int FileChangedOnDisk(const char* name) {
    Content content;
    return ChangedRecord(name, nullptr, &content) != nullptr ? 1 : 0;
}

int FileDeletedOnDisk(const char* name) {
    Platform& m = Machine();
    FileStamp now;
    if (m.StampFile(name, &now)) return 0;
    const bool gone = m.ErrorNumber() == ENOENT;
    m.SetErrorNumber(0);
    if (!gone) return 0;
    for (const FileRecord* r : {&g_loaded, &g_saved})
        if (r->valid && r->stamped && std::strcmp(r->name, name) == 0) return 1;
    return 0;
}

int ReadChangedFile(const char* name, DiskFile* file) {
    file->loads = 0;
    // The bytes compared are the bytes merged with: the file is read once.
    ByteStore read;
    Content content;
    const FileRecord* r = ChangedRecord(name, &read, &content);
    if (r == nullptr) {
        ReleaseBytes(&read);
        return 0;
    }
    ReleaseBytes(&file->bytes);
    file->bytes = read;
    file->base = r->values;
    // A file that cannot be read now changed all the same: it is asked about, with no merge.
    if (!content.readable) {
        Machine().SetErrorNumber(0);
        return 1;
    }
    // The reader stores into the ConfigArea: the values in memory wait aside meanwhile.
    const ConfigArea held = configArea;
    ResetConfiguration();
    LinesFault fault;
    file->loads = StoreLines(file->bytes.bytes, TextEnd(file->bytes.bytes, file->bytes.length),
                             &fault);
    file->now = configArea;
    configArea = held;
    return 1;
}

void AdoptChangedFile(const char* name, DiskFile* file) {
    Platform& m = Machine();
    FileStamp now;
    const int stamped = m.StampFile(name, &now);
    m.SetErrorNumber(0);
    ReleaseBytes(&g_store);
    g_store = file->bytes;
    file->bytes = ByteStore{};
    const ConfigArea held = configArea;
    configArea = file->now;
    TakeValues();
    configArea = held;
    FileRecord r = RecordOf(name, g_store.bytes, g_store.length);
    r.values = g_values;
    for (FileRecord* record : {&g_loaded, &g_saved})
        if (stamped && Recognised(*record, name, now)) *record = r;
}

void RememberSavedFile(const char* name, const FileStamp* before, ByteStore* bytes) {
    const ByteStore saved = *bytes;
    *bytes = g_store;
    g_store = saved;
    TakeValues();
    FileRecord r = RecordOf(name, g_store.bytes, g_store.length);
    // A file is replaced by a new one; a name that is still what it was was written as it
    // stands, a device such as /dev/null, which need not give back what it was given. What it
    // gives now is what the next save is to find there.
    if (r.valid && before != nullptr && r.stamped && r.stamp == *before) {
        r.readable = ReadContent(name, &r.length, &r.hash);
        Machine().SetErrorNumber(0);
    }
    r.values = g_values;
    const bool loadedThere =
        std::strcmp(g_loaded.name, name) == 0 ||
        (before != nullptr && g_loaded.stamped && SameFile(g_loaded.stamp, *before));
    if (g_loaded.valid && loadedThere) g_loaded = r;
    g_saved = r;
}

const char* LastSavedName() { return g_saved.valid ? g_saved.name : ""; }

void ForgetLoadedFile() {
    g_store.length = 0;
    IndexKeys();
    SetDefaults(&g_values);
    g_loaded = FileRecord{};
    g_saved = FileRecord{};
}

}  // namespace zq
