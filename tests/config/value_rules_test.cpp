// The one value check of each key, by its row: each text's limit is what the reader takes
// back, the refusals are the values whose lines would not read back as written (and, coming in,
// control characters), and a field's box says why in the message language.
#include "config/value_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_reader.h"
#include "errors/error_state.h"
#include "errors/language.h"
#include "errors/texts.h"
#include "tests/support/records.h"

namespace zq {
namespace {

// Every text of every key, and every entry's command: the check takes what the reader takes at
// the row's limit, and refuses one byte more as the reader does.
TEST(ValueRules, EachRowsLimitIsTheLongestValueTheReaderTakes) {
    ConfigArea area;
    int texts = 0;
    for (const FileKey& key : kFileKeyTable) {
        if (key.kind == KeyKind::kTime || key.kind == KeyKind::kSwitch ||
            key.kind == KeyKind::kColor)
            continue;
        SCOPED_TRACE(key.name);
        ++texts;
        const bool entry = key.kind == KeyKind::kEntry;
        for (const bool command : {false, true}) {
            if (command && !entry) continue;
            const int limit = command ? key.commandLimit : key.limit;
            auto value = [&](size_t n) {
                const std::string text(n, 'v');
                if (!entry) return text;
                return command ? "label;" + text : text + ";cmd";
            };
            auto check = [&](size_t n) {
                const std::string text(n, 'v');
                return command ? CheckCommand(key, text) : CheckText(key, text);
            };
            EXPECT_EQ(StoreEntry(&area, key.name, value(size_t(limit)).c_str()), 1) << command;
            EXPECT_EQ(StoreEntry(&area, key.name, value(size_t(limit) + 1).c_str()), 0) << command;
            EXPECT_EQ(check(size_t(limit)).fault, ValueFault::kNone) << command;
            const ValueCheck over = check(size_t(limit) + 1);
            EXPECT_EQ(over.fault, ValueFault::kTooLong) << command;
            EXPECT_EQ(over.limit, limit) << command;
        }
    }
    EXPECT_EQ(texts, KeysOf(KeyKind::kProgramPath) + KeysOf(KeyKind::kEscCommand) +
                         KeysOf(KeyKind::kEntry));
}

TEST(ValueRules, WhatTheFileCouldNotHoldIsRefusedWithItsReason) {
    const FileKey& path = *FindFileKey("ZQFMAN");
    const FileKey& esc = *FindFileKey("\\[ESC]");
    const FileKey& entry = *FindFileKey("[F01]");
    struct Case {
        const FileKey& key;
        bool command;
        std::string text;
        ValueFault incoming, readBack;  // for a value coming in, and for the writer's look
    } cases[] = {
        {path, false, "", ValueFault::kNone, ValueFault::kNone},
        {path, false, "  \t ", ValueFault::kOnlyBlanks, ValueFault::kOnlyBlanks},
        {path, false, " zqfm", ValueFault::kNone, ValueFault::kNone},
        {path, false, "a\tb", ValueFault::kNone, ValueFault::kNone},
        {path, false, "a\x01" "b", ValueFault::kControl, ValueFault::kNone},
        {path, false, "a\x7f", ValueFault::kControl, ValueFault::kNone},
        {path, false, std::string(128, 'p'), ValueFault::kTooLong, ValueFault::kTooLong},
        {esc, false, " ", ValueFault::kOnlyBlanks, ValueFault::kOnlyBlanks},
        {esc, false, "menu;x", ValueFault::kNone, ValueFault::kNone},
        {entry, false, "a;b", ValueFault::kSemicolonInLabel, ValueFault::kSemicolonInLabel},
        {entry, false, ";", ValueFault::kSemicolonInLabel, ValueFault::kSemicolonInLabel},
        // The ';' first: the writer's look finds it behind a control character too.
        {entry, false, "\x1b;", ValueFault::kSemicolonInLabel, ValueFault::kSemicolonInLabel},
        {entry, false, "   ", ValueFault::kNone, ValueFault::kNone},
        {entry, false, "a\x1b", ValueFault::kControl, ValueFault::kNone},
        // A second byte is never 3Bh: a double-byte character holds no ';'.
        {entry, false, "\x83\x81\x83\x8b", ValueFault::kNone, ValueFault::kNone},
        {entry, true, "a;b", ValueFault::kNone, ValueFault::kNone},
        {entry, true, "  ", ValueFault::kNone, ValueFault::kNone},
        {entry, true, "a\nb", ValueFault::kControl, ValueFault::kNone},
        {entry, true, std::string(80, 'c'), ValueFault::kTooLong, ValueFault::kTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.name) + (c.command ? " command" : "") + " [" + c.text + "]");
        for (const Rules rules : {Rules::kIncoming, Rules::kReadBack}) {
            const ValueCheck check = c.command ? CheckCommand(c.key, c.text, rules)
                                               : CheckText(c.key, c.text, rules);
            EXPECT_EQ(check.fault, rules == Rules::kIncoming ? c.incoming : c.readBack);
        }
    }
    const FileKey& time = *FindFileKey("ZQSHUTTIME");
    EXPECT_EQ(CheckText(time, "  ").fault, ValueFault::kNone) << "a number is no text";
}

TEST(ValueRules, AFieldsBoxSaysWhyInTheMessageLanguage) {
    ErrorState errors;  // the test's own language
    ShareErrorState(&errors);
    const struct {
        ValueFault fault;
        TextId text;
    } cases[] = {
        {ValueFault::kTooLong, kTextRefuseTooLong},
        {ValueFault::kOnlyBlanks, kTextRefuseBlanks},
        {ValueFault::kSemicolonInLabel, kTextRefuseSemicolon},
        {ValueFault::kControl, kTextRefuseControl},
    };
    for (int16_t japanese : {0, 1}) {
        SetLanguage(japanese);
        for (const auto& c : cases)
            EXPECT_STREQ(FieldFaultText(c.fault), ProgramTextIn(c.text, japanese)) << japanese;
        EXPECT_EQ(FieldFaultText(ValueFault::kNone), nullptr);
    }
    ShareErrorState(&Program().errors);
}

}  // namespace
}  // namespace zq
