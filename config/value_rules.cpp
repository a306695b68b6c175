// The value checks: a text by its row's rules, an entry's two parts, and the numbers' forms.
#include "config/value_rules.h"

#include "errors/texts.h"

namespace zq {

namespace {

constexpr int32_t kLongestTime = INT32_MAX;  // the reader keeps the time's 32 bits
constexpr int kLargestColor = 0xFFFF;        // a colour is a 16-bit word

ValueCheck Fault(ValueFault fault) { return ValueCheck{fault, 0}; }

bool OnlyBlanks(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!IsBlank(c)) return false;
    return true;
}

// A control byte never is part of a Shift-JIS pair (trail bytes start at 40h), so the bytes
// can be looked at one by one.
bool HasControl(std::string_view text) {
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F) return true;
    }
    return false;
}

// A text by the rules `refuses` (kRefuses... bits) and its limit.
ValueCheck CheckRuled(std::string_view text, uint8_t refuses, int limit, Rules rules) {
    if ((refuses & kRefusesSemicolon) && text.find(';') != std::string_view::npos)
        return Fault(ValueFault::kSemicolonInLabel);
    if ((refuses & kRefusesControl) && rules == Rules::kIncoming && HasControl(text))
        return Fault(ValueFault::kControl);
    if (text.size() > size_t(limit))
        return ValueCheck{ValueFault::kTooLong, limit, int(text.size())};
    if ((refuses & kRefusesOnlyBlanks) && OnlyBlanks(text)) return Fault(ValueFault::kOnlyBlanks);
    return {};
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

bool IsText(KeyKind kind) {
    return kind == KeyKind::kProgramPath || kind == KeyKind::kEscCommand ||
           kind == KeyKind::kEntry;
}

}  // namespace

ValueCheck CheckText(const FileKey& key, std::string_view text, Rules rules) {
    if (!IsText(key.kind)) return {};
    return CheckRuled(text, key.refuses, key.limit, rules);
}

ValueCheck CheckCommand(const FileKey& key, std::string_view command, Rules rules) {
    if (key.kind != KeyKind::kEntry) return {};
    return CheckRuled(command, kRefusesControl, key.commandLimit, rules);
}

ValueCheck SplitEntryValue(const FileKey& key, const std::string& value, std::string* label,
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
    ValueCheck check = CheckText(key, *label);
    if (check.fault == ValueFault::kNone) check = CheckCommand(key, *command);
    // The reader drops the blanks before a label as it drops those after the key: a label of
    // blanks reads back empty, and an entry without a label is no entry, its command lost.
    if (check.fault == ValueFault::kNone && !command->empty() &&
        label->find_first_not_of(" \t") == std::string::npos)
        return Fault(ValueFault::kNoLabel);
    return check;
}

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
    case KeyKind::kEscCommand: return CheckText(key, value);
    case KeyKind::kEntry: return SplitEntryValue(key, value, &label, &command);
    case KeyKind::kTime: return CheckTime(value, &time);
    case KeyKind::kSwitch: return CheckSwitch(value, &flag);
    case KeyKind::kColor: return CheckColor(value, &word);
    }
    return {};
}

const char* FieldFaultText(ValueFault fault) {
    switch (fault) {
    case ValueFault::kNone: return nullptr;
    case ValueFault::kTooLong: return ProgramText(kTextRefuseTooLong);
    case ValueFault::kOnlyBlanks: return ProgramText(kTextRefuseBlanks);
    case ValueFault::kSemicolonInLabel: return ProgramText(kTextRefuseSemicolon);
    case ValueFault::kControl: return ProgramText(kTextRefuseControl);
    // No text's check gives these: a field's text is never a whole entry or a number.
    case ValueFault::kNoSemicolon:
    case ValueFault::kNoLabel:
    case ValueFault::kNotTime:
    case ValueFault::kNotSwitch:
    case ValueFault::kNotColor: break;
    }
    return nullptr;
}

}  // namespace zq
