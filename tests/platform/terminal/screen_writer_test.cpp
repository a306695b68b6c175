// The diff writer under a terminal emulator: what the emulator shows after each render must be
// the buffer, in the right colours and columns, whatever bytes the buffer holds.
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/codeset_bytes.h"
#include "tests/e2e/vterm_screen.h"
#include "tests/platform/terminal/output_settings.h"

namespace zq::term {
namespace {

using testing::ScreenCell;
using testing::SgrParameters;
using testing::VtermScreen;

std::string Hex(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "%02Xh", b);
    return s;
}

// A program screen, a writer and an emulator of the same size.
class WriterFixture {
public:
    WriterFixture(int rows, int columns, WriterSettings settings = {}, int termRows = 0,
                  int termColumns = 0)
        : rows_(rows), columns_(columns), cells_(size_t(rows * columns * 2)),
          vt_(termRows ? termRows : rows, termColumns ? termColumns : columns) {
        for (size_t i = 0; i < cells_.size(); i += 2) {
            cells_[i] = ' ';
            cells_[i + 1] = 0x07;
        }
        writer_.SetTerminalSize(termRows ? termRows : rows, termColumns ? termColumns : columns);
        writer_.Configure(settings);
    }
    void Put(int row, int column, uint8_t ch, uint8_t attr = 0x07) {
        cells_[size_t((row * columns_ + column) * 2)] = ch;
        cells_[size_t((row * columns_ + column) * 2 + 1)] = attr;
    }
    void PutBytes(int row, int column, const std::vector<uint8_t>& bytes, uint8_t attr = 0x07) {
        for (size_t i = 0; i < bytes.size(); ++i) Put(row, column + int(i), bytes[i], attr);
    }
    std::string Draw(CursorState cursor = {}) {
        std::string out;
        writer_.Render(cells_.data(), columns_, rows_, cursor, out);
        vt_.Feed(reader_ ? reader_->Read(out) : out);
        return out;
    }
    void SetMono(const MonoSequences& mono) { writer_.SetMonoSequences(mono); }
    void SetControl(const ControlStrings& control) { writer_.SetControlStrings(control); }
    // The emulator reads what the writer sends as a terminal of this codeset (an iconv name).
    void ReadAs(const char* iconvName) {
        reader_ = std::make_unique<testing::CodesetReader>(iconvName);
    }
    std::string Fault() { return reader_ ? reader_->fault() : ""; }
    const std::vector<uint8_t>& Cells() const { return cells_; }
    VtermScreen& Vt() { return vt_; }

private:
    int rows_, columns_;
    std::vector<uint8_t> cells_;
    ScreenWriter writer_;
    VtermScreen vt_;
    std::unique_ptr<testing::CodesetReader> reader_;
};

// The codesets besides UTF-8, with the iconv name the emulator's side reads each in.
struct CodesetCase {
    const char* name;
    Codeset codeset;
    const char* iconvName;
};
const CodesetCase kCodesets[] = {
    {"EUC-JP", Codeset::kEucJp, "EUC-JP"},
    {"Shift_JIS", Codeset::kShiftJis, "CP932"},
    {"ISO-8859-1", Codeset::kEightBit, "ISO-8859-1"},
    {"ASCII", Codeset::kAscii, "ASCII"},
};

// A terminal of the codeset with xterm's alternate character set (or none).
WriterSettings SettingsIn(Codeset codeset, GlyphKind kind, bool alternate = true) {
    WriterSettings settings{kind, false, 256, {}};
    settings.output.codeset = codeset;
    if (alternate) settings.output.lines = MakeAlternateCharset("\x1b(0", "\x1b(B", kXtermAcsc);
    if (codeset == Codeset::kEightBit) settings.output.upper = Latin1UpperHalf();
    return settings;
}

size_t Count(const std::string& s, const std::string& part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

constexpr int kAnsiOfBios[8] = {0, 4, 2, 6, 1, 5, 3, 7};

TEST(ScreenWriterColours, EveryAttributeShowsItsColours) {
    for (int colours : {256, 16, 8}) {
        WriterSettings settings;
        settings.colours = colours;
        WriterFixture f(16, 16, settings);
        for (int a = 0; a < 256; ++a) f.Put(a / 16, a % 16, 'x', uint8_t(a));
        f.Draw();
        for (int a = 0; a < 256; ++a) {
            ScreenCell cell = f.Vt().Cell(a / 16, a % 16);
            int fg = a & 15, bg = a >> 4;
            bool rich = colours >= 16;
            SCOPED_TRACE("attribute " + Hex(uint8_t(a)) + " colours " + std::to_string(colours));
            EXPECT_EQ(cell.text, "x");
            EXPECT_EQ(cell.foreground, kAnsiOfBios[fg & 7] + (rich && (fg & 8) ? 8 : 0));
            EXPECT_EQ(cell.background, kAnsiOfBios[bg & 7] + (rich && (bg & 8) ? 8 : 0));
            EXPECT_EQ(cell.bold, !rich && (fg & 8) != 0);
        }
    }
}

// A terminal's own strings in place of the ANSI ones: the cursor moved by row and column apart
// (CSI r d, CSI c G), colours by palette number (CSI 38;5;n m, CSI 48;5;n m), the cursor hidden
// and shown by the console's forms. Every attribute after every other shows its colours, the
// cursor lands where it should, and no other cursor move or colour form is sent.
TEST(ScreenWriterControl, TheTerminalsOwnStringsDrawTheSameScreen) {
    ControlStrings control;
    control.moveTo = [](int row, int column, std::string& out) {
        out += "\x1b[" + std::to_string(row + 1) + "d\x1b[" + std::to_string(column + 1) + "G";
    };
    control.hideCursor = "\x1b[?25l\x1b[?1c";
    control.showCursor = "\x1b[?25h\x1b[?0c";
    control.clear = "\x1b[H\x1b[2J";
    for (int n = 0; n < 16; ++n) {
        control.foreground.push_back("\x1b[38;5;" + std::to_string(n) + "m");
        control.background.push_back("\x1b[48;5;" + std::to_string(n) + "m");
    }
    for (int colours : {256, 8}) {
        SCOPED_TRACE(std::to_string(colours) + " colours");
        WriterSettings settings;
        settings.colours = colours;
        WriterFixture f(16, 16, settings);
        f.SetControl(control);
        std::string out;
        for (int round = 0; round < 2; ++round) {
            for (int a = 0; a < 256; ++a)
                f.Put(a / 16, a % 16, 'x', uint8_t(round == 0 ? a : a ^ 0x77));
            out += f.Draw(CursorState{true, 3, 4 + round});
            for (int a = 0; a < 256; ++a) {
                const int attribute = round == 0 ? a : a ^ 0x77;
                const int fg = attribute & 15, bg = attribute >> 4;
                const bool rich = colours >= 16;
                ScreenCell cell = f.Vt().Cell(a / 16, a % 16);
                ASSERT_EQ(cell.foreground, kAnsiOfBios[fg & 7] + (rich && (fg & 8) ? 8 : 0))
                    << Hex(uint8_t(attribute)) << " round " << round;
                ASSERT_EQ(cell.background, kAnsiOfBios[bg & 7] + (rich && (bg & 8) ? 8 : 0))
                    << Hex(uint8_t(attribute));
                ASSERT_EQ(cell.bold, !rich && (fg & 8) != 0) << Hex(uint8_t(attribute));
            }
            EXPECT_EQ(f.Vt().Cursor().row, 3);
            EXPECT_EQ(f.Vt().Cursor().col, 4 + round);
            EXPECT_TRUE(f.Vt().cursorVisible);
        }
        EXPECT_EQ(Count(out, "H"), 1u) << "only the clear's own home";
        EXPECT_NE(out.find(control.showCursor), std::string::npos);
        for (const std::string& params : SgrParameters(out))
            EXPECT_TRUE(params == "0" || params == "1" || params.rfind("38;5;", 0) == 0 ||
                        params.rfind("48;5;", 0) == 0)
                << "CSI " << params << " m";
    }
}

TEST(ScreenWriterMono, LookOfTheAttributesTheProgramDrawsWith) {
    struct LookCase {
        const char* use;
        uint8_t attribute;
        MonoLook look;
    };
    const LookCase cases[] = {
        {"example list and dialog interior (a_kp)", 0x17, {false, false}},
        {"example bar: 17h under the mask 66h (a_ca)", 0x71, {true, false}},
        {"example input field (a_dn)", 0x70, {true, false}},
        {"example frame (a_bp)", 0x1F, {false, true}},
        {"example error box (a_be, a_ke)", 0x4F, {false, true}},
        {"example banner (a_tr)", 0x08, {false, true}},
        {"a configuration without colours: everything 00h", 0x00, {false, false}},
        {"plain text", 0x07, {false, false}},
        {"bright on the same colour", 0x7F, {true, true}},
        {"equal colours in the lower half", 0x33, {false, false}},
        {"equal colours in the upper half", 0x44, {true, false}},
        {"a bright background counts as its colour", 0xF1, {true, false}},
    };
    for (const LookCase& c : cases)
        EXPECT_EQ(MonoLookFor(c.attribute), c.look) << c.use << ": " << Hex(c.attribute);
}

// Whatever a list's colour, its bar drawn with the mask 77h must look different from it.
TEST(ScreenWriterMono, AnAttributeAndItsPartnerUnder77hNeverLookAlike) {
    for (int a = 0; a < 256; ++a)
        EXPECT_NE(MonoLookFor(uint8_t(a)).reverse, MonoLookFor(uint8_t(a ^ 0x77)).reverse)
            << Hex(uint8_t(a));
}

// Every attribute, after every other one (the grid's neighbours, then each cell changed to the
// attribute of its partner), shows as MonoLookFor says, with no colour sent at all; the
// terminal's own sequences are used, and a terminal without bold gets none.
TEST(ScreenWriterMono, EveryAttributeShowsItsLookWithoutColours) {
    struct SequenceCase {
        const char* terminal;
        MonoSequences mono;
        std::vector<std::string> allowed;  // the parameters the SGR sequences may carry
    };
    const SequenceCase cases[] = {
        {"ANSI defaults", {}, {"0", "7", "1"}},
        {"vt100-like, SI after the reset", {"\x1b[m\x0f", "\x1b[7m", "\x1b[1m"}, {"", "7", "1"}},
        {"no bold", {"\x1b[m", "\x1b[7m", ""}, {"", "7"}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.terminal);
        WriterSettings settings;
        settings.colours = 0;
        WriterFixture f(16, 16, settings);
        f.SetMono(c.mono);
        std::string out;
        for (int round = 0; round < 2; ++round) {
            for (int a = 0; a < 256; ++a)
                f.Put(a / 16, a % 16, 'x', uint8_t(round == 0 ? a : a ^ 0x77));
            out += f.Draw();
            for (int a = 0; a < 256; ++a) {
                uint8_t attribute = uint8_t(round == 0 ? a : a ^ 0x77);
                ScreenCell cell = f.Vt().Cell(a / 16, a % 16);
                MonoLook look = MonoLookFor(attribute);
                ASSERT_EQ(cell.reverse, look.reverse) << Hex(attribute) << " round " << round;
                ASSERT_EQ(cell.bold, look.bold && !c.mono.bold.empty()) << Hex(attribute);
                ASSERT_EQ(cell.foreground, -1) << Hex(attribute);
                ASSERT_EQ(cell.background, -1) << Hex(attribute);
            }
        }
        for (const std::string& params : SgrParameters(out))
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), params), c.allowed.end())
                << "CSI " << params << " m";
        EXPECT_NE(out.find(c.mono.normal), std::string::npos);
    }
}

