// The widgets layer's state: the program's records as the widgets and pages reach them (the
// configuration being edited, whose colours the program's own windows are drawn in, and the
// input history the fields recall), the stack of open windows, the field being edited and the
// macro list's lines. app/ keeps the one instance in its state record and hands it down at
// start-up (ShareWidgetState); a test may hand its own.
#pragma once

#include <cstdint>

#include "config/config_area.h"
#include "config/history.h"
#include "widgets/input_dialog.h"

namespace zq {

struct Window;
struct Editor;  // the line editor's record of a field (widgets/line_editor.cpp)

struct WidgetState {
    ConfigArea* config = nullptr;    // the configuration being edited
    History* history = nullptr;      // the input history
    Window* topWindow = nullptr;     // the open windows, the last placed on top (widgets/window.h)
    Editor* editing = nullptr;       // the field being edited, for its window's painter
    // The macro list under a command's field, in the run's language (BuiltInMacroList).
    const char* macroLines[kMacroLines + 1] = {};
};

// The state the widgets and pages work on from now on; it and the records it points at must
// outlive their use.
void ShareWidgetState(WidgetState* state);

// The state handed down. Only after ShareWidgetState.
WidgetState& Widgets();

// The configuration and the history handed down.
ConfigArea& EditedConfig();
History& InputHistory();

// The colour of slot `slot` for the program's own windows, by the configuration handed down
// (WindowColor, config/window_colors.h).
uint16_t WindowColor(int slot);

}  // namespace zq
