// The message language flag, Japanese until start-up says otherwise.
#include "errors/language.h"

namespace zq {

int16_t languageFlag = 1;

}  // namespace zq
