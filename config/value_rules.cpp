// The value rules' refusals: the texts that would not read back as they were written.
#include "config/value_rules.h"

#include <cstring>

#include "errors/texts.h"

namespace zq {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool OnlyBlanks(const char* text) {
    // An empty text has to leave here: the loop below would stop on its NUL at once and report it
    // as blanks only, so ValueProblem would refuse it.
    if (*text == '\0') return false;
    while (IsBlank(*text)) ++text;
    return *text == '\0';
}

}  // namespace

const char* ValueProblem(ValueKind kind, const char* text) {
    // The length is counted in bytes, and a text exactly at the limit passes: a command of 79
    // bytes is accepted, one of 80 refused. It is tested first, so a text with two faults gets the
    // length message.
    if (std::strlen(text) > ValueLimit(kind)) return ProgramText(kTextRefuseTooLong);
    switch (kind) {
    case ValueKind::kProgramPath:
    case ValueKind::kEscCommand:
        if (OnlyBlanks(text)) return ProgramText(kTextRefuseBlanks);
        break;
    case ValueKind::kLabel:
        if (std::strchr(text, ';') != nullptr) return ProgramText(kTextRefuseSemicolon);
        break;
    // For these two kinds the length is the only rule.
    case ValueKind::kTime:
    case ValueKind::kCommand:
        break;
    }
    return nullptr;
}

const char* CheckProgramPath(const char* text) {
    return ValueProblem(ValueKind::kProgramPath, text);
}
const char* CheckEscCommand(const char* text) { return ValueProblem(ValueKind::kEscCommand, text); }
const char* CheckLabel(const char* text) { return ValueProblem(ValueKind::kLabel, text); }

}  // namespace zq
