// The value rules: each kind's limit is what the reader takes back, and the refusals are the
// values whose lines would not read back as written.
#include "config/value_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_reader.h"
#include "errors/language.h"
#include "errors/texts.h"
#include "tests/support/records.h"

namespace zq {
namespace {

TEST(ValueRules, EachLimitIsTheLongestValueTheReaderTakes) {
    // The reader's StoreEntry as the file gives it a line's value.
    struct { ValueKind kind; const char* key; bool entry; uint16_t limit; } cases[] = {
        {ValueKind::kProgramPath, "ZQFMAN", false, 127},
        {ValueKind::kEscCommand, "\\[ESC]", false, 20},
        {ValueKind::kLabel, "[F01]", true, 20},
        {ValueKind::kCommand, "m_menu[0]", true, 79},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ValueLimit(c.kind), c.limit);
        auto value = [&](size_t n) {
            const std::string text(n, 'v');
            if (!c.entry) return text;
            return c.kind == ValueKind::kLabel ? text + ";cmd" : "label;" + text;
        };
        EXPECT_EQ(StoreEntry(&Config(), c.key, value(c.limit).c_str()), 1);
        EXPECT_EQ(StoreEntry(&Config(), c.key, value(c.limit + 1u).c_str()), 0);
    }
    EXPECT_EQ(ValueLimit(ValueKind::kTime), 20);
    Config() = ConfigArea{};
}

TEST(ValueRules, WhatTheFileCouldNotHoldIsRefusedWithItsReason) {
    const int16_t saved = languageFlag;
    languageFlag = 0;
    struct { ValueKind kind; std::string text; const char* reason; } cases[] = {
        {ValueKind::kProgramPath, "", nullptr},
        {ValueKind::kProgramPath, "  \t ", ProgramText(kTextRefuseBlanks)},
        {ValueKind::kProgramPath, " zqfm", nullptr},
        {ValueKind::kProgramPath, std::string(128, 'p'), ProgramText(kTextRefuseTooLong)},
        {ValueKind::kEscCommand, " ", ProgramText(kTextRefuseBlanks)},
        {ValueKind::kEscCommand, "menu;x", nullptr},
        {ValueKind::kLabel, "a;b", ProgramText(kTextRefuseSemicolon)},
        {ValueKind::kLabel, ";", ProgramText(kTextRefuseSemicolon)},
        {ValueKind::kLabel, "   ", nullptr},
        // A second byte is never 3Bh: a double-byte character holds no ';'.
        {ValueKind::kLabel, "\x83\x81\x83\x8b", nullptr},
        {ValueKind::kCommand, "a;b", nullptr},
        {ValueKind::kCommand, std::string(80, 'c'), ProgramText(kTextRefuseTooLong)},
        {ValueKind::kTime, "  ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(int(c.kind)) + " [" + c.text + "]");
        const char* reason = ValueProblem(c.kind, c.text.c_str());
        if (c.reason == nullptr) EXPECT_EQ(reason, nullptr) << reason;
        else EXPECT_STREQ(reason, c.reason);
    }
    EXPECT_STREQ(CheckProgramPath(" "), ProgramText(kTextRefuseBlanks));
    EXPECT_STREQ(CheckEscCommand(" "), ProgramText(kTextRefuseBlanks));
    EXPECT_STREQ(CheckLabel("x;"), ProgramText(kTextRefuseSemicolon));
    languageFlag = 1;
    EXPECT_STREQ(CheckLabel("x;"), ProgramTextIn(kTextRefuseSemicolon, 1)) << "in Japanese";
    languageFlag = saved;
}

}  // namespace
}  // namespace zq
