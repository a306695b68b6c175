// The message language, as the errors layer's state holds it (Japanese until start-up says
// otherwise), and the locale's name for it.
#include "errors/language.h"

#include <cstring>
#include <initializer_list>

#include "errors/error_state.h"
#include "platform/platform.h"

namespace zq {

int16_t Language() { return Errors().language; }
void SetLanguage(int16_t flag) { Errors().language = flag; }

namespace {

// The first entry of a colon-separated list such as LANGUAGE's, as its length.
size_t FirstEntryLength(const char* list) {
    const char* colon = std::strchr(list, ':');
    return colon != nullptr ? size_t(colon - list) : std::strlen(list);
}

bool NamesJapanese(const char* name, size_t length) {
    if (length < 2 || name[0] != 'j' || name[1] != 'a') return false;
    return length == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@';
}

}  // namespace

int LocaleNamesJapanese() {
    Platform& m = Machine();
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = m.GetEnvironment(variable);
        if (value == nullptr || value[0] == '\0') continue;
        const size_t length = std::strcmp(variable, "LANGUAGE") == 0 ? FirstEntryLength(value)
                                                                      : std::strlen(value);
        return NamesJapanese(value, length) ? 1 : 0;
    }
    return 0;
}

}  // namespace zq
