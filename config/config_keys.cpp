// The scripted view of the file key table: each key's value in its file form, and each kind's
// check, the texts held to their rows' limits.
#include "config/config_keys.h"

#include <cstdint>
#include <cstring>

#include "config/config_writer.h"
#include "config/value_rules.h"

namespace zq {

namespace {

// The limits are the fields' own, as the pages' fields keep to them.
constexpr int kProgramPathLimit = ValueLimit(ValueKind::kProgramPath);
constexpr int kEscCommandLimit = ValueLimit(ValueKind::kEscCommand);
constexpr int kLabelLimit = ValueLimit(ValueKind::kLabel);
constexpr int kCommandLimit = ValueLimit(ValueKind::kCommand);
constexpr int32_t kLongestTime = INT32_MAX;  // the reader keeps the time's 32 bits
constexpr int kLargestColor = 0xFFFF;        // a colour is a 16-bit word

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool OnlyBlanks(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!IsBlank(c)) return false;
    return true;
}

// A control byte never is part of a Shift-JIS pair (trail bytes start at 40h), so the bytes
// can be looked at one by one.
bool HasControl(const std::string& text) {
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F) return true;
    }
    return false;
}

ValueCheck Fault(ValueFault fault, int limit = 0) { return ValueCheck{fault, limit}; }

// The checks every text shares: no control character, no more than `limit` bytes.
ValueCheck CheckText(const std::string& text, int limit) {
    if (HasControl(text)) return Fault(ValueFault::kControl);
    if (text.size() > size_t(limit)) return Fault(ValueFault::kTooLong, limit);
    return {};
}

ValueCheck CheckLabelText(const std::string& label, int limit) {
    if (label.find(';') != std::string::npos) return Fault(ValueFault::kSemicolonInLabel);
    return CheckText(label, limit);
}

