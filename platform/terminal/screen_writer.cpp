// The diff writer. One rule drives it: a cell is sent only when its slot differs from the model
// of the terminal, and both halves of a two-column glyph go together, old or new.
#include "platform/terminal/screen_writer.h"

#include <algorithm>

namespace zq::term {

namespace {

constexpr uint8_t kAnsiOfBios[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr Slot kUnknown{0, 0, SlotForm::kNarrow};

// An attribute as the terminal shows it: ANSI colour numbers (8-15 only with 16 colours or
// more) and, on 8 colours, bold for a bright foreground.
struct ColourParts {
    bool bold;
    int foreground, background;
};

ColourParts ColoursFor(uint8_t attribute, int colours) {
    int fg = attribute & 0x0F, bg = attribute >> 4;
    bool rich = colours >= 16;
    ColourParts p;
    p.bold = !rich && (fg & 8) != 0;
    p.foreground = kAnsiOfBios[fg & 7] + ((fg & 8) && rich ? 8 : 0);
    p.background = kAnsiOfBios[bg & 7] + ((bg & 8) && rich ? 8 : 0);
    return p;
}

// The same as SGR parameters: 30-37 and 90-97, 40-47 and 100-107.
struct SgrParts {
    bool bold;
    int foreground, background;
};

SgrParts PartsFor(uint8_t attribute, int colours) {
    ColourParts c = ColoursFor(attribute, colours);
    auto sgr = [](int base, int n) { return n < 8 ? base + n : base + 60 + n - 8; };
    return {c.bold, sgr(30, c.foreground), sgr(40, c.background)};
}

void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

}  // namespace

std::string SgrFor(uint8_t attribute, int colours) {
    SgrParts p = PartsFor(attribute, colours);
    std::string s = p.bold ? "0;1;" : "0;";
    AppendNumber(p.foreground, s);
    s += ';';
    AppendNumber(p.background, s);
    return s;
}

MonoLook MonoLookFor(uint8_t attribute) {
    int fg = attribute & 7, bg = (attribute >> 4) & 7;
    return {bg > fg || (bg == fg && bg >= 4), (attribute & 8) != 0};
}

void ScreenWriter::Configure(const WriterSettings& settings) {
    settings_ = settings;
    Invalidate();
}

void ScreenWriter::SetMonoSequences(const MonoSequences& mono) {
    mono_ = mono;
    Invalidate();
}

void ScreenWriter::SetControlStrings(const ControlStrings& strings) {
    control_ = strings;
    Invalidate();
}

bool ScreenWriter::ColoursByStrings() const {
    const size_t needed = settings_.colours >= 16 ? 16 : 8;
    return control_.foreground.size() >= needed && control_.background.size() >= needed;
}

void ScreenWriter::SetTerminalSize(int rows, int columns) {
    termRows_ = std::max(rows, 1);
    termColumns_ = std::max(columns, 1);
    Invalidate();
}

void ScreenWriter::Invalidate() {
    clearNeeded_ = true;
    cursorShown_ = -1;  // the terminal may have been given back meanwhile, its cursor shown
    shown_.assign(size_t(termRows_) * size_t(termColumns_), kUnknown);
}

void ScreenWriter::MoveTo(int row, int column, std::string& out) {
    if (row == cursorRow_ && column == cursorColumn_) return;
    if (control_.moveTo) {
        control_.moveTo(row, column, out);
    } else {
        out += "\x1b[";
        AppendNumber(row + 1, out);
        out += ';';
        AppendNumber(column + 1, out);
        out += 'H';
    }
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ScreenWriter::SetAttribute(uint8_t attribute, std::string& out) {
    if (attribute_ == attribute) return;
    if (Mono()) {
        SetMonoAttribute(attribute, out);
        return;
    }
    if (ColoursByStrings()) {
        SetColourByStrings(attribute, out);
        return;
    }
    std::string params;
    if (attribute_ < 0) {
        params = SgrFor(attribute, settings_.colours);
    } else {
        // Only the parts that change, so a run of one colour costs one short sequence. Two
        // attributes may look alike (bright backgrounds on 8 colours): then nothing is sent.
        SgrParts was = PartsFor(uint8_t(attribute_), settings_.colours);
        SgrParts now = PartsFor(attribute, settings_.colours);
        if (was.bold != now.bold) params += now.bold ? "1;" : "22;";
        if (was.foreground != now.foreground) params += std::to_string(now.foreground) + ";";
        if (was.background != now.background) params += std::to_string(now.background) + ";";
        if (!params.empty()) params.pop_back();
    }
    attribute_ = attribute;
    if (params.empty()) return;
    out += "\x1b[";
    out += params;
    out += 'm';
}

// Turning reverse or bold off takes the terminal's normal sequence, which turns everything off
// (on many terminals the alternate character set too, so that is left first and knowingly);
// what stays on is then sent again.
void ScreenWriter::SetMonoAttribute(uint8_t attribute, std::string& out) {
    const MonoSequences& seq = mono_;
    auto lookOf = [&](uint8_t a) {
        MonoLook look = MonoLookFor(a);
        look.bold = look.bold && !seq.bold.empty();
        return look;
    };
    MonoLook now = lookOf(attribute);
    MonoLook was = attribute_ < 0 ? MonoLook{} : lookOf(uint8_t(attribute_));
    bool reset = attribute_ < 0 || (was.reverse && !now.reverse) || (was.bold && !now.bold);
    attribute_ = attribute;
    if (reset) {
        SetAlternate(false, out);
        out += seq.normal;
        was = MonoLook{};
    }
    if (now.reverse && !was.reverse) out += seq.reverse;
    if (now.bold && !was.bold) out += seq.bold;
}

// With the terminal's own colour strings each part goes by itself; turning bold off takes the
// normal sequence, which turns everything off, so both colours are sent again after it.
void ScreenWriter::SetColourByStrings(uint8_t attribute, std::string& out) {
    ColourParts now = ColoursFor(attribute, settings_.colours);
    ColourParts was = attribute_ < 0 ? ColourParts{} : ColoursFor(uint8_t(attribute_),
                                                                  settings_.colours);
    bool reset = attribute_ < 0 || (was.bold && !now.bold && !mono_.bold.empty());
    attribute_ = attribute;
    if (reset) {
        SetAlternate(false, out);
        out += mono_.normal;
        was = ColourParts{false, -1, -1};
    }
    if (now.bold && !was.bold) out += mono_.bold;
    if (now.foreground != was.foreground) out += control_.foreground[size_t(now.foreground)];
    if (now.background != was.background) out += control_.background[size_t(now.background)];
}

void ScreenWriter::SetAlternate(bool on, std::string& out) {
    if (alternateOn_ == on) return;
    out += on ? settings_.output.lines.enter : settings_.output.lines.leave;
    alternateOn_ = on;
}

void ScreenWriter::ShowCursor(bool on, std::string& out) {
    if (cursorShown_ == int(on)) return;
    out += on ? control_.showCursor : control_.hideCursor;
    cursorShown_ = on;
}

// Marks the columns to send: every slot that differs, widened so that a two-column glyph, the
// new one or the one the terminal shows now, is always redrawn whole.
void ScreenWriter::MarkDirty(const Slot* next, const Slot* shown, int visible) {
    dirty_.assign(size_t(visible), 0);
    for (int c = 0; c < visible; ++c) dirty_[size_t(c)] = !(next[c] == shown[c]);
    for (bool changed = true; changed;) {
        changed = false;
        for (int c = 0; c < visible; ++c) {
            if (!dirty_[size_t(c)]) continue;
            auto mark = [&](int other) {
                if (other >= 0 && other < visible && !dirty_[size_t(other)]) {
                    dirty_[size_t(other)] = 1;
                    changed = true;
                }
            };
            // An unsure glyph may spill into the next column, so its neighbour goes with it.
            if (next[c].form == SlotForm::kWide || shown[c].form == SlotForm::kWide ||
                next[c].form == SlotForm::kUnsure || shown[c].form == SlotForm::kUnsure)
                mark(c + 1);
            if (next[c].form == SlotForm::kCovered || shown[c].form == SlotForm::kCovered)
                mark(c - 1);
        }
    }
}

void ScreenWriter::RenderRow(int row, const Slot* next, int visible, std::string& out) {
    Slot* shown = shown_.data() + size_t(row) * size_t(termColumns_);
    MarkDirty(next, shown, visible);
    for (int c = 0; c < visible; ++c) {
        if (!dirty_[size_t(c)] || next[c].form == SlotForm::kCovered) continue;
        if (cursorShown_ != 0) ShowCursor(false, out);
        MoveTo(row, c, out);
        SetAttribute(next[c].attribute, out);
        int columns = next[c].form == SlotForm::kWide ? 2 : 1;
        GlyphBytes glyph = EncodeGlyph(next[c].glyph, columns, settings_.output);
        SetAlternate(glyph.alternate, out);
        bool guessedWide =
            columns == 2 && (IsAmbiguousCodePoint(next[c].glyph) || glyph.widthUnsure);
        if (guessedWide) {
            // Counted two columns on a CJK terminal; should this one draw it narrow after all,
            // the blanks keep its second cell clean and the cursor is placed again after it.
            out += "  ";
            cursorColumn_ += 2;
            MoveTo(row, c, out);
        }
        out.append(glyph.bytes, glyph.length);
        shown[c] = next[c];
        if (guessedWide) {
            shown[c + 1] = next[c + 1];
            cursorRow_ = cursorColumn_ = -1;
        } else if (next[c].form == SlotForm::kWide) {
            shown[c + 1] = next[c + 1];
            cursorColumn_ += 2;
        } else if (next[c].form == SlotForm::kUnsure) {
            cursorRow_ = cursorColumn_ = -1;  // the terminal may have moved one or two columns
        } else {
            ++cursorColumn_;
        }
    }
}

void ScreenWriter::PlaceCursor(const CursorState& cursor, int rows, int columns,
                               std::string& out) {
    bool inside = cursor.row >= 0 && cursor.row < rows && cursor.column >= 0 &&
                  cursor.column < columns;
    if (!cursor.visible || !inside) {
        ShowCursor(false, out);
        return;
    }
    MoveTo(cursor.row, cursor.column, out);
    ShowCursor(true, out);
}

void ScreenWriter::Render(const uint8_t* cells, int columns, int rows, const CursorState& cursor,
                          std::string& out) {
    if (clearNeeded_) {
        // The clear takes the current background, so the attribute is reset first.
        ShowCursor(false, out);
        out += Mono() || ColoursByStrings() ? mono_.normal : std::string("\x1b[0m");
        out += control_.clear;
        // Whoever had the terminal meanwhile may have left it in the alternate set.
        if (!settings_.output.LinesAsUtf8()) out += settings_.output.lines.leave;
        alternateOn_ = false;
        attribute_ = -1;
        cursorRow_ = cursorColumn_ = -1;
        clearNeeded_ = false;
    }
    int visibleRows = std::min(rows, termRows_);
    int visibleColumns = std::min(columns, termColumns_);
    if (visibleRows <= 0 || visibleColumns <= 0) return;
    row_.resize(size_t(std::max(columns, 0)) + 1);
    for (int r = 0; r < visibleRows; ++r) {
        MapRow(cells + size_t(r) * size_t(columns) * 2, columns, settings_.kind,
               settings_.asciiLines, row_.data(), settings_.output.PairsFillTwoColumns());
        Slot& last = row_[size_t(visibleColumns - 1)];
        if (last.form == SlotForm::kWide && visibleColumns < columns)
            last = {' ', last.attribute, SlotForm::kNarrow};  // half of it would lie past the edge
        RenderRow(r, row_.data(), visibleColumns, out);
    }
    SetAlternate(false, out);
    PlaceCursor(cursor, visibleRows, visibleColumns, out);
}

}  // namespace zq::term
