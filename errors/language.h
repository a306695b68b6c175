// The message language: 1 picks the Japanese text of every bilingual table, 0 the English.
#pragma once

#include <cstdint>

namespace zq {

// Entry 2 * number + languageFlag of a table stored English first is the message to show.
extern int16_t languageFlag;

}  // namespace zq
