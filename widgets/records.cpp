// Where the records app/ handed down are found.
#include "widgets/records.h"

#include "config/window_colors.h"

namespace zq {

namespace {

SharedRecords shared;

}  // namespace

void ShareRecords(const SharedRecords& records) { shared = records; }

ConfigArea& EditedConfig() { return *shared.config; }
History& InputHistory() { return *shared.history; }

uint16_t WindowColor(int slot) { return WindowColor(*shared.config, slot); }

}  // namespace zq