bool Printable(const std::string& utf8) {
    if (utf8.empty()) return false;
    uint8_t b = uint8_t(utf8[0]);
    if (b < 0x20 || b == 0x7F) return false;
    if (b == 0xC2 && utf8.size() > 1 && uint8_t(utf8[1]) < 0xA0) return false;  // C1 controls
    return true;
}

// Each byte at the even columns and '#' (which no byte pairs with) at the odd ones: every byte
// must show a printable glyph, the '#'s must stay in their columns, and the emulator must see
// no mode change, no bell and no reply.
TEST(ScreenWriterGlyphs, EveryByteOfEveryKindIsPrintableAndKeepsTheColumns) {
    const GlyphKind kinds[] = {GlyphKind::kPlain, GlyphKind::kDosV, GlyphKind::kJapanBios};
    for (GlyphKind kind : kinds) {
        for (bool ascii : {false, true}) {
            for (int b = 0; b < 256; ++b) {
                SCOPED_TRACE("kind " + std::to_string(int(kind)) + " ascii " +
                             std::to_string(ascii) + " byte " + Hex(uint8_t(b)));
                WriterSettings settings{kind, ascii, 256, {}};
                WriterFixture f(3, 12, settings);
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 12; ++c) f.Put(r, c, c % 2 ? '#' : uint8_t(b));
                f.Draw();
                VtermScreen& vt = f.Vt();
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 12; ++c) {
                        ScreenCell cell = vt.Cell(r, c);
                        ASSERT_TRUE(c % 2 ? cell.text == "#" : Printable(cell.text))
                            << "row " << r << " column " << c << ": " << vt.RowText(r);
                        ASSERT_EQ(cell.width, 1);
                    }
                }
                EXPECT_EQ(vt.propChanges, 0);
                EXPECT_EQ(vt.bells, 0);
                EXPECT_EQ(vt.replies, "");
                f.Put(2, 11, '!');  // no byte pairs with it
                f.Draw();
                EXPECT_EQ(vt.Cell(2, 11).text, "!") << vt.RowText(2);
            }
        }
    }
}

