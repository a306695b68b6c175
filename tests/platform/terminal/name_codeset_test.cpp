// File names between the locale's codeset and the program's Shift-JIS, both ways, for every
// kind of codeset: what converts, what does not, and that a converted name comes back whole.
#include "platform/terminal/name_codeset.h"

#include <gtest/gtest.h>

#include <string>

namespace zq::term {
namespace {

TypedCharacters In(Codeset codeset) {
    TypedCharacters t;
    t.codeset = codeset;
    return t;
}

// Latin-1 on a plain display: é (E9h) is the IBM PC byte 82h.
TypedCharacters Latin1() {
    TypedCharacters t = In(Codeset::kEightBit);
    t.eightBit[0xE9 - 0x80] = 0x82;
    return t;
}

TEST(NameCodesetTest, NamesConvertBothWaysOrNotAtAll) {
    struct Case {
        const char* what;
        TypedCharacters typed;
        std::string system;   // the name as the locale has it
        bool converts;
        std::string program;  // its Shift-JIS form when it converts
    };
    const Case cases[] = {
        {"ASCII anywhere", In(Codeset::kUtf8), "dir/zq.cfg", true, "dir/zq.cfg"},
        {"UTF-8 kanji", In(Codeset::kUtf8), "\xe8\xa8\xad\xe5\xae\x9a.cfg", true,
         "\x90\xdd\x92\xe8.cfg"},
        {"UTF-8 half-width katakana", In(Codeset::kUtf8), "\xef\xbd\xb1", true, "\xb1"},
        {"UTF-8 Shift-JIS has no character for", In(Codeset::kUtf8), "\xf0\x9f\x98\x80", false, ""},
        {"malformed UTF-8 (Latin-1 bytes)", In(Codeset::kUtf8), "caf\xe9.cfg", false, ""},
        {"EUC-JP kanji", In(Codeset::kEucJp), "\xc0\xdf\xc4\xea", true, "\x90\xdd\x92\xe8"},
        {"EUC-JP katakana", In(Codeset::kEucJp), "\x8e\xb1", true, "\xb1"},
        {"EUC-JP JIS X 0212", In(Codeset::kEucJp), "\x8f\xb0\xa1", false, ""},
        {"Shift-JIS as it is", In(Codeset::kShiftJis), "\x90\xdd\x92\xe8", true,
         "\x90\xdd\x92\xe8"},
        {"an 8-bit codeset through its map", Latin1(), "caf\xe9", true, "caf\x82"},
        {"an 8-bit byte without a character", Latin1(), "\xff", false, ""},
        {"ASCII only in C", In(Codeset::kAscii), "caf\xe9", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string program = "untouched";
        EXPECT_EQ(NameFromLocale(c.system, c.typed, &program), c.converts);
        EXPECT_EQ(program, c.converts ? c.program : "untouched");
        if (!c.converts) continue;
        std::string back;
        ASSERT_TRUE(NameToLocale(program, c.typed, &back));
        EXPECT_EQ(back, c.system);
    }
}

// What the program holds and the locale cannot: a double-byte pair it has no character for, a
// lone lead byte, an IBM PC byte the 8-bit map does not reach.
TEST(NameCodesetTest, ProgramBytesWithoutACharacterInTheLocaleDoNotConvert) {
    struct Case {
        TypedCharacters typed;
        std::string program;
    } cases[] = {
        {In(Codeset::kUtf8), "\x81"},            // a lead byte and nothing after it
        {In(Codeset::kUtf8), "\x85\x40"},        // an empty row of code page 932
        {In(Codeset::kEucJp), "\xed\x40"},       // an extension kanji: not in JIS X 0208
        {Latin1(), "\x83"},
        {In(Codeset::kAscii), "\x82\xa0"},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_FALSE(NameToLocale(c.program, c.typed, &out)) << c.program;
        EXPECT_EQ(out, "untouched");
    }
}

// Two characters that share one Shift-JIS pair: the name would come back as the other one, so
// it does not convert, and is saved under its own bytes.
TEST(NameCodesetTest, ANameThatWouldComeBackOtherwiseDoesNotConvert) {
    // U+301C (wave dash) is written as the pair 8160h, which reads back as U+FF5E.
    std::string out = "untouched";
    EXPECT_FALSE(NameFromLocale("\xe3\x80\x9c", In(Codeset::kUtf8), &out));
    EXPECT_EQ(out, "untouched");
}

}  // namespace
}  // namespace zq::term
