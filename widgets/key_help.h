// The keys' help that F1 opens: a centred box in the list colours with the keys of the place the
// user is in, closed by any key, and the helps of the two places the widgets own (a list and a
// field).
#pragma once

#include "errors/texts.h"

namespace zq {

// A help's lines, first to last, as text ids of the message language.
struct KeyHelp {
    const TextId* lines;
    int count;
};

// The keys of a list (PopupMenu, ChoiceMenu) and of an input field (the line editor).
extern const KeyHelp kListHelp;
extern const KeyHelp kFieldHelp;

// Opens the box over whatever is on the screen: the title in its top frame, the help's lines
// and the closing line, framed in a_bp on a_kp like the lists. Waits for a key, which closes
// it and does nothing else (a function key goes whole, a double-byte character with its second
// byte), and puts back the cells it covered. Nothing is shown when the window cannot open.
// On a screen narrower than the box its lines wrap (WrapText); on one too short for its rows
// it shows as many as fit, with a mark on the frame, and a key other than ESC shows the next
// of them until the last are shown.
void ShowKeyHelp(const KeyHelp& help);

}  // namespace zq
