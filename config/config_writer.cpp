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

constexpr size_t kWriteBuffer = 32767;

// The bytes of a save, composed in one store.
struct Output {
    char* bytes;
    size_t length;
    size_t capacity;
    bool full;  // something did not fit
};

void Put(Output* o, const char* bytes, size_t n) {
    if (o->length + n > o->capacity) {
        o->full = true;
        return;
    }
    std::memcpy(o->bytes + o->length, bytes, n);
    o->length += n;
}

void PutKeyLine(Output* o, int key) {
    char line[kKeyLineSize];
    const int n = FileKeyLine(key, configArea, line);
    if (n == 0) return;
    Put(o, line, size_t(n));
    Put(o, "\r\n", 2);
}

// The loaded file's pieces, with the changed keys' lines written in or taken out. A key line
// over kLinePiece characters goes whole: the pieces after its first that the reader skipped
// (its trailing blanks, say) go with it rather than stay behind as a line of their own; a piece
// that holds a key stays, as it counted.
void PutKeptLines(Output* o) {
    const char* bytes = LoadedBytes();
    const size_t textEnd = LoadedTextEnd();
    const ConfigArea& loaded = LoadedValues();
    LinePiece piece;
    int index = 0;
    bool restOfTakenLine = false;  // the piece goes on with a key line rewritten or taken out
    for (size_t at = 0; NextLinePiece(bytes, textEnd, &at, &piece); ++index) {
        // The line goes on in the next piece: this one ended neither at a line feed nor at the
        // end of the text.
        const bool cut = piece.end < textEnd && bytes[piece.end - 1] != '\n';
        char name[kMaxKeyLength + 1];
        const char* value = nullptr;
        const LineKind kind = SplitLine(piece.text, name, &value);
        const int key = kind == LineKind::kEntry ? FileKeyOf(name) : -1;
        if (restOfTakenLine && kind == LineKind::kSkip) {
            restOfTakenLine = cut;
            continue;
        }
        restOfTakenLine = false;
        if (key < 0 || SameKeyValue(key, configArea, loaded)) {
            Put(o, bytes + piece.start, piece.end - piece.start);
            continue;
        }
        if (LoadedKeyPiece(key) == index) PutKeyLine(o, key);
        restOfTakenLine = cut;
    }
}

// The keys the loaded file lacks whose values a file without them would not give.
void PutNewKeys(Output* o) {
    ConfigArea defaults;
    SetDefaults(&defaults);
    char line[kKeyLineSize];
    for (int key = 0; key < kFileKeyCount; ++key) {
        if (LoadedKeyPiece(key) >= 0 || SameKeyValue(key, configArea, defaults)) continue;
        if (FileKeyLine(key, configArea, line) == 0) continue;
        if (o->length > 0 && o->bytes[o->length - 1] != '\n') Put(o, "\r\n", 2);
        PutKeyLine(o, key);
    }
}

void Compose(Output* o) {
    if (LoadedPieces() == 0) {
        for (int key = 0; key < kFileKeyCount; ++key) PutKeyLine(o, key);
        return;
    }
    PutKeptLines(o);
    PutNewKeys(o);
    // The end-of-file byte and whatever follows it, as they were.
    Put(o, LoadedBytes() + LoadedTextEnd(), LoadedLength() - LoadedTextEnd());
}

WriteOutcome Failed(int number) { return WriteOutcome{0, nullptr, number != 0 ? number : EIO}; }

}  // namespace

char* HexByte(uint16_t word, char* buffer) {
    std::snprintf(buffer, kHexByteSize, "%02x", unsigned(word));
    return buffer;
}

const char* UnreadableValueKey() {
    // The same rules as the fields' own at Enter, for a value that came in another way.
    const struct {
        const char* key;
        ValueKind kind;
        const char* text;
    } texts[] = {{"ZQFMAN", ValueKind::kProgramPath, configArea.ZQFMAN},
                 {"ZQEDITOR", ValueKind::kProgramPath, configArea.ZQEDITOR},
                 {"ZQSHUTTER", ValueKind::kProgramPath, configArea.ZQSHUTTER},
                 {"\\[ESC]", ValueKind::kEscCommand, configArea.escCommand}};
    for (const auto& t : texts)
        if (ValueProblem(t.kind, t.text) != nullptr) return t.key;
    for (const EntryKey& k : kEntryKeyTable) {
        const EntryFields entry = EntryOf(k);
        if (entry.label[0] == '\0') continue;  // not written
        if (ValueProblem(ValueKind::kLabel, entry.label) != nullptr ||
            ValueProblem(ValueKind::kCommand, entry.command) != nullptr)
            return k.key;
    }
    return nullptr;
}

WriteOutcome WriteConfigurationFile(const char* fileName) {
    if (const char* key = UnreadableValueKey()) return WriteOutcome{0, key, 0};
    static char store[kSavedFileLimit];
    Output o{store, 0, sizeof store, false};
    Compose(&o);
    if (o.full) return Failed(EFBIG);
    Platform& m = Machine();
    FileStamp before;
    const int existed = m.StampFile(fileName, &before);
    m.SetErrorNumber(0);
    const int handle = m.OpenFile(fileName, FileMode::kReplaceBytes);
    if (handle < 0) return Failed(m.ErrorNumber());
    m.SetFileBuffer(handle, kWriteBuffer);
    if (o.length > 0 && m.WriteFile(handle, o.bytes, o.length) != int(o.length)) {
        const int number = m.ErrorNumber();
        m.DiscardFile(handle);  // the old file stays as it was
        return Failed(number);
    }
    if (m.CloseFile(handle) != 0) return Failed(m.ErrorNumber());
    RememberSavedFile(fileName, existed ? &before : nullptr, o.bytes, o.length);
    return WriteOutcome{1, nullptr, 0};
}

}  // namespace zq
