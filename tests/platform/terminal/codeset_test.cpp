// Which codeset the locale has: by the name the C library gives, from the environment with
// locales made for the tests (LOCPATH), and with locales that are not installed.
#include "platform/terminal/codeset.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace zq::term {
namespace {

TEST(Codeset, KindByName) {
    struct { const char* name; Codeset codeset; } cases[] = {
        {"UTF-8", Codeset::kUtf8},         {"utf8", Codeset::kUtf8},
        {"EUC-JP", Codeset::kEucJp},       {"eucJP", Codeset::kEucJp},
        {"SHIFT_JIS", Codeset::kShiftJis}, {"SJIS", Codeset::kShiftJis},
        {"CP932", Codeset::kShiftJis},     {"ANSI_X3.4-1968", Codeset::kAscii},
        {"US-ASCII", Codeset::kAscii},     {"", Codeset::kAscii},
        {"ISO-8859-1", Codeset::kEightBit}, {"ISO-8859-15", Codeset::kEightBit},
        {"KOI8-R", Codeset::kEightBit},    {"UTF-16", Codeset::kEightBit},
    };
    for (const auto& c : cases) EXPECT_EQ(CodesetNamed(c.name), c.codeset) << c.name;
}

// Sets the locale variables for one case and puts them back afterwards.
class Environment {
public:
    Environment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::make_pair(true, std::string(value))
                                              : std::make_pair(false, std::string()));
        }
    }
    ~Environment() {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i].first) setenv(kNames[i], saved_[i].second.c_str(), 1);
            else unsetenv(kNames[i]);
        }
    }
    // Each of LC_ALL, LC_CTYPE and LANG: set to the value, or unset for nullptr.
    void Set(const char* lcAll, const char* lcCtype, const char* lang) {
        const char* values[] = {lcAll, lcCtype, lang};
        for (size_t i = 0; i < 3; ++i) {
            if (values[i] != nullptr) setenv(kNames[i], values[i], 1);
            else unsetenv(kNames[i]);
        }
        setenv("LOCPATH", ZQ_BINARY_DIR "/locales", 1);
    }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"};
    std::vector<std::pair<bool, std::string>> saved_;
};

TEST(Codeset, FromTheEnvironment) {
    struct {
        const char *lcAll, *lcCtype, *lang;
        Codeset codeset;
    } cases[] = {
        {"C", nullptr, nullptr, Codeset::kAscii},
        {"POSIX", nullptr, nullptr, Codeset::kAscii},
        {"ja_JP.eucJP", nullptr, nullptr, Codeset::kEucJp},
        {"ja_JP.SJIS", nullptr, nullptr, Codeset::kShiftJis},
        {"en_US.ISO-8859-1", nullptr, nullptr, Codeset::kEightBit},
        {nullptr, nullptr, "en_US.ISO-8859-1", Codeset::kEightBit},
        // Not installed: UTF-8 by the name that chose it, ASCII else.
        {"xx_NOWHERE.UTF-8", nullptr, nullptr, Codeset::kUtf8},
        {"xx_NOWHERE.utf8", nullptr, nullptr, Codeset::kUtf8},
        {"xx_NOWHERE", nullptr, nullptr, Codeset::kAscii},
        {nullptr, nullptr, "xx_NOWHERE.UTF-8", Codeset::kUtf8},
        // LC_ALL before LC_CTYPE before LANG; an empty one counts as unset.
        {"xx_NOWHERE.UTF-8", "C", "C", Codeset::kUtf8},
        {"", "xx_NOWHERE.UTF-8", "C", Codeset::kUtf8},
        {nullptr, "C", "xx_NOWHERE.UTF-8", Codeset::kAscii},
        {nullptr, "xx_NOWHERE", "xx_NOWHERE.UTF-8", Codeset::kAscii},
        {"ja_JP.eucJP", nullptr, "xx_NOWHERE.UTF-8", Codeset::kEucJp},
        {nullptr, nullptr, nullptr, Codeset::kAscii},
    };
    Environment environment;
    const std::string before = setlocale(LC_CTYPE, nullptr);
    for (const auto& c : cases) {
        auto show = [](const char* v) { return v == nullptr ? std::string("(unset)") : v; };
        SCOPED_TRACE("LC_ALL " + show(c.lcAll) + " LC_CTYPE " + show(c.lcCtype) + " LANG " +
                     show(c.lang));
        environment.Set(c.lcAll, c.lcCtype, c.lang);
        EXPECT_EQ(ReadLocaleCharacters().codeset, c.codeset);
        EXPECT_EQ(setlocale(LC_CTYPE, nullptr), before) << "the process's locale is put back";
    }
}

TEST(Codeset, UpperHalfOfAnEightBitCodeset) {
    Environment environment;
    environment.Set("en_US.ISO-8859-1", nullptr, nullptr);
    LocaleCharacters latin1 = ReadLocaleCharacters();
    ASSERT_EQ(latin1.codeset, Codeset::kEightBit);
    for (int b = 0x80; b <= 0xFF; ++b) {
        // ISO-8859-1 is the first 256 code points; its C1 controls are never characters here.
        EXPECT_EQ(latin1.upper[size_t(b - 0x80)], b >= 0xA0 ? uint32_t(b) : 0u) << b;
    }
    environment.Set("ja_JP.eucJP", nullptr, nullptr);
    EXPECT_EQ(ReadLocaleCharacters().upper, UpperHalf{}) << "only 8-bit codesets have one";
}

}  // namespace
}  // namespace zq::term
