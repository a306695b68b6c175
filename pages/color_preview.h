// The colour preview: a miniature of the filer's main screen drawn in the 22 colours of the
// configuration, every element labelled with the colour's name or a sample of what it shows, in
// the message language (English labels are cut to the element's cells; on a frame they cover
// only their own length).
#pragma once

#include <cstdint>

namespace zq {

// The preview's top-left corner: X = screenColumns / 2 - 2, Y = (screenRows - 22) / 2, the
// fractions dropped toward zero. The preview covers columns X to X + 39, rows Y to Y + 22.
struct PreviewOrigin {
    int16_t x;
    int16_t y;
};
PreviewOrigin ColorPreviewOrigin();

// 1 when the whole preview lies on the screen: at least 75 columns and 23 rows.
int ColorPreviewFits();

// Draws the whole preview again from the current colour words and o_wc, with PutField,
// DrawFrame and XorAttributes; saves nothing (the colour page keeps what lies under it).
// Slots 20 and 21 are masks combined by exclusive or into the tree's first two rows.
// On a screen where the preview does not fit whole it draws nothing at all: a miniature cut at
// the screen's edge would misplace what it stands for, and no cell outside the screen is written.
void DrawColorPreview();

// The preview drawn at `o`, as much of it as lies on the screen (rows above or below it are
// left out; the screen must have the 40 columns from o.x), with the candidate as
// DrawColorPreviewWith set it.
void DrawColorPreviewAt(PreviewOrigin o);

// Where the colour page's own view of the preview draws it: centred across the screen; on a
// screen of fewer than 23 rows from the row that shows slot `slot` (0-21) as near the screen's
// middle as the preview's ends allow, so that the slot's colour is always in view.
PreviewOrigin PreviewViewOrigin(int slot);

// The candidate of DrawColorPreviewWith, set without drawing.
void SetPreviewCandidate(int slot, uint16_t word);

// DrawColorPreview with slot `slot`'s word taken as `word` in place of the configuration's: a
// candidate shown in every element of that slot (for the masks a_ca and a_cs, in their bars)
// while the configuration is left as it is. Every later DrawColorPreview shows it too (a
// relayout's), until a call with a slot outside 0-21, which draws the configuration's.
void DrawColorPreviewWith(int slot, uint16_t word);

// Folds the ASCII letters of a zero-terminated Shift-JIS text in place: a-z to capitals when
// `upper` is not 0, A-Z to small letters when it is 0. Double-byte characters (by the lead-byte
// test) and every other byte stay. Returns the text.
char* FoldCase(int16_t upper, char* text);

}  // namespace zq
