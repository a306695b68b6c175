// The visibility test of the program's window colours and the example configuration's
// replacements.
#include "config/window_colors.h"

#include "config/config_area.h"

namespace zq {

namespace {

// examples/zq.cfg's values of the slots the program draws itself in.
constexpr uint16_t kExampleFrame = 0x1F, kExampleInterior = 0x17, kExampleBar = 0x66;
constexpr uint16_t kExampleField = 0x70;
constexpr uint16_t kExampleErrorFrame = 0x4F, kExampleErrorInterior = 0x4F;

// Compares the low four bits with the high four, so bit 7 counts as background: 77h hides, while
// 17h (7 on 1) shows.
bool Hides(uint16_t attribute) { return (attribute & 0x0F) == ((attribute >> 4) & 0x0F); }

// The mask is XORed into the interior colour, as XorAttributes does to a cell, so a bar can vanish
// though both colours are readable: 17h ^ 60h = 77h. With 66h it gives 71h, which shows.
bool ListsHidden(const uint16_t* colors) {
    const uint16_t frame = colors[a_bp], interior = colors[a_kp], mask = colors[a_ca];
    return Hides(frame) || Hides(interior) || Hides(uint16_t(interior ^ mask)) ||
           (mask & 0xFF) == 0;
}

bool ErrorBoxesHidden(const uint16_t* colors) { return Hides(colors[a_be]) || Hides(colors[a_ke]); }

}  // namespace

// Each case tests its whole group, so one bad slot replaces the others too and configured colours
// never mix with the example's.
uint16_t WindowColor(const ConfigArea& config, int slot) {
    const uint16_t* colors = config.colors;
    switch (slot) {
    case a_bp: return ListsHidden(colors) ? kExampleFrame : colors[slot];
    case a_kp: return ListsHidden(colors) ? kExampleInterior : colors[slot];
    case a_ca: return ListsHidden(colors) ? kExampleBar : colors[slot];
    case a_dn: return Hides(colors[a_dn]) ? kExampleField : colors[slot];
    case a_be: return ErrorBoxesHidden(colors) ? kExampleErrorFrame : colors[slot];
    case a_ke: return ErrorBoxesHidden(colors) ? kExampleErrorInterior : colors[slot];
    default: break;
    }
    // Slots outside the three groups come here unchecked for visibility; an index outside the
    // array gives 0 instead of reading past it.
    return slot >= 0 && slot < kColorSlots ? colors[slot] : 0;
}

}  // namespace zq