ValueCheck CheckCommandText(const std::string& text, int limit) {
    ValueCheck check = CheckText(text, limit);
    if (check.fault == ValueFault::kNone && OnlyBlanks(text)) return Fault(ValueFault::kOnlyBlanks);
    return check;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits only, at least one, up to `largest`; the number into `value`.
bool DecimalUpTo(const char* p, int32_t largest, int32_t* value) {
    if (*p == '\0') return false;
    int64_t n = 0;
    for (; *p != '\0'; ++p) {
        if (!IsDigit(*p)) return false;
        n = n * 10 + (*p - '0');
        if (n > largest) return false;
    }
    *value = int32_t(n);
    return true;
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An entry's value split at its first ';' into label and command, as the reader splits it;
// an empty value is an empty entry.
ValueCheck SplitEntry(const FileKey& key, const std::string& value, std::string* label,
                      std::string* command) {
    label->clear();
    command->clear();
    if (value.empty()) return {};
    const size_t semicolon = value.find(';');
    if (semicolon == std::string::npos) return Fault(ValueFault::kNoSemicolon);
    // The reader skips the blanks after the ';', so they are no part of the command.
    size_t start = semicolon + 1;
    while (start < value.size() && IsBlank(value[start])) ++start;
    *label = value.substr(0, semicolon);
    *command = value.substr(start);
    ValueCheck check = CheckLabelText(*label, key.limit);
    if (check.fault == ValueFault::kNone) check = CheckCommand(*command);
    // The reader drops the blanks before a label as it drops those after the key: a label of
    // blanks reads back empty, and an entry without a label is no entry, its command lost.
    if (check.fault == ValueFault::kNone && !command->empty() &&
        label->find_first_not_of(" \t") == std::string::npos)
        return Fault(ValueFault::kNoLabel);
    return check;
}

void Store(char* field, const std::string& text) {
    std::memcpy(field, text.c_str(), text.size() + 1);
}

int NumberOf(const FileKey& key) { return int(&key - kFileKeyTable.data()); }

}  // namespace

bool KeyIsWritten(const FileKey& key, const ConfigArea& area) {
    return !FileValue(key, area).empty();
}

std::string FileValue(const FileKey& key, const ConfigArea& area) {
    // The writer's own line for the key, after the key and its tab.
    char line[kKeyLineSize];
    const int length = FileKeyLine(NumberOf(key), area, line);
    if (length == 0) return "";
    return std::string(line + std::strlen(key.name) + 1, line + length);
}

std::string ShownValue(const FileKey& key, const ConfigArea& area) {
    std::string value = FileValue(key, area);
    if (key.kind == KeyKind::kEntry && !value.empty()) value.erase(value.find(";\t") + 1, 1);
    return value;
}

ValueCheck CheckProgramPath(const std::string& text) {
    return CheckCommandText(text, kProgramPathLimit);
}

ValueCheck CheckEscCommand(const std::string& text) {
    return CheckCommandText(text, kEscCommandLimit);
}

ValueCheck CheckLabel(const std::string& label) {
    return CheckLabelText(label, kLabelLimit);
}

ValueCheck CheckCommand(const std::string& command) { return CheckText(command, kCommandLimit); }

ValueCheck CheckTime(const std::string& text, int32_t* time) {
    const char* p = text.c_str();
    while (IsBlank(*p)) ++p;
    if (*p == '+') ++p;
    int32_t n = 0;
    if (!DecimalUpTo(p, kLongestTime, &n) || n < 1) return Fault(ValueFault::kNotTime);
    *time = n;
    return {};
}

ValueCheck CheckSwitch(const std::string& text, int16_t* value) {
    // The file keeps a switch's 16 bits, and the writer writes them as a signed decimal.
    const char* p = text.c_str();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int32_t n = 0;
    if (!DecimalUpTo(p, negative ? 32768 : 32767, &n)) return Fault(ValueFault::kNotSwitch);
    *value = int16_t(negative ? -n : n);
    return {};
}

ValueCheck CheckColor(const std::string& text, uint16_t* word) {
    if (!text.empty() && text[0] == '$') {
        const size_t digits = text.size() - 1;
        if (digits < 1 || digits > 2) return Fault(ValueFault::kNotColor);
        int value = 0;
        for (size_t i = 1; i < text.size(); ++i) {
            const int digit = HexValue(text[i]);
            if (digit < 0) return Fault(ValueFault::kNotColor);
            value = value * 16 + digit;
        }
        *word = uint16_t(value);
        return {};
    }
    int32_t value = 0;
    if (!DecimalUpTo(text.c_str(), kLargestColor, &value)) return Fault(ValueFault::kNotColor);
    *word = uint16_t(value);
    return {};
}

ValueCheck CheckKeyValue(const FileKey& key, const std::string& value) {
    std::string label, command;
    int32_t time;
    int16_t flag;
    uint16_t word;
    switch (key.kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand: return CheckCommandText(value, key.limit);
    case KeyKind::kEntry: return SplitEntry(key, value, &label, &command);
    case KeyKind::kTime: return CheckTime(value, &time);
    case KeyKind::kSwitch: return CheckSwitch(value, &flag);
    case KeyKind::kColor: return CheckColor(value, &word);
    }
    return {};
}

ValueCheck SetKeyValue(const FileKey& key, const std::string& value, ConfigArea* area) {
    const ValueCheck check = CheckKeyValue(key, value);
    if (check.fault != ValueFault::kNone) return check;
    std::string label, command;
    switch (key.kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand: Store(TextIn(key, *area), value); break;
    case KeyKind::kEntry:
        SplitEntry(key, value, &label, &command);
        // An entry without a label is empty already, and the file keeps its line as it is.
        if (value.empty() && TextIn(key, *area)[0] == '\0') break;
        Store(TextIn(key, *area), label);
        Store(CommandIn(key, *area), command);
        break;
    case KeyKind::kTime: CheckTime(value, &TimeIn(key, *area)); break;
    case KeyKind::kSwitch: CheckSwitch(value, &SwitchIn(key, *area)); break;
    case KeyKind::kColor: CheckColor(value, &ColorIn(key, *area)); break;
    }
    return check;
}

}  // namespace zq
