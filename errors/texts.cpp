// The lookup into the text table the build generates from errors/texts.def.
#include "errors/texts.h"

#include "errors/language.h"
#include "errors/text_table.h"

namespace zq {

const char* ProgramTextIn(TextId id, int japanese) {
    if (id < 0 || id >= kTextCount) return "";
    return japanese ? kTextTable[id].japanese : kTextTable[id].english;
}

const char* ProgramText(TextId id) { return ProgramTextIn(id, Language() != 0 ? 1 : 0); }

int ProgramTextWidth(TextId id) {
    if (id < 0 || id >= kTextCount) return 0;
    return kTextTable[id].width;
}

}  // namespace zq
