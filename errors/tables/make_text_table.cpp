// Build-time tool, kept beside the texts it reads and no part of the program: turns the
// program's text table (errors/texts.def, UTF-8) into the C++ source of kTextTable, its Japanese
// converted to Shift-JIS by the build machine's iconv, so the program converts nothing at run
// time and the source stays readable. Fails when a Japanese
// text's Shift-JIS length is not the width the table gives, or an English text is not ASCII.
// Usage: make_text_table OUTPUT.cpp
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct SourceRow {
    const char* id;
    int width;
    const char* japanese;
    const char* english;
};

const SourceRow kRows[] = {
#define ZQ_TEXT(id, width, japanese, english) {#id, width, japanese, english},
#include "errors/texts.def"
#undef ZQ_TEXT
};

// Converter names differ between C libraries; the first that opens wins.
iconv_t OpenEncoder() {
    for (const char* name : {"CP932", "WINDOWS-31J", "SHIFT_JIS", "SJIS"}) {
        iconv_t cd = iconv_open(name, "UTF-8");
        if (cd != iconv_t(-1)) return cd;
    }
    return iconv_t(-1);
}

bool ToShiftJis(iconv_t cd, const std::string& in, std::string& out) {
    std::string buffer(in.size() * 2 + 1, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = buffer.data();
    size_t il = in.size(), ol = buffer.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0) return false;
    out.assign(buffer.data(), buffer.size() - ol);
    return true;
}

// A C++ string literal of the bytes. Octal escapes end after three digits, so no following
// character can run into them.
std::string Literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

bool IsAscii(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p >= 0x80) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_text_table OUTPUT.cpp\n");
        return 2;
    }
    iconv_t cd = OpenEncoder();
    if (cd == iconv_t(-1)) {
        std::fprintf(stderr, "make_text_table: this system's iconv has no Shift-JIS converter\n");
        return 1;
    }
    const std::string path = argv[1], temporary = path + ".tmp";
    std::ofstream out(temporary);
    out << "// Generated at build time by make_text_table from errors/texts.def. Not edited by\n"
           "// hand.\n#include \"errors/text_table.h\"\n\nnamespace zq {\n\n"
           "const TextRow kTextTable[kTextCount] = {\n";
    bool ok = true;
    for (const SourceRow& row : kRows) {
        std::string sjis;
        if (!ToShiftJis(cd, row.japanese, sjis)) {
            std::fprintf(stderr, "make_text_table: %s: the Japanese text has no Shift-JIS form\n",
                         row.id);
            ok = false;
        } else if (int(sjis.size()) != row.width) {
            std::fprintf(stderr, "make_text_table: %s: the Japanese text is %zu bytes, not %d\n",
                         row.id, sjis.size(), row.width);
            ok = false;
        }
        if (!IsAscii(row.english)) {
            std::fprintf(stderr, "make_text_table: %s: the English text is not ASCII\n", row.id);
            ok = false;
        }
        out << "    {" << Literal(sjis) << ", " << Literal(row.english) << ", " << row.width
            << "},  // " << row.id << "\n";
    }
    out << "};\n\n}  // namespace zq\n";
    out.close();
    iconv_close(cd);
    if (!ok) {
        std::remove(temporary.c_str());
        return 1;
    }
    if (!out.good() || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "make_text_table: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
