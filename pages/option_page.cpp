// The option page: its row table (label, value, how the value is edited), the rows' texts, and
// the dialog or choice list each row opens under itself.
#include "pages/option_page.h"

#include <cstdio>
#include <iterator>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/file_key_table.h"
#include "config/value_rules.h"
#include "console/draw.h"
#include "errors/texts.h"
#include "pages/page_items.h"
#include "widgets/input_dialog.h"
#include "widgets/records.h"

namespace zq {

namespace {

const char kTitle[] = "Option";
constexpr size_t kValueShown = 30;  // bytes of a value shown after its label
constexpr uint16_t kPathField = 76;
constexpr uint16_t kTimeField = 20;

enum class Kind { kText, kTime, kSwitch };

// Digits the time's field takes.
constexpr uint16_t kTimeDigits = 20;

struct OptionRow {
    TextId label;  // exactly 15 bytes in either language
    Kind kind;
    int key;       // the file key the row edits (file_key_table.h)
    // kText: the input field's width; kText and kTime: the prompt.
    uint16_t inputWidth;
    TextId prompt;
    // kSwitch: the choice list's title, its two items (first stores 1), and the values shown
    // for not 0 and for 0.
    TextId choiceTitle;
    TextId choices[2];
    TextId shownOn;
    TextId shownOff;
};

// The row table holds text numbers: the texts themselves follow the message language. Each row
// names its key; its field, limit and check come from the key's row.
constexpr OptionRow TextRow(TextId label, const char* key, uint16_t width, TextId prompt) {
    return OptionRow{label, Kind::kText, FileKeyNumber(key), width, prompt, kTextCount, {},
                     kTextCount, kTextCount};
}

constexpr OptionRow TimeRow(TextId label, const char* key, TextId prompt) {
    return OptionRow{label, Kind::kTime, FileKeyNumber(key), 0, prompt, kTextCount, {},
                     kTextCount, kTextCount};
}

constexpr OptionRow SwitchRow(TextId label, const char* key, TextId title, TextId first,
                              TextId second, TextId on, TextId off) {
    return OptionRow{label, Kind::kSwitch, FileKeyNumber(key), 0, kTextCount, title,
                     {first, second}, on, off};
}

constexpr OptionRow kRows[] = {
    TextRow(kTextOptionLabelFiler, "ZQFMAN", kPathField, kTextPromptFiler),
    TextRow(kTextOptionLabelEditor, "ZQEDITOR", kPathField, kTextPromptEditor),
    TextRow(kTextOptionLabelShutter, "ZQSHUTTER", kPathField, kTextPromptShutter),
    TimeRow(kTextOptionLabelTime, "ZQSHUTTIME", kTextPromptTime),
    TextRow(kTextOptionLabelEscape, "\\[ESC]", kEscCommandSize - 1, kTextPromptEscape),
    SwitchRow(kTextOptionLabelDirectoryCase, "o_wc", kTextChoiceTitleDirectoryCase,
              kTextChoiceUpper, kTextChoiceLower, kTextOptionValueUpper, kTextOptionValueLower),
    SwitchRow(kTextOptionLabelHorizontalScroll, "o_ys", kTextChoiceTitleHorizontalScroll,
              kTextChoiceOn, kTextChoiceOff, kTextOptionValueOn, kTextOptionValueOff),
    SwitchRow(kTextOptionLabelHalfWidthSpace, "o_sp", kTextChoiceTitleHalfWidthSpace,
              kTextChoiceAllowed, kTextChoiceForbidden, kTextOptionValueAllowed,
              kTextOptionValueForbidden),
    SwitchRow(kTextOptionLabelSmoothScroll, "o_ss", kTextChoiceTitleSmoothScroll,
              kTextChoiceOn, kTextChoiceOff, kTextOptionValueOn, kTextOptionValueOff),
    SwitchRow(kTextOptionLabelOnExit, "o_qm", kTextChoiceTitleOnExit, kTextChoiceConfirm,
              kTextChoiceNoConfirm, kTextOptionValueConfirm, kTextOptionValueNoConfirm),
};

// Every row names a key of the file, of its own kind.
constexpr bool RowsNameTheirKeys() {
    for (const OptionRow& row : kRows) {
        if (row.key >= kFileKeyCount) return false;
        const KeyKind kind = kFileKeyTable[size_t(row.key)].kind;
        const Kind wanted = kind == KeyKind::kTime     ? Kind::kTime
                            : kind == KeyKind::kSwitch ? Kind::kSwitch
                                                       : Kind::kText;
        if (row.kind != wanted || kind == KeyKind::kEntry || kind == KeyKind::kColor) return false;
    }
    return true;
}
static_assert(RowsNameTheirKeys(), "each row edits a key of the file of its kind");

const FileKey& KeyOf(const OptionRow& row) { return kFileKeyTable[size_t(row.key)]; }

// A key the file gains among these needs its row here.
static_assert(std::size(kRows) == kOptionRows, "a row for every option key of the file");

// The time as the row and the prompt show it: its low 16 bits as a signed number.
void TimeText(char* out, size_t size) {
    std::snprintf(out, size, "%d", int(int16_t(uint16_t(EditedConfig().ZQSHUTTIME))));
}

void EditText(const OptionRow& row, int16_t x, int16_t y) {
    char text[kProgramTextSize];
    const size_t size = KeyOf(row).limit + 1u;
    const EntryCheck check = kTextFieldChecks[size_t(row.key)];
    char* field = TextIn(KeyOf(row), EditedConfig());
    CopyField(text, size, field);
    if (CommandEntry(x, y, row.inputWidth, uint16_t(size - 1), text, ProgramText(row.prompt), check))
        CopyField(field, size, text);
}

void EditTime(const OptionRow& row, int16_t x, int16_t y) {
    char text[kTimeDigits + 1];
    TimeText(text, sizeof text);
    if (!TextPrompt(x, y, kTimeField, kTimeDigits, text, ProgramText(row.prompt))) return;
    const int16_t typed = int16_t(uint16_t(uint32_t(ParseDecimal(text))));  // low 16 bits
    // The field shows only the low 16 bits: a text that gives the bits it showed leaves the time
    // whole, so that a file's 40000 is not turned into -25536, which reads back as 1.
    int32_t& time = TimeIn(KeyOf(row), EditedConfig());
    if (typed != int16_t(uint16_t(time))) time = typed;
}

void EditSwitch(const OptionRow& row, int16_t x, int16_t y) {
    const char* const items[3] = {ProgramText(row.choices[0]), ProgramText(row.choices[1]),
                                  nullptr};
    // The bar opens on the item that holds the switch's value, so that Enter keeps it: a switch
    // on keeps whatever the file set it to.
    int16_t& flag = SwitchIn(KeyOf(row), EditedConfig());
    const uint16_t choice = ChoiceMenu(x, y, WindowColor(a_bp), FRAME_DOUBLE,
                                       WindowColor(a_ca), WindowColor(a_kp),
                                       ProgramText(row.choiceTitle), items, nullptr,
                                       flag != 0 ? 0 : 1);
    if (choice == 1 && flag == 0) flag = 1;
    if (choice == 2) flag = 0;
}

}  // namespace

void BuildOptionItems() {
    char time[8];
    TimeText(time, sizeof time);
    for (int i = 0; i < kOptionRows; ++i) {
        const OptionRow& row = kRows[i];
        const ConfigArea& config = EditedConfig();
        const char* value = row.kind == Kind::kText ? TextIn(KeyOf(row), config)
                            : row.kind == Kind::kTime ? time
                            : ProgramText(SwitchIn(KeyOf(row), config) != 0 ? row.shownOn
                                                                             : row.shownOff);
        JoinText(Pages().itemBuffers[i], kPageItemSize, ProgramText(row.label), value, kValueShown);
    }
}

void OptionPage() { RunTextPage({kTitle, kOptionRows, BuildOptionItems, OnOptionChosen}); }

void OnOptionChosen(MenuPick* pick) {
    const OptionRow& row = kRows[pick->index];
    const int16_t x = pick->x, y = int16_t(pick->y + 1);
    switch (row.kind) {
    case Kind::kText: EditText(row, x, y); break;
    case Kind::kTime: EditTime(row, x, y); break;
    case Kind::kSwitch: EditSwitch(row, x, y); break;
    }
    BuildOptionItems();
    RedrawPick(pick);
}

}  // namespace zq
