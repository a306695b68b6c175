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

// Where the Japanese layout fixes a size, the English keeps it: exactly the Japanese width, or
// within the room the window has. Each group is a run of rows of the table.
TEST(ProgramTexts, EnglishKeepsTheLayoutsWidths) {
    struct Group {
        const char* what;
        TextId first, last;
        int most;  // 0: exactly the Japanese width; else at most this many bytes
    } groups[] = {
        {"main menu items", kTextMenuFunctionKeys, kTextMenuQuit, 0},
        {"option labels", kTextOptionLabelFiler, kTextOptionLabelOnExit, 0},
        {"choice titles", kTextChoiceTitleDirectoryCase, kTextChoiceTitleOnExit, 10},
        {"choice items", kTextChoiceUpper, kTextChoiceNoConfirm, 0},
        {"the time's prompt", kTextPromptTime, kTextPromptTime, 0},
        {"the save prompt", kTextPromptSave, kTextPromptSave, 0},
        {"macro lines", kTextMacroHeading, kTextMacroQuestion, 0},
        {"colour names before slot 2", kTextColorFunctionKeys, kTextColorGuideLine, 20},
        {"slot 2's name", kTextColorChdirGuideLine, kTextColorChdirGuideLine, 0},
        {"colour names after slot 2", kTextColorMessage, kTextColorSourceCursor, 20},
        {"the picker's help", kTextPickerHelp, kTextPickerHelp, 0},
        {"preview guide lines", kTextPreviewFunctionKeys, kTextPreviewChdirGuideLine, 40},
        {"preview message", kTextPreviewMessage, kTextPreviewMessage, 10},
        {"preview main footer", kTextPreviewMainFooter, kTextPreviewMainFooter, 14},
        {"preview source", kTextPreviewSource, kTextPreviewSource, 3},
        {"preview directories", kTextPreviewNormalDirectory, kTextPreviewCurrentDirectory, 7},
        {"preview pull-down box", kTextPreviewPullBox, kTextPreviewPullBox, 8},
        {"preview pull-down back", kTextPreviewPullBoxBack, kTextPreviewPullBoxBack, 12},
        {"preview error box and files", kTextPreviewErrorBoxFrame, kTextPreviewSubdirectory, 16},
    };
    for (const Group& g : groups) {
        ASSERT_LE(g.first, g.last) << g.what;
        for (int id = g.first; id <= g.last; ++id) {
            const TextId text = TextId(id);
            const int english = int(std::strlen(ProgramTextIn(text, 0)));
            SCOPED_TRACE(std::string(g.what) + ": \"" + ProgramTextIn(text, 0) + "\"");
            if (g.most == 0) {
                EXPECT_EQ(english, ProgramTextWidth(text));
            } else {
                EXPECT_LE(english, g.most);
                EXPECT_LE(ProgramTextWidth(text), g.most) << "the Japanese as well";
            }
        }
    }
}

TEST(ProgramTexts, JapaneseComesOutAsTheShiftJisBytes) {
    // " F ファンクションキー " as the program has always drawn it.
    EXPECT_STREQ(ProgramTextIn(kTextMenuFunctionKeys, 1),
                 " F \x83t\x83@\x83\x93\x83N\x83V\x83\x87\x83\x93\x83L\x81[ ");
    // Kanji with a trail byte that is a backslash in ASCII.
    EXPECT_STREQ(ProgramTextIn(kTextMenuColors, 1),
                 " C \x95\\\x8e\xa6\x90" "F             ");
    // Half-width katakana are single bytes; a backslash stays the byte 5Ch.
    EXPECT_STREQ(ProgramTextIn(kTextChoiceTitleSmoothScroll, 1),
                 "\xbd\xd1\xb0\xbd\xde\xbd\xb8\xdb\xb0\xd9");
    EXPECT_EQ(std::string(ProgramTextIn(kTextMacroLowerD, 1)).substr(0, 31),
              "$d      :\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a(\x96\x96\x94\xf6\x82\xcc'\\'");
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
