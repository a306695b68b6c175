// The pages layer's state: the item texts the three text pages share, the colour page's list,
// its preview's window and the cells it saved, the preview's own view, the picker's candidate
// and the preview's drive label. app/ keeps the one instance in its state record and hands it
// down (SharePageState); a test may hand its own. A fresh value is the state as the program
// starts.
#pragma once

#include <cstdint>

#include "config/config_area.h"
#include "console/draw.h"
#include "widgets/window.h"

namespace zq {

constexpr int kPageItems = 20;
constexpr int kPageItemSize = 81;  // 80 bytes of text and the NUL

// The rectangle the colour page's preview saves: columns X to X + 40, rows Y to Y + 22.
constexpr int16_t kPreviewSavedWidth = 41, kPreviewSavedHeight = 23;

struct PageState {
    // The text pages' item texts, filled by the page in use, and their list for PopupMenu.
    char itemBuffers[kPageItems][kPageItemSize] = {};
    const char* itemList[kPageItems + 1] = {};
    // The colour list's items: the 22 names in the run's language, then a null pointer.
    const char* colorItems[kColorSlots + 1] = {};
    // The preview's window and the cells under it; the preview's own view (Tab) and the slot
    // it shows.
    Window previewWindow{};
    uint16_t savedBlock[SavedRectWords(kPreviewSavedWidth, kPreviewSavedHeight)] = {};
    Window viewWindow{};
    int viewSlot = 0;
    // The one slot the preview shows with another word (the picker's candidate); -1 for none.
    int candidateSlot = -1;
    uint16_t candidateWord = 0;
    // The drive label the preview shows, folded to o_wc's case at every use.
    char driveText[4] = "A:\\";
};

// The state the pages work on from now on; it must outlive its use.
void SharePageState(PageState* state);

// The state handed down. Only after SharePageState.
PageState& Pages();

}  // namespace zq
