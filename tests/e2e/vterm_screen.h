// A terminal emulator screen for tests (libvterm): feed it the bytes a program sends, then read
// back cells, colours, the cursor and the modes the bytes switched; and the attribute sequences
// among those bytes. Header-only, shared by the terminal machine's own tests and the end-to-end
// tests.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/utf8.h"

namespace zq::testing {

struct ScreenCell {
    std::string text;  // the cell's glyph as UTF-8; empty for the right half of a wide glyph
    int width = 1;
    int foreground = -1, background = -1;  // palette indexes; -1 for the default colour
    bool bold = false;
    bool reverse = false;
};

class VtermScreen {
public:
    VtermScreen(int rows, int columns) : rows_(rows), columns_(columns) {
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_ = {};
        callbacks_.settermprop = &VtermScreen::OnProp;
        callbacks_.bell = &VtermScreen::OnBell;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        vterm_output_set_callback(vt_, &VtermScreen::OnOutput, this);
        propChanges = 0;  // what the reset itself set
    }
    ~VtermScreen() { vterm_free(vt_); }
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void Feed(const std::string& bytes) {
        if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
        vterm_screen_flush_damage(screen_);
    }
    void Resize(int rows, int columns) {
        rows_ = rows;
        columns_ = columns;
        vterm_set_size(vt_, rows, columns);
    }

    ScreenCell Cell(int row, int column) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
        ScreenCell out;
        out.width = c.width;
        out.bold = c.attrs.bold;
        out.reverse = c.attrs.reverse;
        out.foreground = ColourIndex(c.fg, true);
        out.background = ColourIndex(c.bg, false);
        if (c.chars[0] == uint32_t(-1)) return out;
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i)
            AppendUtf8(c.chars[i], out.text);
        if (out.text.empty()) out.text = " ";
        return out;
    }
    // A row's text (the glyphs of its cells, right halves of wide glyphs skipped).
    std::string RowText(int row) const {
        std::string s;
        for (int c = 0; c < columns_; ++c) s += Cell(row, c).text;
        return s;
    }
    std::string Text() const {
        std::string s;
        for (int r = 0; r < rows_; ++r) s += RowText(r) + "\n";
        return s;
    }
    VTermPos Cursor() const {
        VTermPos p{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return p;
    }

    bool altScreen = false;
    bool cursorVisible = true;
    int propChanges = 0;  // any mode other than the cursor's visibility
    int bells = 0;
    std::string replies;  // what the terminal answered (cursor-position reports ...)

private:
    static int ColourIndex(const VTermColor& c, bool foreground) {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
        return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
    }
    static int OnProp(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<VtermScreen*>(user);
        if (prop == VTERM_PROP_ALTSCREEN) self->altScreen = value->boolean;
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean;
        else self->propChanges++;
        return 1;
    }
    static int OnBell(void* user) {
        static_cast<VtermScreen*>(user)->bells++;
        return 1;
    }
    static void OnOutput(const char* bytes, size_t length, void* user) {
        static_cast<VtermScreen*>(user)->replies.append(bytes, length);
    }

    int rows_, columns_;
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_;
};

// The parameters of every CSI ... m sequence in `out`, one string per sequence.
inline std::vector<std::string> SgrParameters(const std::string& out) {
    std::vector<std::string> all;
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        size_t end = out.find_first_not_of("0123456789;", at + 2);
        if (end != std::string::npos && out[end] == 'm')
            all.push_back(out.substr(at + 2, end - at - 2));
    }
    return all;
}

}  // namespace zq::testing
