// Values and file names between the program's characters and each codeset the locale may have:
// what converts, both ways, what is refused rather than changed, and where names ask more.
#include "platform/terminal/locale_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/shift_jis.h"

namespace zq::term {
namespace {

LocaleCharacters Locale(Codeset codeset) {
    LocaleCharacters l;
    l.codeset = codeset;
    return l;
}

TypedCharacters Typed(Codeset codeset) {
    TypedCharacters t;
    t.codeset = codeset;
    return t;
}

// ISO-8859-1 as ReadLocaleCharacters fills it: each byte from A0h is its own code point.
LocaleCharacters Latin1() {
    LocaleCharacters l = Locale(Codeset::kEightBit);
    for (uint32_t b = 0xA0; b <= 0xFF; ++b) l.upper[b - 0x80] = b;
    return l;
}

// Latin-1 keys on a plain display, reduced to one letter: é (E9h) is the IBM PC byte 82h.
TypedCharacters Latin1Keys() {
    TypedCharacters t = Typed(Codeset::kEightBit);
    t.eightBit[0xE9 - 0x80] = 0x82;
    return t;
}

// "日本 ｱ" in each form.
const std::string kSjis = "\x93\xfa\x96{ \xb1";
const std::string kUtf8 = "\xe6\x97\xa5\xe6\x9c\xac \xef\xbd\xb1";
const std::string kEuc = "\xc6\xfc\xcb\xdc \x8e\xb1";

// Outside an 8-bit codeset a value and a name are the same text.
TEST(LocaleText, ConvertsBothWaysInEveryCodesetAsValueAndAsName) {
    struct { const char* what; Codeset codeset; std::string program, text; } cases[] = {
        {"ASCII everywhere", Codeset::kAscii, "C:\\ZQ\\a~b\t;", "C:\\ZQ\\a~b\t;"},
        {"ASCII in UTF-8", Codeset::kUtf8, "dir/zq.cfg", "dir/zq.cfg"},
        {"UTF-8", Codeset::kUtf8, kSjis, kUtf8},
        {"EUC-JP", Codeset::kEucJp, kSjis, kEuc},
        {"Shift-JIS", Codeset::kShiftJis, kSjis, kSjis},
        {"nothing", Codeset::kUtf8, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        EXPECT_TRUE(ShiftJisToLocale(c.program, Locale(c.codeset), &out));
        EXPECT_EQ(out, c.text);
        EXPECT_TRUE(LocaleToShiftJis(c.text, Locale(c.codeset), &out));
        EXPECT_EQ(out, c.program);
        EXPECT_TRUE(NameToLocale(c.program, Typed(c.codeset), &out));
        EXPECT_EQ(out, c.text);
        EXPECT_TRUE(NameFromLocale(c.text, Typed(c.codeset), &out));
        EXPECT_EQ(out, c.program);
    }
}

// A value's byte is the Shift-JIS of its code point (the degree sign is the pair 81h 8Bh); a
// name's is the display's byte the keys give for it.
TEST(LocaleText, AnEightBitCodesetGoesByWhatItsBytesStandFor) {
    std::string out;
    EXPECT_TRUE(ShiftJisToLocale("\x81\x8b" "C", Latin1(), &out));
    EXPECT_EQ(out, "\xb0" "C");
    EXPECT_TRUE(LocaleToShiftJis("\xb0" "C", Latin1(), &out));
    EXPECT_EQ(out, "\x81\x8b" "C");
    EXPECT_TRUE(NameToLocale("caf\x82", Latin1Keys(), &out));
    EXPECT_EQ(out, "caf\xe9");
    EXPECT_TRUE(NameFromLocale("caf\xe9", Latin1Keys(), &out));
    EXPECT_EQ(out, "caf\x82");
}

// The program's text the locale has no form for, as a value and as a name.
TEST(LocaleText, ProgramTextWithoutAFormInTheLocaleIsRefused) {
    const Codeset utf8 = Codeset::kUtf8, euc = Codeset::kEucJp;
    struct { const char* what; Codeset codeset; std::string program; } cases[] = {
        {"a lead byte at the end", utf8, "ab\x93"},
        {"a lead byte without a trail", utf8, "\x93 "},
        {"bytes no character starts with", utf8, "\x80"},
        {"A0h", utf8, "\xa0"},
        {"FDh", utf8, "\xfd"},
        {"an empty row of code page 932", utf8, "\x85\x40"},
        {"Japanese in ASCII", Codeset::kAscii, kSjis},
        {"row 13 (circled one) in EUC-JP", euc, "\x87\x40"},
        {"an extension kanji in EUC-JP", euc, "\xed\x40"},
        {"a bad pair in Shift-JIS", Codeset::kShiftJis, "\x93\x20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "untouched";
        EXPECT_FALSE(ShiftJisToLocale(c.program, Locale(c.codeset), &out));
        EXPECT_FALSE(NameToLocale(c.program, Typed(c.codeset), &out));
        EXPECT_EQ(out, "untouched");
    }
    std::string out = "untouched";
    EXPECT_FALSE(ShiftJisToLocale(kSjis, Latin1(), &out)) << "Japanese in Latin-1";
    EXPECT_FALSE(NameToLocale("\x83", Latin1Keys(), &out)) << "a byte the keys' map lacks";
    EXPECT_EQ(out, "untouched");
}

// For a message line nothing is refused: what does not convert, and every control byte, shows
// as stand-ins, a whole character's bytes together, and the rest converts around it.
TEST(LocaleText, ShownTextConvertsWhatItCanAndStandsInForTheRest) {
    const Codeset utf8 = Codeset::kUtf8, euc = Codeset::kEucJp;
    struct { const char* what; Codeset codeset; std::string sjis, shown; } cases[] = {
        {"Japanese in UTF-8", utf8, "[F01] \x83R\x83s\x81[", "[F01] コピー"},
        {"control bytes", utf8, "a\x1b[2J\x07\tb", "a\\x1b[2J\\x07\tb"},
        {"a lead byte at the end", utf8, "\x83R\x93", "コ\\x93"},
        {"a lead byte before a blank", utf8, "\x93 x", "\\x93 x"},
        {"an empty row of code page 932: no character starts", utf8, "\x85\x40=", "\\x85@="},
        {"row 13 in EUC-JP, around it what converts", euc, "\x83R\x87\x40\x83R",
         "\xa5\xb3\\x87\\x40\xa5\xb3"},
        {"Japanese in ASCII", Codeset::kAscii, "\x83R;x", "\\x83\\x52;x"},
        {"Shift-JIS as it is", Codeset::kShiftJis, "\x83R\x1b", "\x83R\\x1b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShiftJisShown(c.sjis, Locale(c.codeset)), c.shown);
    }
    EXPECT_EQ(ShiftJisShown("\x81\x8b \x83R", Latin1()), "\xb0 \\x83\\x52") << "Latin-1";
}

// The locale's text that is malformed or that Shift-JIS cannot hold, as a value and as a name.
TEST(LocaleText, LocaleTextWithoutAFormInShiftJisIsRefused) {
    const Codeset utf8 = Codeset::kUtf8, euc = Codeset::kEucJp;
    struct { const char* what; Codeset codeset; std::string text; } cases[] = {
        {"a cut-off UTF-8 character", utf8, "\xe6\x97"},
        {"Latin-1 bytes taken for UTF-8", utf8, "caf\xe9.cfg"},
        {"an overlong form", utf8, "\xc0\xaf"},
        {"a surrogate", utf8, "\xed\xa0\x80"},
        {"a character Shift-JIS lacks", utf8, "caf\xc3\xa9"},
        {"the yen sign, which is no backslash", utf8, "\xc2\xa5"},
        {"an emoji", utf8, "\xf0\x9f\x98\x80"},
        {"JIS X 0212 in EUC-JP", euc, "\x8f\xb0\xa1"},
        {"a half pair in EUC-JP", euc, "\xc6"},
        {"8Eh without katakana", euc, "\x8e\xa0"},
        {"a byte above 7Fh in ASCII", Codeset::kAscii, "\xe9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "untouched";
        EXPECT_FALSE(LocaleToShiftJis(c.text, Locale(c.codeset), &out));
        EXPECT_FALSE(NameFromLocale(c.text, Typed(c.codeset), &out));
        EXPECT_EQ(out, "untouched");
    }
    std::string out = "untouched";
    EXPECT_FALSE(LocaleToShiftJis("\xe9", Latin1(), &out)) << "a Latin-1 letter Shift-JIS lacks";
    EXPECT_FALSE(NameFromLocale("\xff", Latin1Keys(), &out)) << "a byte the keys' map lacks";
    // On a Japanese display the keys give 5Ch for the yen sign, which the screen shows as one;
    // a name with it would be saved with a backslash.
    EXPECT_FALSE(NameFromLocale("\xa5", TypedCharactersFor(Latin1(), GlyphKind::kDosV), &out));
    EXPECT_EQ(out, "untouched");
}

// Characters Shift-JIS holds at their JIS position but reads back as others: a value takes the
// pair, the same character to the filer; a name does not, since it would come back as another
// name and the file saved under it would be another file.
TEST(LocaleText, ACharacterThatReadsBackAsAnotherIsAValueButNoName) {
    struct { const char* what; std::string text, pair; } cases[] = {
        {"U+301C wave dash, which reads back as U+FF5E", "\xe3\x80\x9c", "\x81\x60"},
        {"U+2212 minus sign, which reads back as U+FF0D", "\xe2\x88\x92", "\x81\x7c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "untouched";
        EXPECT_FALSE(NameFromLocale(c.text, Typed(Codeset::kUtf8), &out));
        EXPECT_EQ(out, "untouched");
        EXPECT_TRUE(LocaleToShiftJis(c.text, Locale(Codeset::kUtf8), &out));
        EXPECT_EQ(out, c.pair);
    }
}

// Every JIS X 0208 character goes to EUC-JP and comes back as the same pair, value and name.
TEST(LocaleText, EveryJisPairRoundTripsThroughEucJp) {
    const LocaleCharacters euc = Locale(Codeset::kEucJp);
    int pairs = 0;
    for (int row = 1; row <= 94; ++row) {
        if (!IsJisX0208Row(row)) continue;
        for (int cell = 1; cell <= 94; ++cell) {
            uint8_t pair[2];
            SjisOfJis({row, cell}, pair);
            if (DecodeSjisPair(pair[0], pair[1]) == 0) continue;
            const std::string sjis(reinterpret_cast<const char*>(pair), 2);
            std::string text, back, name;
            ASSERT_TRUE(ShiftJisToLocale(sjis, euc, &text)) << row << "-" << cell;
            ASSERT_TRUE(LocaleToShiftJis(text, euc, &back)) << row << "-" << cell;
            EXPECT_EQ(back, sjis) << row << "-" << cell;
            ASSERT_TRUE(NameFromLocale(text, Typed(Codeset::kEucJp), &name)) << row << "-" << cell;
            EXPECT_EQ(name, sjis) << row << "-" << cell;
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 6000);
}

}  // namespace
}  // namespace zq::term
