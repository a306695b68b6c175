// Where the state app/ handed down is found.
#include "widgets/records.h"

#include "config/window_colors.h"

namespace zq {

namespace {

WidgetState* widgetState = nullptr;

}  // namespace

void ShareWidgetState(WidgetState* state) { widgetState = state; }

WidgetState& Widgets() { return *widgetState; }

ConfigArea& EditedConfig() { return *widgetState->config; }
History& InputHistory() { return *widgetState->history; }

uint16_t WindowColor(int slot) { return WindowColor(*widgetState->config, slot); }

}  // namespace zq
