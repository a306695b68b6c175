// The program's records as the widgets and pages reach them: the configuration being edited,
// whose colours the program's own windows are drawn in, and the input history the fields
// recall. app/ keeps their one instance in its state record and hands them down here at
// start-up (a test hands down its own).
#pragma once

#include <cstdint>

#include "config/config_area.h"
#include "config/history.h"

namespace zq {

struct SharedRecords {
    ConfigArea* config = nullptr;
    History* history = nullptr;
};

// The records the layers below app/ work on from now on; both must outlive their use.
void ShareRecords(const SharedRecords& records);

// The configuration and the history handed down. Only after ShareRecords.
ConfigArea& EditedConfig();
History& InputHistory();

// The colour of slot `slot` for the program's own windows, by the configuration handed down
// (WindowColor, config/window_colors.h).
uint16_t WindowColor(int slot);

}  // namespace zq