// As above in every other codeset, read back as its terminal reads it: every byte is a
// character of the codeset (none above 7Fh in ASCII, no C1 control in an 8-bit set), each cell
// one column, and the alternate character set is off again at the end of each draw.
TEST(ScreenWriterGlyphs, EveryByteOfEveryKindInEveryCodeset) {
    const GlyphKind kinds[] = {GlyphKind::kPlain, GlyphKind::kDosV, GlyphKind::kJapanBios};
    for (const CodesetCase& codeset : kCodesets) {
        for (GlyphKind kind : kinds) {
            for (bool alternate : {true, false}) {
                SCOPED_TRACE(std::string(codeset.name) + " kind " + std::to_string(int(kind)) +
                             " alternate " + std::to_string(alternate));
                WriterFixture f(16, 32, SettingsIn(codeset.codeset, kind, alternate));
                f.ReadAs(codeset.iconvName);
                for (int b = 0; b < 256; ++b) f.Put(b / 16, (b % 16) * 2, uint8_t(b));
                for (int r = 0; r < 16; ++r)
                    for (int c = 1; c < 32; c += 2) f.Put(r, c, '#');
                f.Draw();
                ASSERT_EQ(f.Fault(), "");
                VtermScreen& vt = f.Vt();
                for (int b = 0; b < 256; ++b) {
                    ScreenCell cell = vt.Cell(b / 16, (b % 16) * 2);
                    ASSERT_TRUE(Printable(cell.text)) << Hex(uint8_t(b)) << ": " << cell.text;
                    ASSERT_EQ(cell.width, 1) << Hex(uint8_t(b));
                    ASSERT_EQ(vt.Cell(b / 16, (b % 16) * 2 + 1).text, "#")
                        << Hex(uint8_t(b)) << ": " << vt.RowText(b / 16);
                }
                vt.Feed("\x1b[1;1Hq");
                EXPECT_EQ(vt.Cell(0, 0).text, "q") << "the alternate set was left on";
            }
        }
    }
}

