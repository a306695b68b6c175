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

// The file key table's row of the key named `name`, found as the table is built.
constexpr const FileKey* Key(const char* name) {
    for (const FileKey& key : kFileKeyTable) {
        const char* a = key.name;
        const char* b = name;
        while (*a != '\0' && *a == *b) ++a, ++b;
        if (*a == *b) return &key;
    }
    return nullptr;
}

struct OptionRow {
    TextId label;            // exactly 15 bytes in either language
    Kind kind;
    // kText: the key, the rules of its value, the input field's width; kText and kTime: the
    // prompt.
    const FileKey* text;
    ValueKind value;
    uint16_t inputWidth;
    TextId prompt;
    // kSwitch: the key, the choice list's title, its two items (first stores 1), and the
    // values shown for not 0 and for 0.
    const FileKey* flag;
    TextId choiceTitle;
    TextId choices[2];
    TextId shownOn;
    TextId shownOff;
};

// The row table holds text numbers: the texts themselves follow the message language.
constexpr OptionRow TextRow(TextId label, const FileKey* text, ValueKind value, uint16_t width,
                            TextId prompt) {
    return OptionRow{label, Kind::kText, text, value, width, prompt, nullptr, kTextCount, {},
                     kTextCount, kTextCount};
}

constexpr OptionRow SwitchRow(TextId label, const FileKey* flag, TextId title, TextId first,
                              TextId second, TextId on, TextId off) {
    return OptionRow{label, Kind::kSwitch, nullptr, ValueKind::kProgramPath, 0, kTextCount, flag, title,
                     {first, second}, on, off};
}

constexpr OptionRow kRows[] = {
    TextRow(kTextOptionLabelFiler, Key("ZQFMAN"), ValueKind::kProgramPath, kPathField,
            kTextPromptFiler),
    TextRow(kTextOptionLabelEditor, Key("ZQEDITOR"), ValueKind::kProgramPath, kPathField,
            kTextPromptEditor),
    TextRow(kTextOptionLabelShutter, Key("ZQSHUTTER"), ValueKind::kProgramPath, kPathField,
            kTextPromptShutter),
    OptionRow{kTextOptionLabelTime, Kind::kTime, nullptr, ValueKind::kTime, 0, kTextPromptTime, nullptr,
              kTextCount, {}, kTextCount, kTextCount},
    TextRow(kTextOptionLabelEscape, Key("\\[ESC]"), ValueKind::kEscCommand, kEscCommandSize - 1,
            kTextPromptEscape),
    SwitchRow(kTextOptionLabelDirectoryCase, Key("o_wc"), kTextChoiceTitleDirectoryCase,
              kTextChoiceUpper, kTextChoiceLower, kTextOptionValueUpper, kTextOptionValueLower),
    SwitchRow(kTextOptionLabelHorizontalScroll, Key("o_ys"),
              kTextChoiceTitleHorizontalScroll, kTextChoiceOn, kTextChoiceOff,
              kTextOptionValueOn, kTextOptionValueOff),
    SwitchRow(kTextOptionLabelHalfWidthSpace, Key("o_sp"), kTextChoiceTitleHalfWidthSpace,
              kTextChoiceAllowed, kTextChoiceForbidden, kTextOptionValueAllowed,
              kTextOptionValueForbidden),
    SwitchRow(kTextOptionLabelSmoothScroll, Key("o_ss"), kTextChoiceTitleSmoothScroll,
              kTextChoiceOn, kTextChoiceOff, kTextOptionValueOn, kTextOptionValueOff),
    SwitchRow(kTextOptionLabelOnExit, Key("o_qm"), kTextChoiceTitleOnExit,
              kTextChoiceConfirm, kTextChoiceNoConfirm, kTextOptionValueConfirm,
              kTextOptionValueNoConfirm),
};

// A key the file gains among these needs its row here.
static_assert(std::size(kRows) == kOptionRows, "a row for every option key of the file");

// The time as the row and the prompt show it: its low 16 bits as a signed number.
void TimeText(char* out, size_t size) {
    std::snprintf(out, size, "%d", int(int16_t(uint16_t(EditedConfig().ZQSHUTTIME))));
}

void EditText(const OptionRow& row, int16_t x, int16_t y) {
    char text[kProgramTextSize];
    const size_t size = ValueLimit(row.value) + 1u;
    const EntryCheck check = row.value == ValueKind::kEscCommand ? CheckEscCommand : CheckProgramPath;
    char* field = TextIn(*row.text, EditedConfig());
    CopyField(text, size, field);
    if (CommandEntry(x, y, row.inputWidth, uint16_t(size - 1), text, ProgramText(row.prompt), check))
        CopyField(field, size, text);
}

void EditTime(const OptionRow& row, int16_t x, int16_t y) {
    char text[ValueLimit(ValueKind::kTime) + 1];
    TimeText(text, sizeof text);
    if (!TextPrompt(x, y, kTimeField, ValueLimit(ValueKind::kTime), text, ProgramText(row.prompt)))
        return;
    const int16_t typed = int16_t(uint16_t(uint32_t(ParseDecimal(text))));  // low 16 bits
    // The field shows only the low 16 bits: a text that gives the bits it showed leaves the time
    // whole, so that a file's 40000 is not turned into -25536, which reads back as 1.
    int32_t& time = EditedConfig().ZQSHUTTIME;
    if (typed != int16_t(uint16_t(time))) time = typed;
}

void EditSwitch(const OptionRow& row, int16_t x, int16_t y) {
    const char* const items[3] = {ProgramText(row.choices[0]), ProgramText(row.choices[1]),
                                  nullptr};
    // The bar opens on the item that holds the switch's value, so that Enter keeps it: a switch
    // on keeps whatever the file set it to.
    int16_t& flag = SwitchIn(*row.flag, EditedConfig());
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
        const char* value = row.kind == Kind::kText ? TextIn(*row.text, config)
                            : row.kind == Kind::kTime ? time
                            : ProgramText(SwitchIn(*row.flag, config) != 0 ? row.shownOn
                                                                            : row.shownOff);
        JoinText(pageItemBuffers[i], kPageItemSize, ProgramText(row.label), value, kValueShown);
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
