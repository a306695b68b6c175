// The text pages' item list, the loop that runs a text page, the helpers the pages build and
// redraw their rows with, and the label-and-command editing under a picked row.
#include "pages/page_items.h"

#include <cstring>

#include "config/config_area.h"
#include "config/file_key_table.h"
#include "config/value_rules.h"
#include "console/draw.h"
#include "errors/texts.h"
#include "widgets/input_dialog.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

const char* const* PageItemList(int count) {
    PageState& p = Pages();
    if (count > kPageItems) count = kPageItems;
    for (int i = 0; i < count; ++i) p.itemList[i] = p.itemBuffers[i];
    // The list has one slot more than there are buffers, so a count cut to 20 puts the null in the
    // last slot, index 20.
    p.itemList[count] = nullptr;
    return p.itemList;
}

void RunTextPage(const TextPage& page) {
    do {
        // The buffers are shared by the text pages, so they are filled afresh before every
        // opening; PageItemList only points at them and fills nothing.
        page.buildItems();
    } while (PopupMenu(-1, -1, page.onChosen, FRAME_DOUBLE, WindowColor(a_ca), WindowColor(a_kp),
                       WindowColor(a_bp), page.title, PageItemList(page.rows)) != 0);
}

char* JoinText(char* out, size_t size, const char* head, const char* tail, size_t tailLimit,
               size_t padTo) {
    if (size == 0) return out;
    size_t n = 0;
    // Testing n + 1 rather than n keeps one byte for the NUL: with a size of 81, copying stops at
    // n = 80.
    for (const char* h = head; *h != '\0' && n + 1 < size; ++h) out[n++] = *h;
    for (size_t t = 0; tail[t] != '\0' && t < tailLimit && n + 1 < size; ++t) out[n++] = tail[t];
    while (n < padTo && n + 1 < size) out[n++] = ' ';
    out[n] = '\0';
    return out;
}

void CopyField(char* field, size_t size, const char* text) { JoinText(field, size, "", text); }

namespace {

constexpr uint16_t kLabelField = 20;
constexpr uint16_t kCommandField = 76;

// The corner of a dialog under the picked row, where the row is now.
int16_t UnderRowX(const MenuPick* pick) { return int16_t(pick->window->left + 1); }
int16_t UnderRowY(const MenuPick* pick) { return int16_t(PickedRow(pick) + 1); }

}  // namespace

int EntryKeyNumber(bool menu, int index) {
    for (int e = 0; e < kEntryKeys; ++e)
        if (kEntryKeyTable[size_t(e)].menu == menu && kEntryKeyTable[size_t(e)].index == index)
            return kFirstEntryKey + e;
    // No entry matched. This is one past the last valid key number, so it must not reach
    // EditEntryRow, which indexes the key tables with it.
    return kFileKeyCount;
}

void EditEntryRow(MenuPick* pick, int keyNumber, const char* caption, TextId word) {
    const FileKey& key = kFileKeyTable[size_t(keyNumber)];
    char* entryLabel = TextIn(key, EditedConfig());
    char* entryCommand = CommandIn(key, EditedConfig());
    char prompt[kPageItemSize];
    char label[kLabelSize];
    // The prompt edits a copy, so that ESC leaves the configuration's label as it was.
    CopyField(label, sizeof label, entryLabel);
    JoinText(prompt, sizeof prompt, caption, ProgramText(word));
    if (!TextPrompt(UnderRowX(pick), UnderRowY(pick), kLabelField, key.limit, label, prompt,
                    kTextFieldChecks[size_t(keyNumber)]))
        return;
    // Stored before the command is asked for, so ESC at the second prompt still keeps the new
    // label.
    CopyField(entryLabel, kLabelSize, label);
    JoinText(Pages().itemBuffers[pick->index], kPageItemSize, caption, entryLabel);
    RedrawPick(pick);

    char command[kCommandSize];
    CopyField(command, sizeof command, entryCommand);
    // The prompt buffer is reused: caption " [F01] " and label "Copy" now give " [F01] Copy".
    if (CommandEntry(UnderRowX(pick), UnderRowY(pick), kCommandField, key.commandLimit, command,
                     JoinText(prompt, sizeof prompt, caption, label),
                     kCommandFieldChecks[size_t(keyNumber)]))
        CopyField(entryCommand, kCommandSize, command);
}

}  // namespace zq
