// The colour preview: the miniature's elements in their drawing order, each in its colour slot,
// and the case folding of its drive label.
#include "pages/color_preview.h"

#include <cstring>

#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"
#include "errors/texts.h"
#include "pages/page_state.h"
#include "widgets/records.h"

namespace zq {

namespace {

constexpr int16_t kPreviewWidth = 40;
constexpr int16_t kPreviewHeight = 23;

// The miniature's labels come from the text table in the message language. The tree's lines
// are line codes, a blank, then a left tee or a bottom-left corner, then a horizontal, which the
// field writer draws as lines on every display.
const char kTreeBranch[] = " \x86\xbe\x86\xa2";
const char kTreeEnd[] = " \x86\xb6\x86\xa2";
const char kEndOfDir[] = "<END OF DIR>";

// The drive label of the pages' state, folded to o_wc's case.
const char* DriveText() { return FoldCase(EditedConfig().o_wc, Pages().driveText); }

uint16_t Slot(int slot) {
    return slot == Pages().candidateSlot ? Pages().candidateWord : EditedConfig().colors[slot];
}

// The element helpers take positions relative to the origin and read the slot when drawing.
void Field(PreviewOrigin o, int dx, int dy, int16_t cells, int slot, const char* text) {
    PutField(int16_t(o.x + dx), int16_t(o.y + dy), Slot(slot), cells, text);
}

void Label(PreviewOrigin o, int dx, int dy, int16_t cells, int slot, TextId text) {
    Field(o, dx, dy, cells, slot, ProgramText(text));
}

// A label on a frame: only its own cells, so that a label shorter than the element's cells
// (the English ones) leaves the frame line after it. The Japanese labels fill their cells.
void FrameLabel(PreviewOrigin o, int dx, int dy, int16_t cells, int slot, TextId text) {
    const char* label = ProgramText(text);
    const size_t length = std::strlen(label);
    if (length < size_t(cells)) cells = int16_t(length);
    Field(o, dx, dy, cells, slot, label);
}

bool OnScreen(int row) { return row >= 0 && row < Display().screenRows; }

// A frame whose rows may pass the screen's top or bottom (in the preview's own view): only the
// cells on the screen are drawn.
void Frame(PreviewOrigin o, int dx1, int dy1, int dx2, int dy2, uint16_t kind, int slot) {
    const int top = o.y + dy1, bottom = o.y + dy2, left = o.x + dx1, right = o.x + dx2;
    if (OnScreen(top) && OnScreen(bottom)) {
        DrawFrame(int16_t(left), int16_t(top), int16_t(right), int16_t(bottom), kind, Slot(slot));
        return;
    }
    if (kind == FRAME_BLANK) {
        for (int y = top; y <= bottom; ++y)
            if (OnScreen(y))
                PutField(int16_t(left), int16_t(y), Slot(slot), int16_t(right - left + 1), "");
        return;
    }
    const int base = kind == FRAME_SINGLE ? BOX_SINGLE_TOP_LEFT : BOX_DOUBLE_TOP_LEFT;
    auto ch = [base](int offset) { return BoxCharacter(BoxRole(base + offset)); };
    for (int y = top; y <= bottom; ++y) {
        if (!OnScreen(y)) continue;
        const bool edge = y == top || y == bottom;
        const int corner = y == top ? 0 : 2;
        PutCell(int16_t(left), int16_t(y), edge ? ch(corner) : ch(4), Slot(slot));
        PutCell(int16_t(right), int16_t(y), edge ? ch(corner + 1) : ch(4), Slot(slot));
        for (int x = left + 1; edge && x < right; ++x)
            PutCell(int16_t(x), int16_t(y), ch(5), Slot(slot));
    }
}

void Bar(PreviewOrigin o, int dx1, int dx2, int dy, int slot) {
    if (!OnScreen(o.y + dy)) return;
    XorAttributes(int16_t(o.x + dx1), int16_t(o.y + dy), int16_t(o.x + dx2), int16_t(o.y + dy),
                  Slot(slot));
}

// The preview's row that shows each slot's colour best, in slot order.
constexpr int8_t kSlotRows[kColorSlots] = {22, 1,  0,  2,  2,  6,  7,  3,  3,  21, 5,
                                           4,  6,  7,  11, 12, 13, 14, 15, 16, 3,  4};

}  // namespace

PreviewOrigin ColorPreviewOrigin() {
    return PreviewOrigin{int16_t(Display().screenColumns / 2 - 2),
                         int16_t((Display().screenRows - 22) / 2)};
}

int ColorPreviewFits() {
    const PreviewOrigin o = ColorPreviewOrigin();
    return o.x >= 0 && o.y >= 0 && o.x + kPreviewWidth <= Display().screenColumns &&
           o.y + kPreviewHeight <= Display().screenRows;
}

PreviewOrigin PreviewViewOrigin(int slot) {
    const int16_t x = int16_t((Display().screenColumns - kPreviewWidth) / 2);
    const int rows = Display().screenRows;
    if (rows >= kPreviewHeight || slot < 0 || slot >= kColorSlots)
        return PreviewOrigin{x, int16_t(rows >= kPreviewHeight ? (rows - kPreviewHeight) / 2 : 0)};
    int top = kSlotRows[slot] - rows / 2;
    if (top > kPreviewHeight - rows) top = kPreviewHeight - rows;
    if (top < 0) top = 0;
    return PreviewOrigin{x, int16_t(-top)};
}

void DrawColorPreview() {
    if (ColorPreviewFits()) DrawColorPreviewAt(ColorPreviewOrigin());
}

void SetPreviewCandidate(int slot, uint16_t word) {
    Pages().candidateSlot = slot >= 0 && slot < kColorSlots ? slot : -1;
    Pages().candidateWord = word;
}

void DrawColorPreviewAt(PreviewOrigin o) {
    // Guide lines and function keys.
    Label(o, 0, 22, 40, a_pf, kTextPreviewFunctionKeys);
    Label(o, 0, 1, 40, a_gl, kTextPreviewGuideLine);
    Label(o, 0, 0, 40, a_gm, kTextPreviewChdirGuideLine);
    // The two panes.
    Frame(o, 0, 2, 19, 21, FRAME_SINGLE, a_bm);
    Frame(o, 20, 2, 39, 21, FRAME_SINGLE, a_bm);
    Frame(o, 1, 3, 18, 20, FRAME_BLANK, a_tr);
    Frame(o, 21, 3, 38, 20, FRAME_BLANK, a_tr);
    FrameLabel(o, 2, 2, 10, a_ms, kTextPreviewMessage);
    FrameLabel(o, 2, 21, 14, a_fm, kTextPreviewMainFooter);
    // The tree, its cursor bar and its source cursor bar.
    Field(o, 2, 3, 3, a_dn, DriveText());
    Bar(o, 1, 18, 3, a_ca);
    Field(o, 2, 4, 5, a_tr, kTreeBranch);
    Label(o, 7, 4, 3, a_dn, kTextPreviewSource);
    Bar(o, 1, 18, 4, a_cs);
    Field(o, 2, 5, 5, a_tr, kTreeBranch);
    Label(o, 7, 5, 7, a_dn, kTextPreviewNormalDirectory);
    Field(o, 2, 6, 5, a_tr, kTreeBranch);
    Label(o, 7, 6, 7, a_dp, kTextPreviewPathDirectory);
    Field(o, 2, 7, 5, a_tr, kTreeEnd);
    Label(o, 7, 7, 7, a_dc, kTextPreviewCurrentDirectory);
    // The pull-down box and the error box on the right pane.
    Frame(o, 21, 2, 34, 4, FRAME_DOUBLE, a_bp);
    FrameLabel(o, 22, 2, 8, a_bp, kTextPreviewPullBox);
    Label(o, 22, 3, 12, a_kp, kTextPreviewPullBoxBack);
    Frame(o, 21, 6, 38, 8, FRAME_SINGLE, a_be);
    FrameLabel(o, 22, 6, 16, a_be, kTextPreviewErrorBoxFrame);
    Label(o, 22, 7, 16, a_ke, kTextPreviewErrorBoxBack);
    // The file box across both panes.
    Frame(o, 1, 10, 38, 20, FRAME_SINGLE, a_be);
    Frame(o, 2, 11, 37, 19, FRAME_BLANK, a_be);
    Field(o, 2, 10, 3, a_be, DriveText());
    Label(o, 2, 11, 16, a_fn, kTextPreviewNormalFile);
    Label(o, 2, 12, 16, a_fv, kTextPreviewVolumeLabel);
    Label(o, 2, 13, 16, a_fs, kTextPreviewSystemFile);
    Label(o, 2, 14, 16, a_fh, kTextPreviewHiddenFile);
    Label(o, 2, 15, 16, a_fo, kTextPreviewReadOnly);
    Label(o, 2, 16, 16, a_fd, kTextPreviewSubdirectory);
    Field(o, 2, 17, 16, a_ke, kEndOfDir);
}


void DrawColorPreviewWith(int slot, uint16_t word) {
    SetPreviewCandidate(slot, word);
    DrawColorPreview();
}

char* FoldCase(int16_t upper, char* text) {
    for (auto* t = reinterpret_cast<uint8_t*>(text); *t != 0; ++t) {
        if (IsLeadByte(*t)) {
            if (t[1] == 0) break;
            ++t;
        } else if (upper != 0 && *t >= 'a' && *t <= 'z') {
            *t = uint8_t(*t - 0x20);
        } else if (upper == 0 && *t >= 'A' && *t <= 'Z') {
            *t = uint8_t(*t + 0x20);
        }
    }
    return text;
}

}  // namespace zq
