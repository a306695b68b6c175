// The function-key page: its items (caption and label, 28 characters), and the label and command
// prompts opened under the chosen row.
#include "pages/function_key_page.h"

#include "config/config_area.h"
#include "pages/page_items.h"
#include "widgets/records.h"

namespace zq {

const char* const kFunctionKeyCaptions[20] = {
    " [F01] ", " [F02] ", " [F03] ", " [F04] ", " [F05] ",
    " [F06] ", " [F07] ", " [F08] ", " [F09] ", " [F10] ",
    "\\[F01] ", "\\[F02] ", "\\[F03] ", "\\[F04] ", "\\[F05] ",
    "\\[F06] ", "\\[F07] ", "\\[F08] ", "\\[F09] ", "\\[F10] ",
};

namespace {

const char kTitle[] = "Function Key";
constexpr size_t kItemWidth = 28;  // caption, 20-byte label, a blank

void BuildFunctionKeyItems() {
    for (int i = 0; i < kFunctionKeys; ++i) {
        JoinText(Pages().itemBuffers[i], kPageItemSize, kFunctionKeyCaptions[i],
                 EditedConfig().functionKeyLabel[i], SIZE_MAX, kItemWidth);
    }
}

}  // namespace

void FunctionKeyPage() {
    RunTextPage({kTitle, kFunctionKeys, BuildFunctionKeyItems, OnFunctionKeyChosen});
}

void OnFunctionKeyChosen(MenuPick* pick) {
    EditEntryRow(pick, EntryKeyNumber(false, pick->index), kFunctionKeyCaptions[pick->index],
                 kTextPromptLabel);
}

}  // namespace zq
