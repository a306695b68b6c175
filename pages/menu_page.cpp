// The user-menu page: its items (titles padded to 20 characters), and the title and command
// prompts opened under the chosen row.
#include "pages/menu_page.h"

#include "config/config_area.h"
#include "config/window_colors.h"
#include "console/draw.h"
#include "pages/page_items.h"

namespace zq {

namespace {

const char kTitle[] = "Menu";
constexpr size_t kItemWidth = 20;

void BuildMenuItems() {
    for (int i = 0; i < kMenuEntries; ++i) {
        JoinText(pageItemBuffers[i], kPageItemSize, "", configArea.menuTitle[i], SIZE_MAX,
                 kItemWidth);
    }
}

}  // namespace

void MenuPage() {
    do {
        BuildMenuItems();
    } while (PopupMenu(-1, -1, OnMenuEntryChosen, FRAME_DOUBLE, WindowColor(a_ca),
                       WindowColor(a_kp), WindowColor(a_bp), kTitle,
                       PageItemList(kMenuEntries)) != 0);
}

void OnMenuEntryChosen(MenuPick* pick) { EditEntryRow(pick, MenuEntry(pick->index), ""); }

}  // namespace zq
