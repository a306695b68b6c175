// The generated text table's shape: one row per text of errors/texts.def, the Japanese already
// in Shift-JIS.
#pragma once

#include "errors/texts.h"

namespace zq {

struct TextRow {
    const char* japanese;  // Shift-JIS
    const char* english;
    int width;             // the Japanese text's length in bytes
};

extern const TextRow kTextTable[kTextCount];

}  // namespace zq