struct CodesetRowCase {
    const char* name;
    Codeset codeset;
    GlyphKind kind;
    std::vector<uint8_t> bytes;  // put at column 0 of a 10-column row, 'x' after them
    const char* shown;           // the emulator's row text up to the 'x'
};

TEST(ScreenWriterGlyphs, DoubleByteAndLineCharactersInEachCodeset) {
    const Codeset euc = Codeset::kEucJp, sjis = Codeset::kShiftJis, latin = Codeset::kEightBit,
                  ascii = Codeset::kAscii;
    const GlyphKind dosv = GlyphKind::kDosV, plain = GlyphKind::kPlain;
    const CodesetRowCase cases[] = {
        {"kanji", euc, dosv, {0x93, 0xFA, 0x96, 0x7B}, "日本"},
        {"Greek: two cells, drawn narrow here", euc, dosv, {0x83, 0x9F}, "Α "},
        {"row 13 circled one: not in EUC-JP", euc, dosv, {0x87, 0x40}, "??"},
        {"half-width katakana", euc, dosv, {0xB1, 0xDD}, "ｱﾝ"},
        {"DOS/V lines by the alternate set", euc, dosv, {0x01, 0x06, 0x02, 0x19}, "┌─┐├"},
        {"Japan-BIOS double lines as single", sjis, GlyphKind::kJapanBios, {0x15, 0x13, 0x16}, "┌─┐"},
        {"kanji", sjis, dosv, {0x93, 0xFA, 0x96, 0x7B}, "日本"},
        {"row 13 circled one", sjis, dosv, {0x87, 0x40}, "① "},
        {"IBM PC lines", latin, plain, {0xC9, 0xCD, 0xBB, 0xB3}, "┌─┐│"},
        {"IBM PC letters Latin-1 has, and one it has not", latin, plain, {0x82, 0x9C, 0xE0}, "é£?"},
        {"IBM PC blocks", latin, plain, {0xB0, 0xB1, 0xB2, 0xDB, 0xDF}, "▒▒▒#-"},
        {"kanji where no Japanese is", latin, dosv, {0x93, 0xFA}, "??"},
        {"IBM PC letters in ASCII", ascii, plain, {0x82, 0x9C, 'e'}, "??e"},
        {"kanji in ASCII", ascii, dosv, {0x93, 0xFA, 'a'}, "??a"},
    };
    for (const CodesetRowCase& c : cases) {
        const CodesetCase* codeset = nullptr;
        for (const CodesetCase& k : kCodesets)
            if (k.codeset == c.codeset) codeset = &k;
        SCOPED_TRACE(std::string(codeset->name) + ": " + c.name);
        WriterFixture f(1, 10, SettingsIn(c.codeset, c.kind));
        f.ReadAs(codeset->iconvName);
        f.PutBytes(0, 0, c.bytes);
        f.Put(0, int(c.bytes.size()), 'x');
        f.Draw();
        EXPECT_EQ(f.Fault(), "");
        std::string row = f.Vt().RowText(0);
        EXPECT_EQ(row.substr(0, row.find('x')), c.shown) << row;
        EXPECT_EQ(f.Vt().Cell(0, int(c.bytes.size())).text, "x") << row;
    }
}

