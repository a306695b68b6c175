// The program's own texts in both languages, by number; the table itself is errors/texts.def.
#pragma once

namespace zq {

enum TextId : int {
#define ZQ_TEXT(id, width, japanese, english) id,
#include "errors/texts.def"
#undef ZQ_TEXT
    kTextCount
};

// The text in the message language: its Shift-JIS Japanese while Language() is 1, else its
// English. Both live as long as the program.
const char* ProgramText(TextId id);

// The text in the language asked for (1 Japanese, 0 English), whatever the flag says.
const char* ProgramTextIn(TextId id, int japanese);

// The Japanese text's width in bytes, as the table gives it.
int ProgramTextWidth(TextId id);

}  // namespace zq
