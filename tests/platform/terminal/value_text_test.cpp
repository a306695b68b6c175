// Values between Shift-JIS and each codeset the locale may have: what converts, both ways, and
// what is refused rather than changed.
#include "platform/terminal/value_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/shift_jis.h"

namespace zq::term {
namespace {

// Only the codeset is set; the other members stay as LocaleCharacters initialises them. An 8-bit
// locale also needs its upper table, which Latin1 fills.
LocaleCharacters Locale(Codeset codeset) {
    LocaleCharacters l;
    l.codeset = codeset;
    return l;
}

// ISO-8859-1 as ReadLocaleCharacters fills it: each byte from A0h is its own code point.
LocaleCharacters Latin1() {
    LocaleCharacters l = Locale(Codeset::kEightBit);
    // The table starts at byte 80h, so A0h lands at index 20h and FFh at 7Fh. The counter is wider
    // than a byte because a uint8_t could never pass FFh and end the loop.
    for (uint32_t b = 0xA0; b <= 0xFF; ++b) l.upper[b - 0x80] = b;
    return l;
}

// "日本 ｱ" and "°" in each form; 81h 8Bh is the degree sign in Shift-JIS.
const std::string kSjis = "\x93\xfa\x96{ \xb1";
const std::string kUtf8 = "\xe6\x97\xa5\xe6\x9c\xac \xef\xbd\xb1";
// EUC-JP adds A0h to row and cell: 93h FAh is row 38, cell 92, hence C6h FCh. Half-width katakana
// keeps its Shift-JIS byte, B1h, behind an 8Eh prefix.
const std::string kEuc = "\xc6\xfc\xcb\xdc \x8e\xb1";

TEST(ValueText, ConvertsBothWaysInEveryCodeset) {
    // Literals such as "\x81\x8b" "C" are split because a hex escape would otherwise take the C as
    // another digit.
    struct { const char* what; LocaleCharacters locale; std::string sjis, text; } cases[] = {
        {"ASCII everywhere", Locale(Codeset::kAscii), "C:\\ZQ\\a~b\t;", "C:\\ZQ\\a~b\t;"},
        {"UTF-8", Locale(Codeset::kUtf8), kSjis, kUtf8},
        {"EUC-JP", Locale(Codeset::kEucJp), kSjis, kEuc},
        {"Shift-JIS", Locale(Codeset::kShiftJis), kSjis, kSjis},
        {"an 8-bit codeset", Latin1(), "\x81\x8b" "C", "\xb0" "C"},
        {"nothing", Locale(Codeset::kUtf8), "", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(ShiftJisToLocale(c.sjis, c.locale, &out)) << c.what;
        EXPECT_EQ(out, c.text) << c.what;
        // out still holds the first result, so the next comparison also fails if the conversion
        // appends instead of replacing.
        EXPECT_TRUE(LocaleToShiftJis(c.text, c.locale, &out)) << c.what;
        EXPECT_EQ(out, c.sjis) << c.what;
    }
}

TEST(ValueText, WhatHasNoFormOnTheOtherSideIsRefused) {
    const LocaleCharacters utf8 = Locale(Codeset::kUtf8), euc = Locale(Codeset::kEucJp);
    // The Shift-JIS locale has a case too: equal codesets still get their pairs checked, and 20h
    // is below the lowest trail byte, 40h.
    struct { const char* what; LocaleCharacters locale; std::string sjis; } toLocale[] = {
        {"a lead byte at the end", utf8, "ab\x93"},
        {"a lead byte without a trail", utf8, "\x93 "},
        {"bytes no character starts with", utf8, "\x80"},
        {"A0h", utf8, "\xa0"},
        {"FDh", utf8, "\xfd"},
        {"Japanese in ASCII", Locale(Codeset::kAscii), kSjis},
        {"Japanese in Latin-1", Latin1(), kSjis},
        {"row 13 (circled one) in EUC-JP", euc, "\x87\x40"},
        {"a bad pair in Shift-JIS", Locale(Codeset::kShiftJis), "\x93\x20"},
    };
    for (const auto& c : toLocale) {
        std::string out;
        // Only the refusal is checked; what out holds afterwards is left open.
        EXPECT_FALSE(ShiftJisToLocale(c.sjis, c.locale, &out)) << c.what;
    }
    // C0h AFh would be a two-byte spelling of 2Fh, the slash, and EDh A0h 80h would decode to
    // D800h.
    struct { const char* what; LocaleCharacters locale; std::string text; } toSjis[] = {
        {"a cut-off UTF-8 character", utf8, "\xe6\x97"},
        {"an overlong form", utf8, "\xc0\xaf"},
        {"a surrogate", utf8, "\xed\xa0\x80"},
        {"a character Shift-JIS lacks", utf8, "caf\xc3\xa9"},
        {"the yen sign, which is no backslash", utf8, "\xc2\xa5"},
        {"an emoji", utf8, "\xf0\x9f\x98\x80"},
        {"JIS X 0212 in EUC-JP", euc, "\x8f\xb0\xa1"},
        {"a half pair in EUC-JP", euc, "\xc6"},
        {"8Eh without katakana", euc, "\x8e\xa0"},
        {"a byte above 7Fh in ASCII", Locale(Codeset::kAscii), "\xe9"},
        {"a Latin-1 letter Shift-JIS lacks", Latin1(), "\xe9"},
    };
    for (const auto& c : toSjis) {
        std::string out;
        EXPECT_FALSE(LocaleToShiftJis(c.text, c.locale, &out)) << c.what;
    }
}

// Every JIS X 0208 character goes to EUC-JP and comes back as the same pair.
TEST(ValueText, EveryJisPairRoundTripsThroughEucJp) {
    const LocaleCharacters euc = Locale(Codeset::kEucJp);
    int pairs = 0;
    for (int row = 1; row <= 94; ++row) {
        if (!IsJisX0208Row(row)) continue;
        for (int cell = 1; cell <= 94; ++cell) {
            uint8_t pair[2];
            SjisOfJis({row, cell}, pair);
            // Cells without a character decode to 0 and are skipped.
            if (DecodeSjisPair(pair[0], pair[1]) == 0) continue;
            // The length is given because pair has no terminating zero.
            const std::string sjis(reinterpret_cast<const char*>(pair), 2);
            std::string text, back;
            ASSERT_TRUE(ShiftJisToLocale(sjis, euc, &text)) << row << "-" << cell;
            ASSERT_TRUE(LocaleToShiftJis(text, euc, &back)) << row << "-" << cell;
            EXPECT_EQ(back, sjis) << row << "-" << cell;
            ++pairs;
        }
    }
    // Guards against the two skips leaving little to test; JIS X 0208 has 6879 characters.
    EXPECT_GT(pairs, 6000);
}

}  // namespace
}  // namespace zq::term
