// What an error box or the critical-error box showed: the double frame found on the screen of
// the scripted machine, its interior rows and whether its colours were the error-box colours.
#pragma once

#include <string>
#include <vector>

#include "console/draw.h"
#include "platform/scripted/scripted_machine.h"

namespace zq {

constexpr uint8_t kBoxFrame = 0x4F, kBoxText = 0x1E;  // a_be and a_ke in these tests

struct BoxView {
    int left = -1, top = -1, right = -1, bottom = -1;
    std::vector<std::string> rows;  // interior rows, blanks included
    bool colours = true;            // frame in kBoxFrame, interior in kBoxText
};

// The first double frame in kBoxFrame, by rows from the top; left stays -1 when there is none.
inline BoxView FindBox(const ScriptedMachine& m) {
    BoxView s;
    for (int r = 0; r < m.Rows() && s.left < 0; ++r) {
        for (int c = 0; c < m.Columns(); ++c) {
            if (m.CharAt(c, r) == BoxCharacter(BOX_DOUBLE_TOP_LEFT) &&
                m.AttrAt(c, r) == kBoxFrame) {
                s.left = c;
                s.top = r;
                break;
            }
        }
    }
    if (s.left < 0) return s;
    s.right = s.left;
    while (m.CharAt(s.right, s.top) != BoxCharacter(BOX_DOUBLE_TOP_RIGHT)) ++s.right;
    s.bottom = s.top;
    while (m.CharAt(s.left, s.bottom) != BoxCharacter(BOX_DOUBLE_BOTTOM_LEFT)) ++s.bottom;
    for (int r = s.top; r <= s.bottom; ++r) {
        for (int c = s.left; c <= s.right; ++c) {
            bool frame = r == s.top || r == s.bottom || c == s.left || c == s.right;
            s.colours &= m.AttrAt(c, r) == (frame ? kBoxFrame : kBoxText);
        }
        if (r > s.top && r < s.bottom) {
            s.rows.push_back(m.TextAt(s.left + 1, r, s.right - s.left - 1));
        }
    }
    return s;
}

// The text at `column` in a row of `width` blanks.
inline std::string RowWith(int column, const std::string& text, int width) {
    std::string row(width, ' ');
    row.replace(column, text.size(), text);
    return row.substr(0, width);
}

}  // namespace zq
