// Fuzz target for the diff writer: random buffer contents, screen and terminal sizes, display
// kinds, codesets and colour counts, rendered frame after frame. The output must always be well
// formed in its codeset (UTF-8; EUC-JP; Shift-JIS; 8-bit with no C1 byte; ASCII) with no control
// bytes but those of the writer's own sequences (CSI r;c H, CSI ... m, CSI 2 J, CSI ? 25 h/l, and
// ESC ( 0 and ESC ( B for the alternate character set outside UTF-8), and every cursor move must
// stay inside the terminal. Without colours no SGR parameter but reset, bold and reverse may
// appear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/screen_writer.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Checks one CSI sequence starting at out[i] (just past ESC [); returns the index after it.
size_t CheckSequence(const std::string& out, size_t i, int rows, int columns, bool mono) {
    size_t start = i;
    while (i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';' || out[i] == '?'))
        ++i;
    Check(i < out.size());
    std::string params = out.substr(start, i - start);
    char final = out[i];
    if (final == 'h' || final == 'l') {
        Check(params == "?25");
    } else if (final == 'H') {
        size_t semi = params.find(';');
        Check(semi != std::string::npos);
        int r = std::atoi(params.c_str()), c = std::atoi(params.c_str() + semi + 1);
        Check(r >= 1 && r <= rows && c >= 1 && c <= columns);
    } else {
        Check((final == 'm' || final == 'J') && params.find('?') == std::string::npos);
        if (final == 'm' && mono) Check(params == "0" || params == "1" || params == "7");
    }
    return i + 1;
}

// Checks one character of a codeset other than UTF-8 at out[i]; returns the index after it.
size_t CheckOtherCharacter(const std::string& out, size_t i, zq::term::Codeset codeset) {
    uint8_t b = uint8_t(out[i]);
    Check(b >= 0x20 && b != 0x7F);
    if (b < 0x80) return i + 1;
    if (codeset == zq::term::Codeset::kEightBit) {
        Check(b >= 0xA0);
        return i + 1;
    }
    if (codeset == zq::term::Codeset::kShiftJis) {
        if (b >= 0xA1 && b <= 0xDF) return i + 1;  // half-width katakana
        Check(((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < out.size());
        uint8_t trail = uint8_t(out[i + 1]);
        Check((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
        return i + 2;
    }
    Check(codeset == zq::term::Codeset::kEucJp && i + 1 < out.size());
    uint8_t second = uint8_t(out[i + 1]);
    if (b == 0x8E) Check(second >= 0xA1 && second <= 0xDF);
    else Check(b >= 0xA1 && b <= 0xFE && second >= 0xA1 && second <= 0xFE);
    return i + 2;
}

// Checks one UTF-8 character at out[i]; returns the index after it.
size_t CheckCharacter(const std::string& out, size_t i) {
    uint8_t b = uint8_t(out[i]);
    Check(b >= 0x20 && b != 0x7F);
    if (b < 0x80) return i + 1;
    size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    Check(b >= 0xC2 && b <= 0xF4 && i + length <= out.size());
    uint32_t cp = b & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
        uint8_t c = uint8_t(out[i + k]);
        Check((c & 0xC0) == 0x80);
        cp = cp << 6 | (c & 0x3F);
    }
    Check(cp >= 0xA0 && !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF);
    Check(!(length == 3 && cp < 0x800) && !(length == 4 && cp < 0x10000));
    return i + length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    zq::term::WriterSettings settings;
    settings.kind = zq::term::GlyphKind(data[0] % 3);
    settings.asciiLines = (data[0] & 0x10) != 0;
    settings.colours = (data[0] & 0x08) ? 0 : (data[0] & 0x20) ? 256 : 8;
    const zq::term::Codeset codesets[] = {zq::term::Codeset::kUtf8, zq::term::Codeset::kEucJp,
                                          zq::term::Codeset::kEightBit, zq::term::Codeset::kAscii,
                                          zq::term::Codeset::kShiftJis};
    // The rows use only data[1]'s low bits, so its top bit is free to add the fifth codeset.
    const zq::term::Codeset codeset = codesets[(data[0] >> 6) + (data[1] >> 7)];
    settings.output.codeset = codeset;
    for (uint32_t b = 0xA0; b <= 0xFF; ++b) settings.output.upper[b - 0x80] = b;  // Latin-1
    settings.output.lines = zq::term::MakeAlternateCharset(
        "\x1b(0", "\x1b(B", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
    int rows = 1 + data[1] % 8, columns = 1 + data[2] % 40;
    int termRows = 1 + data[3] % 8, termColumns = 1 + data[4] % 40;
    zq::term::ScreenWriter writer;
    writer.SetTerminalSize(termRows, termColumns);
    writer.Configure(settings);
    std::vector<uint8_t> cells(size_t(rows * columns * 2), 0x20);
    std::string out;
    for (size_t i = 5; i < size;) {
        // Each frame: a count of changes, then (cell index, character, attribute) triples.
        size_t changes = data[i++] % 16;
        for (size_t k = 0; k < changes && i + 2 < size; ++k, i += 3) {
            size_t cell = data[i] % (size_t(rows) * size_t(columns));
            cells[cell * 2] = data[i + 1];
            cells[cell * 2 + 1] = data[i + 2];
        }
        zq::term::CursorState cursor{(data[i - 1] & 1) != 0, data[i - 1] % 9, data[i - 1] % 41};
        out.clear();
        writer.Render(cells.data(), columns, rows, cursor, out);
        for (size_t j = 0; j < out.size();) {
            const bool utf8 = codeset == zq::term::Codeset::kUtf8;
            if (out[j] == 0x1B && !utf8 && j + 2 < out.size() && out[j + 1] == '(') {
                Check(out[j + 2] == '0' || out[j + 2] == 'B');
                j += 3;
            } else if (out[j] == 0x1B) {
                Check(j + 1 < out.size() && out[j + 1] == '[');
                j = CheckSequence(out, j + 2, termRows, termColumns, settings.colours < 8);
            } else {
                j = utf8 ? CheckCharacter(out, j) : CheckOtherCharacter(out, j, codeset);
            }
        }
    }
    return 0;
}
