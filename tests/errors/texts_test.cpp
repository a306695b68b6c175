// The text table: both languages exist for every text with the same conversions, English texts
// keep the widths the layout counts on, the Japanese are the Shift-JIS bytes, and the lookup
// follows the message language.
#include "errors/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/program_state.h"
#include "errors/error_state.h"
#include "errors/language.h"

namespace zq {
namespace {

// The conversions of a text used as a format, in order ("%d" as "d"); "%%" is none.
std::string Conversions(const char* text) {
    std::string found;
    for (const char* p = std::strchr(text, '%'); p != nullptr; p = std::strchr(p + 2, '%')) {
        if (p[1] == '\0') return found + "?";
        if (p[1] != '%') found += p[1];
    }
    return found;
}

// A translation can lose a text or a conversion the caller passes (the size notice is printed
// with two ints); the build checks widths and characters, not these.
TEST(ProgramTexts, EveryTextHasBothLanguagesAndTheSameConversions) {
    for (int id = 0; id < kTextCount; ++id) {
        const TextId text = TextId(id);
        const char* english = ProgramTextIn(text, 0);
        const char* japanese = ProgramTextIn(text, 1);
        SCOPED_TRACE("text " + std::to_string(id) + ": " + english);
        EXPECT_GT(std::strlen(english), 0u);
        EXPECT_GT(std::strlen(japanese), 0u);
        EXPECT_EQ(Conversions(japanese), Conversions(english));
        EXPECT_EQ(Conversions(english).find_first_not_of('d'), std::string::npos)
            << "callers pass ints only";
    }
    EXPECT_EQ(Conversions(ProgramTextIn(kTextSizeNotice, 0)), "dd");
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

// Any flag but 0 is Japanese, and a number outside the table is an empty text of no width.
TEST(ProgramTexts, TheLookupFollowsTheMessageLanguage) {
    ErrorState errors;  // the test's own language
    ShareErrorState(&errors);
    struct { int16_t flag; const char* quit; } cases[] = {
        {0, " Q Quit               "},
        {1, " Q \x8fI\x97\xb9               "},
        {2, " Q \x8fI\x97\xb9               "},
        {-1, " Q \x8fI\x97\xb9               "},
    };
    for (const auto& c : cases) {
        SetLanguage(c.flag);
        EXPECT_STREQ(ProgramText(kTextMenuQuit), c.quit) << c.flag;
        EXPECT_STREQ(ProgramText(TextId(kTextCount)), "") << c.flag;
        EXPECT_STREQ(ProgramText(TextId(-1)), "") << c.flag;
    }
    ShareErrorState(&Program().errors);
    EXPECT_EQ(ProgramTextWidth(TextId(kTextCount)), 0);
    EXPECT_EQ(ProgramTextWidth(TextId(-1)), 0);
}

}  // namespace
}  // namespace zq
