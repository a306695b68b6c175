// The configuration file reader: file name, line pieces, the split into key and value, and the
// value forms of the keys.
#include "config/config_reader.h"

#include <cstring>

#include "config/config_area.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "platform/platform.h"

namespace zq {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Copies value into a field of `size` bytes; 0 (field untouched) when it does not fit.
int StoreText(char* field, size_t size, const char* value) {
    size_t n = std::strlen(value);
    if (n >= size) return 0;
    std::memcpy(field, value, n + 1);
    return 1;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

int Fail(const char* text) {
    Platform& m = Machine();
    m.WriteStandardLine("config err");
    m.WriteStandardLine(text);
    return 0;
}

// Fail with `lead` and the file's name as the second line.
int FailNaming(const char* lead, const char* name) {
    char text[sizeof "Can't read " + kLongNameSize];
    std::strcpy(text, lead);
    std::strcat(text, name);
    return Fail(text);
}

int16_t* SwitchField(const char* key) {
    if (std::strcmp(key, "o_wc") == 0) return &configArea.o_wc;
    if (std::strcmp(key, "o_ys") == 0) return &configArea.o_ys;
    if (std::strcmp(key, "o_sp") == 0) return &configArea.o_sp;
    if (std::strcmp(key, "o_ss") == 0) return &configArea.o_ss;
    if (std::strcmp(key, "o_qm") == 0) return &configArea.o_qm;
    return nullptr;
}

}  // namespace

int32_t ParseDecimal(const char* text) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint32_t n = 0;  // unsigned, so that overflow wraps instead of being undefined
    for (; *p >= '0' && *p <= '9'; ++p) n = n * 10u + uint32_t(*p - '0');
    if (negative) n = 0u - n;
    return int32_t(n);
}

uint16_t ParseColor(const char* value) {
    if (value[0] == '$') {
        if (std::strlen(value) == 3) return uint16_t(16 * HexDigit(value[1]) + HexDigit(value[2]));
        return uint16_t(HexDigit(value[1]));
    }
    return uint16_t(ParseDecimal(value));
}

LineKind SplitLine(const char* line, char* key, const char** value) {
    if (line[0] == '#') return LineKind::kSkip;
    const char* p = line;
    while (IsBlank(*p)) ++p;
    if (*p == '\0') return LineKind::kSkip;
    int n = 0;
    for (; !IsBlank(*p); ++p) {
        if (*p == '\0' || n == kMaxKeyLength) return LineKind::kError;
        key[n++] = *p;
    }
    key[n] = '\0';
    while (IsBlank(*p)) ++p;
    if (*p == '\0') return LineKind::kError;
    *value = p;
    return LineKind::kEntry;
}

int ParseEntry(const char* value, char* label, char* command) {
    const char* semicolon = std::strchr(value, ';');
    if (semicolon == nullptr || semicolon - value > kLabelSize - 1) return 0;
    const char* c = semicolon + 1;
    while (IsBlank(*c)) ++c;
    size_t commandLength = std::strlen(c);
    if (commandLength >= size_t(kCommandSize - 1)) return 0;
    size_t labelLength = size_t(semicolon - value);
    std::memcpy(label, value, labelLength);
    label[labelLength] = '\0';
    std::memcpy(command, c, commandLength + 1);
    return 1;
}

int StoreEntry(const char* key, const char* value) {
    for (const ColorKey* k = kColorKeyTable; k->key != nullptr; ++k) {
        if (std::strcmp(key, k->key) == 0) {
            configArea.colors[k->slot] = ParseColor(value);
            return 1;
        }
    }
    for (const EntryKey& k : kEntryKeyTable) {
        if (std::strcmp(key, k.key) == 0) {
            EntryFields e = EntryOf(k);
            return ParseEntry(value, e.label, e.command);
        }
    }
    if (std::strcmp(key, "ZQFMAN") == 0) return StoreText(configArea.ZQFMAN, kProgramTextSize, value);
    if (std::strcmp(key, "ZQEDITOR") == 0) return StoreText(configArea.ZQEDITOR, kProgramTextSize, value);
    if (std::strcmp(key, "ZQSHUTTER") == 0) return StoreText(configArea.ZQSHUTTER, kProgramTextSize, value);
    if (std::strcmp(key, "ZQSHUTTIME") == 0) {
        int32_t t = ParseDecimal(value);
        configArea.ZQSHUTTIME = t > 1 ? t : 1;
        return 1;
    }
    if (std::strcmp(key, "\\[ESC]") == 0) return StoreText(configArea.escCommand, kEscCommandSize, value);
    if (int16_t* field = SwitchField(key)) {
        *field = int16_t(uint16_t(uint32_t(ParseDecimal(value)) & 0xFFFF));
        return 1;
    }
    return 0;
}

int ReadLinePiece(int handle, char* line) {
    if (!Machine().ReadLine(handle, line, kLinePiece + 1)) return 0;
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[n - 1] = '\0';
    return 1;
}

int LoadConfiguration() {
    char name[kLongNameSize];
    int whole = ConfigFileName(name, sizeof name);
    // A name longer than any the system opens is refused like a file that cannot be opened,
    // rather than cut into the name of some other file.
    const LoadResult read = whole && std::strlen(name) < kFileNameSize ? ReadLoadedFile(name)
                                                                        : LoadResult::kCannotOpen;
    if (read == LoadResult::kCannotOpen) return FailNaming("Can't open ", name);
    // A read error is no end of the file: what follows it was never seen.
    if (read == LoadResult::kCannotRead) return FailNaming("Can't read ", name);
    // The lines as the text reader sees them, from the bytes the save keeps.
    LinePiece piece;
    for (size_t at = 0; NextLinePiece(LoadedBytes(), LoadedTextEnd(), &at, &piece);) {
        char key[kMaxKeyLength + 1];
        const char* value = nullptr;
        LineKind kind = SplitLine(piece.text, key, &value);
        if (kind == LineKind::kSkip) continue;
        if (kind == LineKind::kError || !StoreEntry(key, value)) return Fail(piece.text);
    }
    RememberLoadedValues();
    return 1;
}

}  // namespace zq
