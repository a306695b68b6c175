// The message language: 1 picks the Japanese text of every bilingual table, 0 the English; and
// the locale's say in it.
#pragma once

#include <cstdint>

namespace zq {

// The message language of the errors layer's state (ErrorState, errors/error_state.h): entry
// 2 * number + Language() of a table stored English first is the message to show.
int16_t Language();
void SetLanguage(int16_t flag);

// 1 when the locale's messages category names Japanese, as the installed machine's environment
// gives it: the first of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that is set
// and not empty is "ja", or "ja" followed by '_', '.' or '@' (ja_JP.UTF-8, ja_JP.eucJP, ja.SJIS).
// 0 for every other name (C, POSIX, C.UTF-8, en_US.UTF-8, jam) and when none is set. Whether the
// display can show Japanese is not its question.
int LocaleNamesJapanese();

}  // namespace zq
