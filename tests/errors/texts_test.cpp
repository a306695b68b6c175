// The text table: Japanese texts keep the widths the layout counts on, both languages exist
// for every text, and the lookup follows the message language.
#include "errors/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "errors/language.h"

namespace zq {
namespace {

TEST(ProgramTexts, EveryJapaneseTextKeepsItsWidthAndHasAnEnglishOne) {
    for (int id = 0; id < kTextCount; ++id) {
        const TextId text = TextId(id);
        SCOPED_TRACE("text " + std::to_string(id) + ": " + ProgramTextIn(text, 0));
        EXPECT_EQ(int(std::strlen(ProgramTextIn(text, 1))), ProgramTextWidth(text));
        EXPECT_GT(std::strlen(ProgramTextIn(text, 0)), 0u);
    }
}

TEST(ProgramTexts, JapaneseComesOutAsTheShiftJisBytes) {
    // " F ファンクションキー " as the program has always drawn it.
    EXPECT_STREQ(ProgramTextIn(kTextMenuFunctionKeys, 1),
                 " F \x83t\x83@\x83\x93\x83N\x83V\x83\x87\x83\x93\x83L\x81[ ");
    // Kanji with a trail byte that is a backslash in ASCII.
    EXPECT_STREQ(ProgramTextIn(kTextMenuColors, 1),
                 " C \x95\\\x8e\xa6\x90" "F             ");
}

TEST(ProgramTexts, TheLookupFollowsTheMessageLanguage) {
    const int16_t saved = languageFlag;
    languageFlag = 0;
    EXPECT_STREQ(ProgramText(kTextMenuQuit), ProgramTextIn(kTextMenuQuit, 0));
    languageFlag = 1;
    EXPECT_STREQ(ProgramText(kTextMenuQuit), ProgramTextIn(kTextMenuQuit, 1));
    languageFlag = saved;
    EXPECT_STREQ(ProgramText(TextId(kTextCount)), "");
}

}  // namespace
}  // namespace zq
