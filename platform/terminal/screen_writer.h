// The diff writer: keeps a model of what the terminal shows and turns the video buffer into the
// shortest plain byte string that makes the terminal show the buffer (cursor moves, colours,
// glyphs in the terminal's codeset). Pure: it only appends to a string, so tests and fuzzers can
// drive it alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/glyph_encoding.h"
#include "platform/terminal/glyphs.h"

namespace zq::term {

// The sequences a terminal with fewer than 8 colours shows attributes with (terminfo sgr0, rev
// and bold); `bold` is empty when the terminal has none. `normal` and `bold` also turn bold off
// (everything off) and on where the colours are the terminal's own strings.
struct MonoSequences {
    std::string normal = "\x1b[0m", reverse = "\x1b[7m", bold = "\x1b[1m";
};

// The terminal's own strings for what the writer sends besides glyphs (terminfo's cup, civis,
// cnorm, clear, setaf and setab, padded as the terminal asks). The defaults, and an empty
// `moveTo` or colour table, are the ANSI forms the writer makes itself.
struct ControlStrings {
    // Appends what puts the cursor on `row`, `column` (from 0).
    std::function<void(int row, int column, std::string& out)> moveTo;
    std::string hideCursor = "\x1b[?25l", showCursor = "\x1b[?25h";
    std::string clear = "\x1b[2J";  // blanks the screen in the current background
    // What sets each ANSI colour (0-7, or 0-15 with 16 colours or more) as the foreground and
    // as the background; empty: SGR parameters, several in one sequence.
    std::vector<std::string> foreground, background;
};

struct WriterSettings {
    GlyphKind kind = GlyphKind::kPlain;
    bool asciiLines = false;  // the terminal draws line characters two columns wide
    int colours = 8;          // terminfo "colors": 16 or more gives the bright SGR codes, fewer
                              // than 8 no colour at all (attributes as MonoLookFor says)
    OutputCodeset output;     // the bytes glyphs go out as
};

struct CursorState {
    bool visible = false;
    int row = 0, column = 0;  // cell of the program's screen
};

// The SGR parameters for a text attribute (BIOS colour order), e.g. "0;1;31;44". BIOS colour n
// is ANSI colour n with red and blue swapped; bright foregrounds are 90-97 where the terminal has
// 16 colours and bold on 8-colour terminals; bright backgrounds are 100-107 or plain on 8.
std::string SgrFor(uint8_t attribute, int colours);

// How a terminal without colours shows an attribute. Reverse video when the background's colour
// number (0-7) is above the foreground's, or equal to it and 4 or more: so an attribute and its
// partner under the mask 77h (the mask a selection bar or a field may be drawn with) never look
// alike, and the example configuration's bar (17h under 66h gives 71h) and fields (70h) stand
// out from its lists (17h). Bold for a bright foreground.
struct MonoLook {
    bool reverse = false, bold = false;
    bool operator==(const MonoLook&) const = default;
};
MonoLook MonoLookFor(uint8_t attribute);

class ScreenWriter {
public:
    // Each of these three forces the next Render to clear the terminal and draw everything.
    void Configure(const WriterSettings& settings);
    // The sequences used when the settings have fewer than 8 colours (ANSI ones until set).
    void SetMonoSequences(const MonoSequences& mono);
    // The terminal's own control strings (ANSI ones until set).
    void SetControlStrings(const ControlStrings& strings);
    void SetTerminalSize(int rows, int columns);
    // The same, and nothing of the terminal's state is taken as known (the cursor's visibility
    // included): for a terminal that was given back and taken again.
    void Invalidate();

    // Appends what the terminal needs to show `cells` (rows x columns cells of character byte and
    // attribute byte). Only the part inside the terminal's size is drawn and nothing is written
    // past its edge (autowrap must be off). Appends nothing when the terminal already shows it
    // all. The only sequences used: the ControlStrings (by default CSI r;c H, CSI ... m, CSI 2 J,
    // CSI ? 25 h/l), the MonoSequences without colours or with the terminal's own colour
    // strings, and outside UTF-8 the alternate character set's enter and leave, which a run of
    // line glyphs shares and which is always left by the end of the string.
    void Render(const uint8_t* cells, int columns, int rows, const CursorState& cursor,
                std::string& out);

    int TerminalRows() const { return termRows_; }
    int TerminalColumns() const { return termColumns_; }

private:
    void RenderRow(int row, const Slot* next, int visible, std::string& out);
    void MarkDirty(const Slot* next, const Slot* shown, int visible);
    void MoveTo(int row, int column, std::string& out);
    void SetAttribute(uint8_t attribute, std::string& out);
    void SetMonoAttribute(uint8_t attribute, std::string& out);
    void SetColourByStrings(uint8_t attribute, std::string& out);
    bool Mono() const { return settings_.colours < 8; }
    // The colours come from the terminal's own strings rather than SGR parameters.
    bool ColoursByStrings() const;
    void ShowCursor(bool on, std::string& out);
    void SetAlternate(bool on, std::string& out);
    void PlaceCursor(const CursorState& cursor, int rows, int columns, std::string& out);

    WriterSettings settings_;
    MonoSequences mono_;
    ControlStrings control_;
    int termRows_ = 25, termColumns_ = 80;
    bool clearNeeded_ = true;
    std::vector<Slot> shown_;      // termRows_ x termColumns_; a glyph of 0 means unknown
    std::vector<Slot> row_;        // scratch: one mapped row of the program's screen
    std::vector<uint8_t> dirty_;   // scratch: per column of a row
    int cursorRow_ = -1, cursorColumn_ = -1;  // the terminal's cursor; -1 when not known
    int attribute_ = -1;                      // the terminal's current attribute; -1 unknown
    int cursorShown_ = -1;                    // 0 hidden, 1 shown, -1 unknown
    bool alternateOn_ = false;  // the alternate character set; only ever on inside a Render
};

}  // namespace zq::term
