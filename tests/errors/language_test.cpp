// The message language the locale names: which variable counts, and which names are Japanese.
#include "errors/language.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/scripted_fixture.h"

namespace zq {
namespace {

class LanguageTest : public ScriptedTest {};

TEST_F(LanguageTest, TheFirstSetVariableOfTheMessagesCategoryDecides) {
    using Settings = std::vector<std::pair<const char*, const char*>>;
    struct {
        Settings environment;
        int japanese;
    } cases[] = {
        {{}, 0},
        {{{"LANG", "ja_JP.UTF-8"}}, 1},
        {{{"LANG", "ja_JP.eucJP"}}, 1},
        {{{"LANG", "ja.SJIS"}}, 1},
        {{{"LANG", "ja"}}, 1},
        {{{"LANG", "ja_JP@cjknarrow"}}, 1},
        {{{"LANG", "C"}}, 0},
        {{{"LANG", "POSIX"}}, 0},
        {{{"LANG", "C.UTF-8"}}, 0},
        {{{"LANG", "en_US.UTF-8"}}, 0},
        {{{"LANG", "jam"}}, 0},  // no language "ja": a name that only begins with it
        {{{"LANG", "JA_JP.UTF-8"}}, 0},
        // LANGUAGE's first entry outranks them all; an empty variable counts as unset.
        {{{"LANGUAGE", "ja:en"}, {"LC_ALL", "C.UTF-8"}}, 1},
        {{{"LANGUAGE", "en:ja"}, {"LANG", "ja_JP.UTF-8"}}, 0},
        {{{"LANGUAGE", ""}, {"LC_ALL", "ja_JP.UTF-8"}}, 1},
        {{{"LC_ALL", "C"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, 0},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "C"}}, 1},
        {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, 0},
        // LC_CTYPE says which codeset, not which language.
        {{{"LC_CTYPE", "ja_JP.UTF-8"}, {"LANG", "C.UTF-8"}}, 0},
    };
    for (const auto& c : cases) {
        machine.UnsetEnvironment("LANG");
        std::string shown;
        for (const auto& [name, value] : c.environment) {
            machine.SetEnvironment(name, value);
            shown += std::string(name) + "=" + value + " ";
        }
        EXPECT_EQ(LocaleNamesJapanese(), c.japanese) << shown;
        for (const auto& [name, value] : c.environment) machine.UnsetEnvironment(name);
    }
}

}  // namespace
}  // namespace zq
