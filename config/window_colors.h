// The colours the program draws its own windows in: the configuration's, unless they would hide
// the windows, when the bundled example configuration's colours stand in for the drawing.
#pragma once

#include <cstdint>

#include "config/config_area.h"

namespace zq {

// The colour word to draw slot `slot` of the program's own windows with, by the colours of
// `config`. Three groups of slots are looked at, each as a whole:
// - lists and dialogs: a_bp (frame and title), a_kp (interior and items) and a_ca (the bar's
//   mask); hidden when the frame's or the interior's foreground equals its background, when the
//   bar (a_kp combined with a_ca) does, or when the mask's low byte is 0 (no bar at all);
// - input fields: a_dn, hidden when its foreground equals its background;
// - error boxes: a_be (frame) and a_ke (interior), hidden as the lists are.
// A hidden group is drawn with the example's colours of all its slots (1Fh, 17h and 66h; 70h;
// 4Fh and 4Fh), so the windows stay readable whatever the file says, as with an empty one.
// Every other slot, and every group that can be seen, gives the configuration's word. Nothing
// in the configuration changes: the preview, the colour list's values and the saved file keep
// the configured colours.
uint16_t WindowColor(const ConfigArea& config, int slot);

}  // namespace zq
