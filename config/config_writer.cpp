// The configuration file writer: the checks that keep a save loadable, the bytes composed from
// the loaded file's lines and the changed keys, and one replacement of the file with them.
#include "config/config_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/config_area.h"
#include "config/file_keys.h"
#include "config/loaded_file.h"
#include "config/value_rules.h"
#include "platform/platform.h"

namespace zq {

namespace {

// The bytes of a save of `config`, composed in one store that grows to hold them, from the lines
// of the loaded file.
struct Output {
    ByteStore* store;
    bool full;  // memory ran out
    const ConfigArea& config;
    const LoadedFile& file;
};

void Put(Output* o, const char* bytes, size_t n) {
    if (!o->full && !AppendBytes(o->store, bytes, n)) o->full = true;
}

// The last byte composed, or NUL.
char LastPut(const Output* o) {
    return o->store->length > 0 ? o->store->bytes[o->store->length - 1] : '\0';
}

// A line end as the file has it: CR LF, LF, or none (a line that runs to the text's end).
struct LineEnd {
    const char* bytes;
    size_t length;
};
constexpr LineEnd kCrLf{"\r\n", 2}, kLf{"\n", 1}, kNoEnd{"", 0};

// The end of the line that holds the byte at `from`. A lone CR ends no line.
LineEnd LineEndAt(const char* bytes, size_t from, size_t textEnd) {
    const void* lf = std::memchr(bytes + from, '\n', textEnd - from);
    if (lf == nullptr) return kNoEnd;
    const size_t at = size_t(static_cast<const char*>(lf) - bytes);
    return at > 0 && bytes[at - 1] == '\r' ? kCrLf : kLf;
}

// The line end of the file's last line that has one; CR LF for a file with none.
LineEnd FileLineEnd(const char* bytes, size_t textEnd) {
    for (size_t at = textEnd; at > 0; --at)
        if (bytes[at - 1] == '\n') return at > 1 && bytes[at - 2] == '\r' ? kCrLf : kLf;
    return kCrLf;
}

void PutKeyLine(Output* o, int key, LineEnd end) {
    char line[kKeyLineSize];
    const int n = FileKeyLine(key, o->config, line);
    if (n == 0) return;
    Put(o, line, size_t(n));
    Put(o, end.bytes, end.length);
}

// The keys the loaded file lacks in [from, to) of the writer's order whose values a file
// without them would not give, each on a line of its own ended as `end`.
void PutNewKeys(Output* o, int from, int to, LineEnd end) {
    const ConfigArea defaults{};
    char line[kKeyLineSize];
    for (int key = from; key < to; ++key) {
        if (LoadedKeyPiece(o->file, key) >= 0 || SameKeyValue(key, o->config, defaults)) continue;
        if (FileKeyLine(key, o->config, line) == 0) continue;
        if (o->store->length > 0 && LastPut(o) != '\n') Put(o, end.bytes, end.length);
        PutKeyLine(o, key, end);
    }
}

// The next key after `key` in the writer's order that the loaded file has; kFileKeyCount when
// none.
int NextLoadedKey(const LoadedFile& file, int key) {
    while (++key < kFileKeyCount && LoadedKeyPiece(file, key) < 0) {
    }
    return key;
}

// The loaded file's pieces, with the changed keys' lines written in or taken out, and the keys
// the file lacks beside their group: after the line of the nearest key before them that the
// file has, or, for those before its first, before that key's line. A rewritten line ends as
// the line it replaces, a new one as the file's last line with an end. A key line over
// kLinePiece characters goes whole: the pieces after its first that the reader skipped (its
// trailing blanks, say) go with it rather than stay behind as a line of their own; a piece that
// holds a key stays, as it counted.
void PutKeptLines(Output* o) {
    const LoadedFile& file = o->file;
    const char* bytes = LoadedBytes(file);
    const size_t textEnd = LoadedTextEnd(file);
    const ConfigArea& loaded = LoadedValues(file);
    const LineEnd fileEnd = FileLineEnd(bytes, textEnd);
    const int firstKey = NextLoadedKey(file, -1);
    LinePiece piece;
    int index = 0;
    bool restOfTakenLine = false;  // the piece goes on with a key line rewritten or taken out
    bool lineStart = true;         // the piece begins a line of the file
    int newKeysAfter = -1;         // a key whose line ended: the new keys after it come next
    for (size_t at = 0; NextLinePiece(bytes, textEnd, &at, &piece); ++index) {
        if (lineStart && newKeysAfter >= 0) {
            PutNewKeys(o, newKeysAfter + 1, NextLoadedKey(file, newKeysAfter), fileEnd);
            newKeysAfter = -1;
        }
        // The line goes on in the next piece: this one ended neither at a line feed nor at the
        // end of the text.
        const bool cut = piece.end < textEnd && bytes[piece.end - 1] != '\n';
        lineStart = !cut;
        char name[kMaxKeyLength + 1];
        const char* value = nullptr;
        const LineKind kind = SplitLine(piece.text, name, &value);
        const int key = kind == LineKind::kEntry ? FileKeyOf(name) : -1;
        if (restOfTakenLine && kind == LineKind::kSkip) {
            restOfTakenLine = cut;
            continue;
        }
        restOfTakenLine = false;
        const bool counts = key >= 0 && LoadedKeyPiece(file, key) == index;
        if (counts && key == firstKey) PutNewKeys(o, 0, key, fileEnd);
        if (counts) newKeysAfter = key;
        if (key < 0 || SameKeyValue(key, o->config, loaded)) {
            Put(o, bytes + piece.start, piece.end - piece.start);
            continue;
        }
        if (counts) {
            LineEnd end = LineEndAt(bytes, piece.start, textEnd);
            // A line that runs to the text's end but goes on in a piece that stays.
            if (end.length == 0 && cut) end = fileEnd;
            PutKeyLine(o, key, end);
        }
        restOfTakenLine = cut;
    }
    if (newKeysAfter >= 0)
        PutNewKeys(o, newKeysAfter + 1, NextLoadedKey(file, newKeysAfter), fileEnd);
}

void Compose(Output* o) {
    const LoadedFile& file = o->file;
    if (LoadedPieces(file) == 0) {
        for (int key = 0; key < kFileKeyCount; ++key) PutKeyLine(o, key, kCrLf);
    } else {
        PutKeptLines(o);
        // A file whose lines hold none of the keys: the new ones at the end.
        if (NextLoadedKey(file, -1) == kFileKeyCount)
            PutNewKeys(o, 0, kFileKeyCount, FileLineEnd(LoadedBytes(file), LoadedTextEnd(file)));
    }
    // The end-of-file byte and whatever follows it, as they were: the filer never reads them,
    // but they are the user's, also in a file that begins with that byte. (An empty store has
    // no bytes to point into.)
    if (LoadedLength(file) > LoadedTextEnd(file))
        Put(o, LoadedBytes(file) + LoadedTextEnd(file), LoadedLength(file) - LoadedTextEnd(file));
}

WriteOutcome Failed(int number) { return WriteOutcome{0, nullptr, number != 0 ? number : EIO}; }

}  // namespace

char* HexByte(uint16_t word, char* buffer) {
    std::snprintf(buffer, kHexByteSize, "%02x", unsigned(word));
    return buffer;
}

const char* UnreadableValueKey(const ConfigArea& config) {
    // The keys' own checks, held to what reads back, for a value that came in another way.
    for (const FileKey& key : kFileKeyTable) {
        ValueCheck check;
        switch (key.kind) {
        case KeyKind::kProgramPath:
        case KeyKind::kEscCommand:
            check = CheckText(key, TextIn(key, config), Rules::kReadBack);
            break;
        case KeyKind::kEntry:
            if (TextIn(key, config)[0] == '\0') break;  // not written
            check = CheckText(key, TextIn(key, config), Rules::kReadBack);
            if (check.fault == ValueFault::kNone)
                check = CheckCommand(key, CommandIn(key, config), Rules::kReadBack);
            break;
        case KeyKind::kTime:
        case KeyKind::kSwitch:
        case KeyKind::kColor: break;
        }
        if (check.fault != ValueFault::kNone) return key.name;
    }
    return nullptr;
}

WriteOutcome WriteConfigurationFile(const ConfigArea& config, LoadedFile* file,
                                    const char* fileName, int lock) {
    Platform& m = Machine();
    if (lock < 0) {
        // Taken for this write alone: a holder elsewhere is a failure, as any other.
        const int own = m.LockFile(fileName, 0);
        if (own < 0) return Failed(m.ErrorNumber());
        const WriteOutcome outcome = WriteConfigurationFile(config, file, fileName, own);
        m.UnlockFile(own);
        return outcome;
    }
    if (const char* key = UnreadableValueKey(config)) return WriteOutcome{0, key, 0};
    // The file's spare store, reused from save to save: it trades places with the memory's own
    // once written.
    ByteStore& store = file->spare;
    store.length = 0;
    Output o{&store, false, config, *file};
    Compose(&o);
    if (o.full) return Failed(ENOMEM);
    FileStamp before;
    const int existed = m.StampFile(fileName, &before);
    m.SetErrorNumber(0);
    const int closed = m.CommitFile(lock, store.bytes, store.length);
    if (closed != 0 && closed != kClosedUnconfirmed) return Failed(m.ErrorNumber());
    // In place even when not confirmed: the file there is this save's, and the next save must
    // not take it for another program's.
    const int unconfirmed = closed == kClosedUnconfirmed ? m.ErrorNumber() : 0;
    RememberSavedFile(file, config, fileName, existed ? &before : nullptr);
    return WriteOutcome{1, nullptr, unconfirmed, unconfirmed != 0};
}

}  // namespace zq
