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

// Compares the low four bits with the next four and ignores the high byte: 77h hides, 1Fh does
// not.
bool Hides(uint16_t attribute) { return (attribute & 0x0F) == ((attribute >> 4) & 0x0F); }

uint16_t Configured(int slot) { return configArea.colors[slot]; }

bool ListsHidden() {
    const uint16_t frame = Configured(a_bp), interior = Configured(a_kp), mask = Configured(a_ca);
    // The bar's colour is the interior XOR the mask: 17h with 66h gives 71h, which shows, while
    // 17h with 06h gives 11h, which hides. A mask of 0 leaves the interior's colour unchanged and
    // passes that test, so it needs its own.
    return Hides(frame) || Hides(interior) || Hides(uint16_t(interior ^ mask)) ||
           (mask & 0xFF) == 0;
}

bool ErrorBoxesHidden() { return Hides(Configured(a_be)) || Hides(Configured(a_ke)); }

}  // namespace

uint16_t WindowColor(int slot) {
    switch (slot) {
    // The three list slots ask the same question, so they change over together; a configured mask
    // over the example's interior could give an invisible bar.
    case a_bp: return ListsHidden() ? kExampleFrame : Configured(slot);
    case a_kp: return ListsHidden() ? kExampleInterior : Configured(slot);
    case a_ca: return ListsHidden() ? kExampleBar : Configured(slot);
    case a_dn: return Hides(Configured(a_dn)) ? kExampleField : Configured(slot);
    case a_be: return ErrorBoxesHidden() ? kExampleErrorFrame : Configured(slot);
    case a_ke: return ErrorBoxesHidden() ? kExampleErrorInterior : Configured(slot);
    default: break;
    }
    // Slots outside the table give 0 instead of reading past the array.
    return slot >= 0 && slot < kColorSlots ? Configured(slot) : 0;
}

}  // namespace zq
