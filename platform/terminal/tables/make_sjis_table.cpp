// Build-time tool: asks the build machine's iconv for code page 932 both ways and writes the
// constant tables of sjis_table.h as a C++ source file, so the program never converts at run
// time. Usage: make_sjis_table OUTPUT.cpp
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/terminal/tables/sjis_table.h"

namespace {

using namespace zq::term::sjis;

// Converter names differ between C libraries; the first that opens wins.
iconv_t Open(bool toSjis) {
    for (const char* name : {"CP932", "WINDOWS-31J", "SHIFT_JIS", "SJIS"}) {
        iconv_t cd = toSjis ? iconv_open(name, "UTF-32LE") : iconv_open("UTF-32LE", name);
        if (cd != iconv_t(-1)) return cd;
    }
    return iconv_t(-1);
}

// Converts `in` whole; the bytes out, or empty when the converter refuses.
std::string Convert(iconv_t cd, const std::string& in) {
    char out[16];
    char* ip = const_cast<char*>(in.data());
    char* op = out;
    size_t il = in.size(), ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0) return "";
    return std::string(out, sizeof out - ol);
}

std::string Utf32(uint32_t cp) {
    return {char(cp), char(cp >> 8), char(cp >> 16), char(cp >> 24)};
}

uint32_t CodePointOf(const std::string& utf32) {
    if (utf32.size() != 4) return 0;
    return uint32_t(uint8_t(utf32[0])) | uint32_t(uint8_t(utf32[1])) << 8 |
           uint32_t(uint8_t(utf32[2])) << 16 | uint32_t(uint8_t(utf32[3])) << 24;
}

struct Tables {
    std::vector<uint16_t> pairs = std::vector<uint16_t>(size_t(kLeadCount * kTrailCount), 0);
    std::vector<uint16_t> encodeOrder;
    std::vector<OneWay> oneWay;
};

bool Decode(iconv_t cd, Tables& t) {
    for (int li = 0; li < kLeadCount; ++li) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            uint32_t cp = CodePointOf(Convert(cd, {char(LeadOf(li)), char(trail)}));
            if (cp > 0xFFFF) {
                std::fprintf(stderr, "make_sjis_table: a pair beyond the BMP\n");
                return false;
            }
            t.pairs[size_t(li * kTrailCount + trail - 0x40)] = uint16_t(cp);
        }
    }
    return true;
}

// Every code point the converter encodes and shift_jis.cpp does not work out itself (ASCII and
// half-width katakana are arithmetic there).
void Encode(iconv_t cd, Tables& t) {
    for (uint32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string bytes = Convert(cd, Utf32(cp));
        if (bytes.size() == 1) {
            uint8_t b = uint8_t(bytes[0]);
            if (!(cp >= 0xFF61 && cp <= 0xFF9F && b == 0xA1 + (cp - 0xFF61)))
                t.oneWay.push_back({cp, b});
            continue;
        }
        if (bytes.size() != 2) continue;
        uint8_t lead = uint8_t(bytes[0]), trail = uint8_t(bytes[1]);
        size_t index = size_t(LeadIndex(lead) * kTrailCount + trail - 0x40);
        if (t.pairs[index] == cp) t.encodeOrder.push_back(uint16_t(index));
        else t.oneWay.push_back({cp, uint16_t(lead << 8 | trail)});
    }
}

template <typename T, typename Print>
void Array(std::ofstream& out, const char* declaration, const std::vector<T>& items, int perLine,
           Print print) {
    out << declaration << " = {";
    for (size_t i = 0; i < items.size(); ++i) {
        out << (i % size_t(perLine) == 0 ? "\n   " : "");
        out << ' ' << print(items[i]) << ',';
    }
    out << "\n};\n";
}

bool Write(const Tables& t, const std::string& path) {
    const std::string temporary = path + ".tmp";
    std::ofstream out(temporary);
    out << "// Generated at build time by make_sjis_table from the build machine's code page 932\n"
           "// converter (see platform/terminal/tables/sjis_table.h). Not edited by hand.\n"
           "#include \"platform/terminal/tables/sjis_table.h\"\n\n"
           "namespace zq::term::sjis {\n\n";
    auto number = [](unsigned v) { return std::to_string(v); };
    Array(out, "const uint16_t kPairCodePoints[kLeadCount * kTrailCount]", t.pairs, 16, number);
    Array(out, "\nconst uint16_t kEncodeOrder[]", t.encodeOrder, 16, number);
    out << "const size_t kEncodeOrderSize = " << t.encodeOrder.size() << ";\n";
    // Appended piece by piece: GCC 12 at -O3 takes the literal + std::string form, which
    // inserts at the front, for an overlapping copy and warns (-Wrestrict) where none is.
    Array(out, "\nconst OneWay kOneWay[]", t.oneWay, 4, [](const OneWay& w) {
        std::string entry = "{";
        entry += std::to_string(w.codePoint);
        entry += ", ";
        entry += std::to_string(w.bytes);
        entry += '}';
        return entry;
    });
    out << "const size_t kOneWaySize = " << t.oneWay.size() << ";\n\n";
    out << "}  // namespace zq::term::sjis\n";
    out.close();
    return out.good() && std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sjis_table OUTPUT.cpp\n");
        return 2;
    }
    iconv_t decoder = Open(false), encoder = Open(true);
    if (decoder == iconv_t(-1) || encoder == iconv_t(-1)) {
        std::fprintf(stderr, "make_sjis_table: this system's iconv has no Shift-JIS converter\n");
        return 1;
    }
    Tables t;
    if (!Decode(decoder, t)) return 1;
    Encode(encoder, t);  // walks the code points upwards: both lists come out in search order
    iconv_close(decoder);
    iconv_close(encoder);
    if (!Write(t, argv[1])) {
        std::fprintf(stderr, "make_sjis_table: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
