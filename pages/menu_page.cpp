// The user-menu page: its items (titles padded to 20 characters), and the title and command
// prompts opened under the chosen row.
#include "pages/menu_page.h"

#include "config/config_area.h"
#include "pages/page_items.h"
#include "widgets/records.h"

namespace zq {

namespace {

const char kTitle[] = "Menu";
constexpr size_t kItemWidth = 20;

void BuildMenuItems() {
    for (int i = 0; i < kMenuEntries; ++i) {
        JoinText(Pages().itemBuffers[i], kPageItemSize, "", EditedConfig().menuTitle[i], SIZE_MAX,
                 kItemWidth);
    }
}

}  // namespace

void MenuPage() { RunTextPage({kTitle, kMenuEntries, BuildMenuItems, OnMenuEntryChosen}); }

void OnMenuEntryChosen(MenuPick* pick) {
    EditEntryRow(pick, EntryKeyNumber(true, pick->index), "", kTextPromptTitle);
}

}  // namespace zq
