// The function-key page: its items (caption and label, 28 characters), and the label and command
// prompts opened under the chosen row.
#include "pages/function_key_page.h"

#include "config/config_area.h"
#include "console/draw.h"
#include "pages/page_items.h"
#include "widgets/input_dialog.h"

namespace zq {

const char* const kFunctionKeyCaptions[20] = {
    " [F01] ", " [F02] ", " [F03] ", " [F04] ", " [F05] ",
    " [F06] ", " [F07] ", " [F08] ", " [F09] ", " [F10] ",
    "\\[F01] ", "\\[F02] ", "\\[F03] ", "\\[F04] ", "\\[F05] ",
    "\\[F06] ", "\\[F07] ", "\\[F08] ", "\\[F09] ", "\\[F10] ",
};

namespace {

const char kTitle[] = "Function Key";
const char kLabelWord[] = "\x83^\x83" "C\x83g\x83\x8b";  // "title"
constexpr size_t kItemWidth = 28;                        // caption, 20-byte label, a blank
constexpr uint16_t kLabelField = 20;
constexpr uint16_t kCommandField = 76;

void BuildFunctionKeyItems() {
    for (int i = 0; i < kFunctionKeys; ++i) {
        JoinText(pageItemBuffers[i], kPageItemSize, kFunctionKeyCaptions[i],
                 configArea.functionKeyLabel[i], SIZE_MAX, kItemWidth);
    }
}

}  // namespace

void FunctionKeyPage() {
    do {
        BuildFunctionKeyItems();
    } while (PopupMenu(-1, -1, OnFunctionKeyChosen, FRAME_DOUBLE, configArea.colors[a_ca],
                       configArea.colors[a_kp], configArea.colors[a_bp], kTitle,
                       PageItemList(kFunctionKeys)) != 0);
}

void OnFunctionKeyChosen(MenuPick* pick) {
    const int i = pick->index;
    const int16_t x = pick->x, y = int16_t(pick->y + 1);
    const char* caption = kFunctionKeyCaptions[i];
    EntryFields entry = FunctionKeyEntry(i);

    char prompt[kPageItemSize];
    char label[kLabelSize];
    CopyField(label, sizeof label, entry.label);
    if (!TextPrompt(x, y, kLabelField, label, JoinText(prompt, sizeof prompt, caption, kLabelWord)))
        return;
    CopyField(entry.label, kLabelSize, label);
    RedrawPickedRow(pick, JoinText(pageItemBuffers[i], kPageItemSize, caption, entry.label));

    char command[kCommandSize];
    CopyField(command, sizeof command, entry.command);
    if (CommandEntry(x, y, kCommandField, command, JoinText(prompt, sizeof prompt, caption, label)))
        CopyField(entry.command, kCommandSize, command);
}

}  // namespace zq