// A run of line glyphs shares one switch into the alternate set, across skipped cells too; text
// in between switches back; the clear starts outside it, and each draw ends outside it.
TEST(ScreenWriterGlyphs, LineRunsShareTheAlternateSet) {
    WriterFixture f(3, 10, SettingsIn(Codeset::kEucJp, GlyphKind::kDosV));
    f.ReadAs("EUC-JP");
    f.PutBytes(0, 0, {0x01, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x02});
    f.PutBytes(1, 0, {0x05, 'a', 'b', 0x05});
    std::string first = f.Draw();
    EXPECT_EQ(f.Fault(), "");
    EXPECT_EQ(first.find("\x1b[2J\x1b(B"), first.find("\x1b[2J")) << "the clear leaves the set";
    EXPECT_EQ(Count(first, "\x1b(0"), 2u) << "the frame and the first │ share one, the last │";
    EXPECT_EQ(Count(first, "\x1b(B"), 3u) << "the clear's, before 'ab', before the blank row";
    EXPECT_EQ(f.Vt().RowText(0), "┌────────┐");
    EXPECT_EQ(f.Vt().RowText(1), "│ab│      ");
    f.Put(0, 3, 0x05);
    f.Put(0, 7, 0x05);
    std::string two = f.Draw();
    EXPECT_EQ(Count(two, "\x1b(0"), 1u) << two;
    EXPECT_EQ(f.Vt().RowText(0), "┌──│───│─┐");
}

// Without colours a bright line glyph next to a plain one takes the normal sequence between
// them, which on many terminals (sgr0 = CSI m ESC ( B) leaves the line set as well: the next
// line glyph must still be drawn from the line set, not as the letter that stands for it.
TEST(ScreenWriterMono, LineRunSurvivesTheNormalSequence) {
    WriterSettings settings = SettingsIn(Codeset::kAscii, GlyphKind::kPlain);
    settings.colours = 0;
    WriterFixture f(1, 6, settings);
    f.SetMono({"\x1b[m\x1b(B", "\x1b[7m", "\x1b[1m"});
    f.ReadAs("ASCII");
    f.Put(0, 0, 0xDA, 0x0F);  // bold corners and line, then plain line and corner
    f.Put(0, 1, 0xC4, 0x0F);
    f.Put(0, 2, 0xC4, 0x07);
    f.Put(0, 3, 0xBF, 0x07);
    f.Draw();
    EXPECT_EQ(f.Fault(), "");
    EXPECT_EQ(f.Vt().RowText(0), "┌──┐  ");
    EXPECT_TRUE(f.Vt().Cell(0, 1).bold);
    EXPECT_FALSE(f.Vt().Cell(0, 2).bold);
}

