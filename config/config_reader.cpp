// The configuration file reader: file name, line pieces, the split into key and value, and the
// value forms of the keys.
#include "config/config_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config_area.h"
#include "config/file_key_table.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "errors/texts.h"
#include "platform/platform.h"

namespace zq {

namespace {

// 0, with the reason stored where the caller wants it.
int Refuse(ConfigFault* fault, ConfigFault why) {
    if (fault != nullptr) *fault = why;
    return 0;
}

// Copies value into a field that holds `limit` bytes and a NUL; 0 (field untouched) when it
// does not fit.
int StoreText(char* field, size_t limit, const char* value, ConfigFault* fault) {
    size_t n = std::strlen(value);
    if (n > limit) return Refuse(fault, ConfigFault::kLongText);
    std::memcpy(field, value, n + 1);
    return 1;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The default file was wanted and is not there: no name was given either way.
bool NoFileChosen(const LoadFailure& failure) {
    return failure.fault == ConfigFault::kCannotOpen && failure.errorNumber == ENOENT &&
           failure.noFileNamed;
}

// The lines, where and why, and for a missing default file the ways to choose one, all on
// standard error. `text` is in the system's codeset.
int Fail(LoadFailure* failure, const char* text, ConfigFault fault, int32_t line) {
    failure->fault = fault;
    failure->line = line;
    Platform& m = Machine();
    m.WriteErrorLine("config err");
    m.WriteErrorLine(text);
    char where[kLongNameSize + 512];
    m.WriteErrorLine(ConfigFailureLine(*failure, where, sizeof where));
    if (NoFileChosen(*failure)) {
        m.WriteErrorLine(("zqcust: " + m.FileTextToSystem(ProgramText(kTextChooseFile))).c_str());
        m.WriteErrorLine(("zqcust: " + m.FileTextToSystem(ProgramText(kTextSeeHelp))).c_str());
    }
    return 0;
}

// Fail with `lead` and the file's name as the second line.
int FailNaming(LoadFailure* failure, const char* lead, const char* name, ConfigFault fault) {
    char text[sizeof "Can't read " + kLongNameSize];
    std::strcpy(text, lead);
    std::strcat(text, name);
    return Fail(failure, text, fault, 0);
}

// The most bytes the part too long may hold: a key's, a text's or label's by the key's row, or
// an entry's command's.
int PartLimit(ConfigFault fault, const char* key) {
    if (fault == ConfigFault::kLongKey) return kMaxKeyLength;
    const FileKey* k = FindFileKey(key);
    if (k == nullptr) return 0;
    return fault == ConfigFault::kLongCommand ? k->commandLimit : k->limit;
}

// The bytes of the part of a line that is too long, as the reader splits the line: the key,
// the value of a text, an entry's label (before the ';') or its command (after it and the blanks
// that follow).
int32_t PartLength(ConfigFault fault, const char* line) {
    const char* p = line;
    while (IsBlank(*p)) ++p;
    const char* key = p;
    while (*p != '\0' && !IsBlank(*p)) ++p;
    if (fault == ConfigFault::kLongKey) return int32_t(p - key);
    while (IsBlank(*p)) ++p;
    const char* semicolon = std::strchr(p, ';');
    if (fault == ConfigFault::kLongText || semicolon == nullptr) return int32_t(std::strlen(p));
    if (fault == ConfigFault::kLongLabel) return int32_t(semicolon - p);
    const char* command = semicolon + 1;
    while (IsBlank(*command)) ++command;
    return int32_t(std::strlen(command));
}

bool TooLong(ConfigFault fault) {
    return fault == ConfigFault::kLongKey || fault == ConfigFault::kLongLabel ||
           fault == ConfigFault::kLongCommand || fault == ConfigFault::kLongText;
}

// The reason's text for a fault, in the message language, with the key or the limit it names
// and the system's words for an error number; in Shift-JIS, as the file's key is.
std::string Reason(const LoadFailure& failure) {
    char reason[400];
    const ConfigFault fault = failure.fault;
    if (NoFileChosen(failure)) return ProgramText(kTextReasonNoFileChosen);
    const char* text = ConfigFaultText(fault);
    if (fault == ConfigFault::kUnknownKey || fault == ConfigFault::kNoValue) {
        std::snprintf(reason, sizeof reason, "%s \"%s\"", text, failure.key);
    } else if (TooLong(fault)) {
        std::snprintf(reason, sizeof reason, text, int(failure.length),
                      PartLimit(fault, failure.key));
        if (fault == ConfigFault::kLongText) return std::string(reason) + " " + failure.key;
    } else if (failure.errorNumber != 0) {
        std::snprintf(reason, sizeof reason, "%s: %s", text,
                      Machine().ErrorText(failure.errorNumber));
    } else {
        std::snprintf(reason, sizeof reason, "%s", text);
    }
    return reason;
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

LineKind SplitLine(const char* line, char* key, const char** value, ConfigFault* fault) {
    if (line[0] == '#') return LineKind::kSkip;
    const char* p = line;
    while (IsBlank(*p)) ++p;
    if (*p == '\0') return LineKind::kSkip;
    int n = 0;
    for (; !IsBlank(*p); ++p) {
        if (n == kMaxKeyLength && *p != '\0') {
            Refuse(fault, ConfigFault::kLongKey);
            return LineKind::kError;
        }
        if (*p == '\0') break;
        key[n++] = *p;
    }
    key[n] = '\0';
    while (IsBlank(*p)) ++p;
    if (*p == '\0') {
        Refuse(fault, ConfigFault::kNoValue);
        return LineKind::kError;
    }
    *value = p;
    return LineKind::kEntry;
}

int ParseEntry(const FileKey& key, const char* value, char* label, char* command,
               ConfigFault* fault) {
    const char* semicolon = std::strchr(value, ';');
    if (semicolon == nullptr) return Refuse(fault, ConfigFault::kNoSemicolon);
    if (semicolon - value > key.limit) return Refuse(fault, ConfigFault::kLongLabel);
    const char* c = semicolon + 1;
    while (IsBlank(*c)) ++c;
    size_t commandLength = std::strlen(c);
    if (commandLength > key.commandLimit) return Refuse(fault, ConfigFault::kLongCommand);
    size_t labelLength = size_t(semicolon - value);
    std::memcpy(label, value, labelLength);
    label[labelLength] = '\0';
    std::memcpy(command, c, commandLength + 1);
    return 1;
}

int StoreEntry(ConfigArea* area, const char* name, const char* value, ConfigFault* fault) {
    const FileKey* key = FindFileKey(name);
    if (key == nullptr) return Refuse(fault, ConfigFault::kUnknownKey);
    switch (key->kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand: return StoreText(TextIn(*key, *area), key->limit, value, fault);
    case KeyKind::kEntry:
        return ParseEntry(*key, value, TextIn(*key, *area), CommandIn(*key, *area), fault);
    case KeyKind::kTime: {
        const int32_t t = ParseDecimal(value);
        TimeIn(*key, *area) = t > 1 ? t : 1;
        return 1;
    }
    case KeyKind::kSwitch:
        SwitchIn(*key, *area) = int16_t(uint16_t(uint32_t(ParseDecimal(value)) & 0xFFFF));
        return 1;
    case KeyKind::kColor: ColorIn(*key, *area) = ParseColor(value); return 1;
    }
    return Refuse(fault, ConfigFault::kUnknownKey);
}

int ReadLinePiece(int handle, char* line) {
    if (!Machine().ReadLine(handle, line, kLinePiece + 1)) return 0;
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[n - 1] = '\0';
    return 1;
}

int LoadConfiguration(const FileNames& names, ConfigArea* config, LoadedFile* file,
                      LoadFailure* failure) {
    char name[kLongNameSize];
    int whole = ConfigFileName(names, name, sizeof name);
    *failure = LoadFailure{};
    failure->noFileNamed = NoFileNamed(names);
    std::snprintf(failure->file, sizeof failure->file, "%s", name);
    // A name longer than any the system opens is refused like a file that cannot be opened,
    // rather than cut into the name of some other file.
    if (!whole || std::strlen(name) >= kFileNameSize)
        return FailNaming(failure, "Can't open ", name, ConfigFault::kLongName);
    const LoadResult read = ReadLoadedFile(file, name);
    if (read != LoadResult::kRead) failure->errorNumber = Machine().ErrorNumber();
    if (read == LoadResult::kCannotOpen)
        return FailNaming(failure, "Can't open ", name, ConfigFault::kCannotOpen);
    // A read error is no end of the file: what follows it was never seen, and nothing is taken.
    if (read == LoadResult::kCannotRead)
        return FailNaming(failure, "Can't read ", name, ConfigFault::kCannotRead);
    // The lines as the text reader sees them, from the bytes the save keeps.
    LinesFault fault;
    if (!StoreLines(LoadedBytes(*file), LoadedTextEnd(*file), config, &fault)) {
        std::snprintf(failure->key, sizeof failure->key, "%s", fault.key);
        failure->length = fault.length;
        return Fail(failure, Machine().FileTextToSystem(fault.text).c_str(), fault.fault,
                    fault.line);
    }
    RememberLoadedValues(file, *config);
    return 1;
}

int StoreLines(const char* bytes, size_t textEnd, ConfigArea* area, LinesFault* fault) {
    LinePiece piece;
    LineCount count;
    for (size_t at = 0; NextLinePiece(bytes, textEnd, &at, &piece);) {
        const int32_t lineNumber = CountLine(&count, piece);
        char key[kMaxKeyLength + 1];
        const char* value = nullptr;
        ConfigFault why = ConfigFault::kNone;
        LineKind kind = SplitLine(piece.text, key, &value, &why);
        if (kind == LineKind::kSkip) continue;
        if (kind == LineKind::kEntry && StoreEntry(area, key, value, &why)) continue;
        fault->fault = why;
        fault->line = lineNumber;
        // The key is whole unless it was the one too long; the reason names it.
        std::snprintf(fault->key, sizeof fault->key, "%s", why != ConfigFault::kLongKey ? key : "");
        fault->length = TooLong(why) ? PartLength(why, piece.text) : 0;
        std::memcpy(fault->text, piece.text, sizeof fault->text);
        return 0;
    }
    return 1;
}

const char* ConfigFaultText(ConfigFault fault) {
    switch (fault) {
    case ConfigFault::kNone: return "";
    case ConfigFault::kCannotOpen: return ProgramText(kTextReasonCannotOpen);
    case ConfigFault::kLongName: return ProgramText(kTextReasonLongName);
    case ConfigFault::kCannotRead: return ProgramText(kTextReasonCannotRead);
    case ConfigFault::kLongKey: return ProgramText(kTextReasonLongKey);
    case ConfigFault::kNoValue: return ProgramText(kTextReasonNoValue);
    case ConfigFault::kUnknownKey: return ProgramText(kTextReasonUnknownKey);
    case ConfigFault::kNoSemicolon: return ProgramText(kTextReasonNoSemicolon);
    case ConfigFault::kLongLabel: return ProgramText(kTextReasonLongLabel);
    case ConfigFault::kLongCommand: return ProgramText(kTextReasonLongCommand);
    case ConfigFault::kLongText: return ProgramText(kTextReasonLongText);
    }
    return "";
}

char* ConfigFailureLine(const LoadFailure& failure, char* out, size_t size) {
    if (size == 0) return out;
    out[0] = '\0';
    if (failure.fault == ConfigFault::kNone) return out;
    const std::string reason = Machine().FileTextToSystem(Reason(failure).c_str());
    if (failure.line > 0) {
        std::snprintf(out, size, "%s:%d: %s", failure.file, int(failure.line), reason.c_str());
    } else {
        std::snprintf(out, size, "%s: %s", failure.file, reason.c_str());
    }
    return out;
}

}  // namespace zq
