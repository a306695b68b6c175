// The Shift-JIS tables the program is built with, against the C library's code page 932
// converter: every pair decodes and every code point encodes as iconv has it.
#include "platform/terminal/shift_jis.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>

namespace zq::term {
namespace {

// One converter of this system for code page 932 in the direction asked.
class Converter {
public:
    explicit Converter(bool toSjis) {
        for (const char* name : {"CP932", "WINDOWS-31J"}) {
            cd_ = toSjis ? iconv_open(name, "UTF-32LE") : iconv_open("UTF-32LE", name);
            if (cd_ != iconv_t(-1)) break;
        }
    }
    ~Converter() {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    bool Open() const { return cd_ != iconv_t(-1); }
    // The whole of `in` converted, or "" when the converter refuses it.
    std::string Convert(const std::string& in) {
        char out[16];
        char* ip = const_cast<char*>(in.data());
        char* op = out;
        size_t il = in.size(), ol = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &ip, &il, &op, &ol) == size_t(-1) || il != 0) return "";
        return std::string(out, sizeof out - ol);
    }

private:
    iconv_t cd_ = iconv_t(-1);
};

std::string Utf32(uint32_t cp) { return {char(cp), char(cp >> 8), char(cp >> 16), char(cp >> 24)}; }

std::string Hex(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "%04X", v);
    return s;
}

TEST(ShiftJisTable, EveryPairDecodesAsIconvDoes) {
    Converter iconv(false);
    ASSERT_TRUE(iconv.Open());
    int characters = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            std::string want = IsSjisLead(uint8_t(lead)) && IsSjisTrail(uint8_t(trail))
                                   ? iconv.Convert({char(lead), char(trail)})
                                   : "";
            uint32_t cp = DecodeSjisPair(uint8_t(lead), uint8_t(trail));
            characters += cp != 0;
            ASSERT_EQ(cp == 0 ? "" : Utf32(cp), want) << Hex(uint32_t(lead << 8 | trail));
        }
    }
    EXPECT_GT(characters, 9000);  // the table is there at all: CP932 has 9,604 pairs
}

TEST(ShiftJisTable, EveryCodePointEncodesAsIconvDoes) {
    Converter iconv(true);
    ASSERT_TRUE(iconv.Open());
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        uint8_t out[2] = {};
        size_t n = EncodeSjis(cp, out);
        std::string want = iconv.Convert(Utf32(cp));
        if (want.size() > 2) want.clear();  // more than a character: the program takes none
        ASSERT_EQ(std::string(reinterpret_cast<char*>(out), n), want) << "U+" << Hex(cp);
    }
}

}  // namespace
}  // namespace zq::term