struct DoubleByteCase {
    const char* name;
    GlyphKind kind;
    bool ascii;
    std::vector<uint8_t> bytes;  // put at column 0 of an 8-column row, 'x' after them
    const char* shown;           // the emulator's row text up to the 'x'
    int firstWidth;              // the emulator's width of column 0
};

TEST(ScreenWriterGlyphs, DoubleByteAndLineCharacters) {
    const DoubleByteCase cases[] = {
        {"wide kanji", GlyphKind::kDosV, false, {0x93, 0xFA, 0x96, 0x7B}, "日本", 2},
        {"one-column Greek is padded", GlyphKind::kDosV, false, {0x83, 0x9F}, "Α ", 1},
                // Counted two columns wide on a CJK terminal; one that draws it narrow still keeps the
        // next column (the emulator is such a one).
        {"ambiguous on CJK terminals", GlyphKind::kDosV, true, {0x83, 0x9F}, "Α ", 1},
        {"half-width katakana", GlyphKind::kDosV, false, {0xB1, 0xDD}, "ｱﾝ", 1},
        {"lead byte with a bad trail", GlyphKind::kDosV, false, {0x82, 0x7F}, "··", 1},
        {"unassigned pair", GlyphKind::kDosV, false, {0x85, 0x40}, "·@", 1},
        {"DOS/V lines", GlyphKind::kDosV, false, {0x01, 0x06, 0x02, 0x19}, "┌─┐├", 1},
        {"DOS/V lines as ASCII", GlyphKind::kDosV, true, {0x01, 0x06, 0x05, 0x19}, "+-|+", 1},
        {"Japan-BIOS lines", GlyphKind::kJapanBios, false, {0x15, 0x13, 0x16, 0x0D}, "╔═╗└", 1},
        {"IBM PC lines", GlyphKind::kPlain, false, {0xC9, 0xCD, 0xBB, 0xB3}, "╔═╗│", 1},
        {"IBM PC has no pairs", GlyphKind::kPlain, false, {0x82, 0xA0}, "éá", 1},
    };
    for (const DoubleByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriterFixture f(1, 8, WriterSettings{c.kind, c.ascii, 256, {}});
        f.PutBytes(0, 0, c.bytes);
        f.Put(0, int(c.bytes.size()), 'x');
        f.Draw();
        std::string row = f.Vt().RowText(0);
        EXPECT_EQ(row.substr(0, row.find('x')), c.shown) << row;
        EXPECT_EQ(f.Vt().Cell(0, int(c.bytes.size())).text, "x") << row;
        EXPECT_EQ(f.Vt().Cell(0, 0).width, c.firstWidth);
        // Every cell is remembered as shown, a wide glyph's second one too.
        EXPECT_EQ(f.Draw(), "") << "an unchanged frame sends nothing";
    }
}

TEST(ScreenWriterGlyphs, LeadByteInTheLastColumnStaysInItsRow) {
    WriterFixture f(2, 6, WriterSettings{GlyphKind::kDosV, false, 256, {}});
    f.PutBytes(0, 0, {'a', 'b', 'c', 'd', 'e', 0x82});
    f.PutBytes(1, 0, {0xA0, 'z'});
    f.Draw();
    EXPECT_EQ(f.Vt().RowText(0), "abcde·");
    EXPECT_EQ(f.Vt().RowText(1), "·z    ");
}

TEST(ScreenWriterDiff, UnchangedRedrawSendsNothingAndOneCellSendsLittle) {
    WriterFixture f(25, 80);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) f.Put(r, c, uint8_t('A' + (r + c) % 26), uint8_t(r * 7 + c));
    EXPECT_GT(f.Draw().size(), 2000u);
    EXPECT_EQ(f.Draw(), "");
    f.Put(12, 40, '*', 0x1F);
    std::string one = f.Draw();
    EXPECT_LT(one.size(), 24u) << one;
    EXPECT_EQ(f.Vt().Cell(12, 40).text, "*");
    // A visible cursor is placed after drawing, and not sent again while it stays.
    EXPECT_NE(f.Draw(CursorState{true, 3, 4}), "");
    EXPECT_EQ(f.Vt().Cursor().row, 3);
    EXPECT_EQ(f.Vt().Cursor().col, 4);
    EXPECT_TRUE(f.Vt().cursorVisible);
    EXPECT_EQ(f.Draw(CursorState{true, 3, 4}), "");
}

