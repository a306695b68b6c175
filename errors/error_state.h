// The errors layer's state: the message language and the installed report. app/ keeps the one
// instance in its state record and hands it down (ShareErrorState); a test may hand its own.
#pragma once

#include <cstdint>

#include "errors/errors.h"

namespace zq {

struct ErrorState {
    int16_t language = 1;                  // 1 Japanese, 0 English (errors/language.h)
    ErrorReportFunction report = nullptr;  // none until the program installs its box
};

// The state the errors layer works on from now on; it must outlive its use.
void ShareErrorState(ErrorState* state);

// The state handed down. Only after ShareErrorState.
ErrorState& Errors();

}  // namespace zq
