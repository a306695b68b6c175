// The value rules' refusals: the texts that would not read back as they were written.
#include "config/value_rules.h"

#include <cstring>

#include "config/file_key_table.h"
#include "errors/texts.h"

namespace zq {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool OnlyBlanks(const char* text) {
    if (*text == '\0') return false;
    while (IsBlank(*text)) ++text;
    return *text == '\0';
}

// The kind's refusals, with a text longer than `limit` bytes among them.
const char* Problem(ValueKind kind, size_t limit, const char* text) {
    if (std::strlen(text) > limit) return ProgramText(kTextRefuseTooLong);
    switch (kind) {
    case ValueKind::kProgramPath:
    case ValueKind::kEscCommand:
        if (OnlyBlanks(text)) return ProgramText(kTextRefuseBlanks);
        break;
    case ValueKind::kLabel:
        if (std::strchr(text, ';') != nullptr) return ProgramText(kTextRefuseSemicolon);
        break;
    case ValueKind::kTime:
    case ValueKind::kCommand:
        break;
    }
    return nullptr;
}

}  // namespace

const char* ValueProblem(ValueKind kind, const char* text) {
    return Problem(kind, ValueLimit(kind), text);
}

const char* ValueProblem(const FileKey& key, const char* text) {
    switch (key.kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand:
    case KeyKind::kEntry: return Problem(TextRule(key.kind), key.limit, text);
    case KeyKind::kTime:
    case KeyKind::kSwitch:
    case KeyKind::kColor: break;
    }
    return nullptr;
}

const char* CheckProgramPath(const char* text) {
    return ValueProblem(ValueKind::kProgramPath, text);
}
const char* CheckEscCommand(const char* text) { return ValueProblem(ValueKind::kEscCommand, text); }
const char* CheckLabel(const char* text) { return ValueProblem(ValueKind::kLabel, text); }

}  // namespace zq
