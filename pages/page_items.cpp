// The shared page item buffers and the helpers the pages build and redraw their rows with.
#include "pages/page_items.h"

#include <cstring>

#include "config/config_area.h"
#include "widgets/window.h"

namespace zq {

char pageItemBuffers[kPageItems][kPageItemSize];

namespace {

const char* pageItemList[kPageItems + 1];

}  // namespace

const char* const* PageItemList(int count) {
    if (count > kPageItems) count = kPageItems;
    for (int i = 0; i < count; ++i) pageItemList[i] = pageItemBuffers[i];
    pageItemList[count] = nullptr;
    return pageItemList;
}

char* JoinText(char* out, size_t size, const char* head, const char* tail, size_t tailLimit,
               size_t padTo) {
    if (size == 0) return out;
    size_t n = 0;
    for (const char* h = head; *h != '\0' && n + 1 < size; ++h) out[n++] = *h;
    for (size_t t = 0; tail[t] != '\0' && t < tailLimit && n + 1 < size; ++t) out[n++] = tail[t];
    while (n < padTo && n + 1 < size) out[n++] = ' ';
    out[n] = '\0';
    return out;
}

void CopyField(char* field, size_t size, const char* text) { JoinText(field, size, "", text); }

void RedrawPickedRow(const MenuPick* pick, const char* text) {
    WindowText(0, int16_t(pick->index), configArea.colors[a_kp], text, pick->window);
    ToggleMenuBar(pick->window, pick->y, configArea.colors[a_ca]);
}

}  // namespace zq
