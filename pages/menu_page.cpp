// The user-menu page: its items (titles padded to 20 characters), and the title and command
// prompts opened under the chosen row.
#include "pages/menu_page.h"

#include "config/config_area.h"
#include "console/draw.h"
#include "pages/page_items.h"
#include "widgets/input_dialog.h"

namespace zq {

namespace {

const char kTitle[] = "Menu";
const char kTitlePrompt[] = "\x83^\x83" "C\x83g\x83\x8b";  // "title"
constexpr size_t kItemWidth = 20;
constexpr uint16_t kTitleField = 20;
constexpr uint16_t kCommandField = 76;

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
    } while (PopupMenu(-1, -1, OnMenuEntryChosen, FRAME_DOUBLE, configArea.colors[a_ca],
                       configArea.colors[a_kp], configArea.colors[a_bp], kTitle,
                       PageItemList(kMenuEntries)) != 0);
}

void OnMenuEntryChosen(MenuPick* pick) {
    const int i = pick->index;
    const int16_t x = pick->x, y = int16_t(pick->y + 1);
    EntryFields entry = MenuEntry(i);

    char title[kLabelSize];
    CopyField(title, sizeof title, entry.label);
    if (!TextPrompt(x, y, kTitleField, title, kTitlePrompt)) return;
    CopyField(entry.label, kLabelSize, title);
    RedrawPickedRow(pick, JoinText(pageItemBuffers[i], kPageItemSize, "", entry.label));

    char command[kCommandSize];
    CopyField(command, sizeof command, entry.command);
    if (CommandEntry(x, y, kCommandField, command, title))
        CopyField(entry.command, kCommandSize, command);
}

}  // namespace zq
