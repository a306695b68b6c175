// The colour preview: the miniature's elements in their drawing order, each in its colour slot,
// and the case folding of its drive label.
#include "pages/color_preview.h"

#include "config/config_area.h"
#include "console/display.h"
#include "console/draw.h"

namespace zq {

namespace {

constexpr int16_t kPreviewWidth = 40;
constexpr int16_t kPreviewHeight = 23;

// The miniature's texts (Shift-JIS; the katakana of the short labels are half-width bytes).
const char kFunctionKeyLine[] = "  \x83t\x83@\x83\x93\x83N\x83V\x83\x87\x83\x93\x83L\x81[";
const char kGuideLine[] = "  \x83K\x83" "C\x83h\x83\x89\x83" "C\x83\x93";
const char kChdirGuideLine[] =
    "  CHDIR\x83\x82\x81[\x83h\x8e\x9e\x82\xcc\x83K\x83" "C\x83h\x83\x89\x83" "C\x83\x93";
const char kMessage[] = "\x83\x81\x83" "b\x83Z\x81[\x83W";
const char kMainFooter[] = "\x83\x81\x83" "C\x83\x93\x83t\x83" "b\x83_\x81[";
// A blank, then a left tee or a bottom-left corner, then a horizontal: tree line codes.
const char kTreeBranch[] = " \x86\xbe\x86\xa2";
const char kTreeEnd[] = " \x86\xb6\x86\xa2";
const char kSource[] = "\xbf\xb0\xbd";
const char kNormalDir[] = "\xc9\xb0\xcf\xd9" "dir";
const char kPathDir[] = "\xca\xdf\xbd dir";
const char kCurrentDir[] = "\xb6\xda\xdd\xc4" "dir";
const char kPullBox[] = "\xcc\xdf\xd9\xce\xde\xaf\xb8\xbd";
const char kPullBoxBack[] = "\xcc\xdf\xd9\xce\xde\xaf\xb8\xbd\xca\xde\xaf\xb8";
const char kErrorBoxFrame[] = "\x83G\x83\x89\x81[\x83{\x83" "b\x83N\x83X\x98g";
const char kErrorBoxBack[] = " \xb4\xd7\xb0\xce\xde\xaf\xb8\xbd\xca\xde\xaf\xb8";
const char kNormalFile[] = "\x83m\x81[\x83}\x83\x8b\x83t\x83@\x83" "C\x83\x8b";
const char kVolumeLabel[] = "\x83{\x83\x8a\x83\x85\x81[\x83\x80\x83\x89\x83x\x83\x8b";
const char kSystemFile[] = "\x83V\x83X\x83" "e\x83\x80\x83t\x83@\x83" "C\x83\x8b";
const char kHiddenFile[] = "\x89" "B\x82\xb5\x83t\x83@\x83" "C\x83\x8b";
const char kReadOnly[] = "\x83\x8a\x81[\x83h\x83I\x83\x93\x83\x8a\x81[";
const char kSubdirectory[] = "\x83T\x83u\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a";
const char kEndOfDir[] = "<END OF DIR>";

// The program's one copy of the drive label; every use folds it to o_wc's case first.
char driveText[] = "A:\\";

const char* DriveText() { return FoldCase(configArea.o_wc, driveText); }

// The one slot DrawColorPreviewWith shows with another word, while it draws; -1 for none.
int candidateSlot = -1;
uint16_t candidateWord = 0;

uint16_t Slot(int slot) { return slot == candidateSlot ? candidateWord : configArea.colors[slot]; }

// The element helpers take positions relative to the origin and read the slot when drawing.
void Field(PreviewOrigin o, int dx, int dy, int16_t cells, int slot, const char* text) {
    PutField(int16_t(o.x + dx), int16_t(o.y + dy), Slot(slot), cells, text);
}

void Frame(PreviewOrigin o, int dx1, int dy1, int dx2, int dy2, uint16_t kind, int slot) {
    DrawFrame(int16_t(o.x + dx1), int16_t(o.y + dy1), int16_t(o.x + dx2), int16_t(o.y + dy2),
              kind, Slot(slot));
}

void Bar(PreviewOrigin o, int dx1, int dx2, int dy, int slot) {
    XorAttributes(int16_t(o.x + dx1), int16_t(o.y + dy), int16_t(o.x + dx2), int16_t(o.y + dy),
                  Slot(slot));
}

}  // namespace

PreviewOrigin ColorPreviewOrigin() {
    return PreviewOrigin{int16_t(displayState.screenColumns / 2 - 2),
                         int16_t((displayState.screenRows - 22) / 2)};
}

int ColorPreviewFits() {
    const PreviewOrigin o = ColorPreviewOrigin();
    return o.x >= 0 && o.y >= 0 && o.x + kPreviewWidth <= displayState.screenColumns &&
           o.y + kPreviewHeight <= displayState.screenRows;
}

void DrawColorPreview() {
    if (!ColorPreviewFits()) return;
    const PreviewOrigin o = ColorPreviewOrigin();
    // Guide lines and function keys.
    Field(o, 0, 22, 40, a_pf, kFunctionKeyLine);
    Field(o, 0, 1, 40, a_gl, kGuideLine);
    Field(o, 0, 0, 40, a_gm, kChdirGuideLine);
    // The two panes.
    Frame(o, 0, 2, 19, 21, FRAME_SINGLE, a_bm);
    Frame(o, 20, 2, 39, 21, FRAME_SINGLE, a_bm);
    Frame(o, 1, 3, 18, 20, FRAME_BLANK, a_tr);
    Frame(o, 21, 3, 38, 20, FRAME_BLANK, a_tr);
    Field(o, 2, 2, 10, a_ms, kMessage);
    Field(o, 2, 21, 14, a_fm, kMainFooter);
    // The tree, its cursor bar and its source cursor bar.
    Field(o, 2, 3, 3, a_dn, DriveText());
    Bar(o, 1, 18, 3, a_ca);
    Field(o, 2, 4, 5, a_tr, kTreeBranch);
    Field(o, 7, 4, 3, a_dn, kSource);
    Bar(o, 1, 18, 4, a_cs);
    Field(o, 2, 5, 5, a_tr, kTreeBranch);
    Field(o, 7, 5, 7, a_dn, kNormalDir);
    Field(o, 2, 6, 5, a_tr, kTreeBranch);
    Field(o, 7, 6, 7, a_dp, kPathDir);
    Field(o, 2, 7, 5, a_tr, kTreeEnd);
    Field(o, 7, 7, 7, a_dc, kCurrentDir);
    // The pull-down box and the error box on the right pane.
    Frame(o, 21, 2, 34, 4, FRAME_DOUBLE, a_bp);
    Field(o, 22, 2, 8, a_bp, kPullBox);
    Field(o, 22, 3, 12, a_kp, kPullBoxBack);
    Frame(o, 21, 6, 38, 8, FRAME_SINGLE, a_be);
    Field(o, 22, 6, 16, a_be, kErrorBoxFrame);
    Field(o, 22, 7, 16, a_ke, kErrorBoxBack);
    // The file box across both panes.
    Frame(o, 1, 10, 38, 20, FRAME_SINGLE, a_be);
    Frame(o, 2, 11, 37, 19, FRAME_BLANK, a_be);
    Field(o, 2, 10, 3, a_be, DriveText());
    Field(o, 2, 11, 16, a_fn, kNormalFile);
    Field(o, 2, 12, 16, a_fv, kVolumeLabel);
    Field(o, 2, 13, 16, a_fs, kSystemFile);
    Field(o, 2, 14, 16, a_fh, kHiddenFile);
    Field(o, 2, 15, 16, a_fo, kReadOnly);
    Field(o, 2, 16, 16, a_fd, kSubdirectory);
    Field(o, 2, 17, 16, a_ke, kEndOfDir);
}

void DrawColorPreviewWith(int slot, uint16_t word) {
    candidateSlot = slot >= 0 && slot < kColorSlots ? slot : -1;
    candidateWord = word;
    DrawColorPreview();
    candidateSlot = -1;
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
