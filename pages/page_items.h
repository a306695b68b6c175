// The item texts of the function-key, menu and option pages: twenty buffers that the three pages
// share (only one of them is open at a time), the bounded text joining they are built with, the
// loop that runs each of them, and the label-and-command editing the function-key and menu
// pages share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "config/config_area.h"
#include "config/file_key_table.h"
#include "config/value_rules.h"
#include "errors/texts.h"
#include "pages/page_state.h"
#include "widgets/line_editor.h"
#include "widgets/popup_menu.h"

namespace zq {

// The first `count` buffers of the pages' state (PageState::itemBuffers, 1-20) as a null-ended
// item list for PopupMenu.
const char* const* PageItemList(int count);

// One of the three text pages: its list's title, its number of rows (1-20), what fills the
// first `rows` buffers with its items, and what a picked row runs.
struct TextPage {
    const char* title;
    int rows;
    void (*buildItems)();
    MenuCallback onChosen;
};

// Builds the page's items and opens its list, centred in the pages' colours; while a callback
// closes the list (done), builds them again and opens it again. Returns after ESC, or when the
// list's window cannot open.
void RunTextPage(const TextPage& page);

// Writes head, then at most `tailLimit` bytes of tail, then blanks up to `padTo` bytes, into
// `out` of `size` bytes; never writes past `size` - 1 bytes and always ends the text. The tail
// is cut by bytes (a lone lead byte left at the end is drawn as a blank). Returns `out`.
char* JoinText(char* out, size_t size, const char* head, const char* tail,
               size_t tailLimit = SIZE_MAX, size_t padTo = 0);

// Copies text into a field of `size` bytes, cut to size - 1 bytes.
void CopyField(char* field, size_t size, const char* text);

// A field's check at Enter for the text (an entry's label) or the command of file key N: the
// key's own check (CheckText, CheckCommand, value_rules.h), with the reason in the message
// language; and the two for every key, by its number.
template <int N>
const char* TextFieldCheck(const char* text) {
    return FieldFaultText(CheckText(kFileKeyTable[size_t(N)], text).fault);
}
template <int N>
const char* CommandFieldCheck(const char* text) {
    return FieldFaultText(CheckCommand(kFileKeyTable[size_t(N)], text).fault);
}
template <size_t... N>
constexpr std::array<EntryCheck, sizeof...(N)> TextFieldChecks(std::index_sequence<N...>) {
    return {&TextFieldCheck<int(N)>...};
}
template <size_t... N>
constexpr std::array<EntryCheck, sizeof...(N)> CommandFieldChecks(std::index_sequence<N...>) {
    return {&CommandFieldCheck<int(N)>...};
}
inline constexpr auto kTextFieldChecks =
    TextFieldChecks(std::make_index_sequence<size_t(kFileKeyCount)>());
inline constexpr auto kCommandFieldChecks =
    CommandFieldChecks(std::make_index_sequence<size_t(kFileKeyCount)>());

// The number of the file key of a menu entry (menu) or a function key (F1-F10 0-9, Shift+F1-F10
// 10-19).
int EntryKeyNumber(bool menu, int index);

// The function-key and menu pages' callback body for the entry of file key `key`, under the
// picked row: a TextPrompt for the label (caption + `word`, "title" or "label"; 20 cells and the
// row's limit; the key's check at Enter; ESC there skips the rest), the label stored and the row
// rewritten as caption + label with its bar, then a CommandEntry for the command (caption +
// label as its prompt; 76 cells scrolling through the row's 79 bytes; its check at Enter),
// stored after Enter. The menu page's caption is empty.
void EditEntryRow(MenuPick* pick, int key, const char* caption, TextId word);

}  // namespace zq