// Random cell changes, biased towards what makes columns drift: after every render the emulator
// must look exactly like a fresh emulator given a full redraw of the same buffer.
TEST(ScreenWriterDiff, RandomChangesMatchAFullRedraw) {
    const uint8_t pieces[][2] = {{0x93, 0xFA}, {0x83, 0x9F}, {0x84, 0x40}, {0x82, 0xA0},
                                 {0x81, 0x40}, {0xB1, 'a'},  {0x01, 0x06}, {0x82, 'x'}};
    struct { bool ascii; const char* codeset; } runs[] = {{false, "UTF-8"}, {true, "UTF-8"},
                                                          {false, "EUC-JP"}};
    for (const auto& run : runs) {
        const bool ascii = run.ascii;
        const bool euc = std::string(run.codeset) == "EUC-JP";
        WriterSettings settings{GlyphKind::kDosV, ascii, 16, {}};
        if (euc) settings = SettingsIn(Codeset::kEucJp, GlyphKind::kDosV);
        WriterFixture f(6, 17, settings);
        if (euc) f.ReadAs(run.codeset);
        std::mt19937 rng(ascii ? 7 : euc ? 5 : 3);
        for (int round = 0; round < 150; ++round) {
            int changes = int(rng() % 12) + 1;
            for (int i = 0; i < changes; ++i) {
                int row = int(rng() % 6), column = int(rng() % 16);
                uint8_t attr = uint8_t(rng() % 4 == 0 ? rng() : 0x07);
                if (rng() % 3 == 0) {
                    f.Put(row, column, uint8_t(rng()), attr);
                } else {
                    const uint8_t* piece = pieces[rng() % 8];
                    f.Put(row, column, piece[0], attr);
                    f.Put(row, column + 1, piece[1], attr);
                }
            }
            f.Draw();
            ScreenWriter fresh;
            fresh.SetTerminalSize(6, 17);
            fresh.Configure(settings);
            std::string all;
            fresh.Render(f.Cells().data(), 17, 6, CursorState{}, all);
            VtermScreen expected(6, 17);
            expected.Feed(euc ? testing::CodesetReader(run.codeset).Read(all) : all);
            for (int r = 0; r < 6; ++r) {
                for (int c = 0; c < 17; ++c) {
                    ScreenCell got = f.Vt().Cell(r, c), want = expected.Cell(r, c);
                    if (want.text.empty() && got.text.empty()) want = got = {};  // hidden halves
                    ASSERT_TRUE(got.text == want.text && got.width == want.width &&
                                got.foreground == want.foreground &&
                                got.background == want.background && got.bold == want.bold)
                        << "round " << round << " row " << r << " column " << c << ": "
                        << got.text << "/" << got.width << "/" << got.foreground << "/"
                        << got.background << " want " << want.text << "/" << want.width << "/"
                        << want.foreground << "/" << want.background << "\n got: "
                        << f.Vt().RowText(r) << "\nwant: " << expected.RowText(r);
                }
            }
        }
    }
}

// A terminal smaller than the program's screen shows its top-left part; nothing is addressed
// past its edge and a wide glyph that would cross the edge becomes a blank.
TEST(ScreenWriterDiff, SmallerTerminalShowsTheTopLeftAndNothingPastItsEdge) {
    WriterFixture f(10, 30, WriterSettings{GlyphKind::kDosV, false, 256, {}}, 5, 20);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 30; ++c) f.Put(r, c, uint8_t('a' + (r + c) % 26));
    f.PutBytes(4, 19, {0x93, 0xFA});
    std::string out = f.Draw();
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        int row = 0, column = 0;
        char final = 0;
        if (std::sscanf(out.c_str() + at + 2, "%d;%d%c", &row, &column, &final) == 3 &&
            final == 'H') {
            EXPECT_LE(row, 5);
            EXPECT_LE(column, 20);
        }
    }
    for (int r = 0; r < 4; ++r) {
        std::string want;
        for (int c = 0; c < 20; ++c) want += char('a' + (r + c) % 26);
        EXPECT_EQ(f.Vt().RowText(r), want);
    }
    EXPECT_EQ(f.Vt().Cell(4, 19).text, " ");
    EXPECT_EQ(f.Vt().Cell(4, 18).text, std::string(1, char('a' + (4 + 18) % 26)));
}

}  // namespace
}  // namespace zq::term
