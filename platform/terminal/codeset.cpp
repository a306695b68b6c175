// Codeset detection through the C library's locale data: setlocale and nl_langinfo for the
// name, mbrtowc for what an 8-bit codeset's bytes are.
#include "platform/terminal/codeset.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace zq::term {

namespace {

// The name lower-cased without '-' and '_', so "EUC-JP", "eucJP" and "euc_jp" read alike.
std::string Folded(const char* name) {
    std::string out;
    for (const char* p = name; *p != '\0'; ++p)
        if (*p != '-' && *p != '_') out += char(std::tolower(static_cast<unsigned char>(*p)));
    return out;
}

bool NameSaysUtf8(const char* name) {
    return name != nullptr && (strcasestr(name, "utf-8") != nullptr ||
                               strcasestr(name, "utf8") != nullptr);
}

// The locale name the environment gives for LC_CTYPE, in the order setlocale looks.
const char* EnvironmentLocale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return nullptr;
}

// Run while the locale is set: each byte from A0h on that the codeset takes as one printable
// character on its own. A multibyte codeset's lead bytes are no characters alone and stay 0.
void ReadUpperHalf(UpperHalf& upper) {
    for (int b = 0xA0; b <= 0xFF; ++b) {
        char byte = char(b);
        wchar_t wc = 0;
        std::mbstate_t state{};
        if (std::mbrtowc(&wc, &byte, 1, &state) == 1 && uint32_t(wc) >= 0xA0)
            upper[size_t(b - 0x80)] = uint32_t(wc);
    }
}

}  // namespace

Codeset CodesetNamed(const char* name) {
    const std::string n = Folded(name != nullptr ? name : "");
    if (n == "utf8") return Codeset::kUtf8;
    if (n == "eucjp" || n == "ujis" || n == "eucjpms") return Codeset::kEucJp;
    if (n == "shiftjis" || n == "sjis" || n == "cp932" || n == "windows31j" || n == "mskanji")
        return Codeset::kShiftJis;
    if (n == "ansix3.41968" || n == "ascii" || n == "usascii" || n == "646" || n == "iso646us" ||
        n.empty())
        return Codeset::kAscii;
    return Codeset::kEightBit;
}

LocaleCharacters ReadLocaleCharacters() {
    LocaleCharacters out;
    const std::string previous = setlocale(LC_CTYPE, nullptr);
    if (setlocale(LC_CTYPE, "") == nullptr) {
        out.codeset = NameSaysUtf8(EnvironmentLocale()) ? Codeset::kUtf8 : Codeset::kAscii;
    } else {
        out.codeset = CodesetNamed(nl_langinfo(CODESET));
        if (out.codeset == Codeset::kEightBit) ReadUpperHalf(out.upper);
    }
    setlocale(LC_CTYPE, previous.c_str());
    return out;
}

Utf8Lead Utf8LeadOf(uint8_t b) {
    const size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                          : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    return {length, uint8_t(b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80),
            uint8_t(b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF)};
}

}  // namespace zq::term
