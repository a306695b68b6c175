// The option page: its row table (label, value, how the value is edited), the rows' texts, and
// the dialog or choice list each row opens under itself.
#include "pages/option_page.h"

#include <cstdio>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/value_rules.h"
#include "console/draw.h"
#include "pages/page_items.h"
#include "widgets/input_dialog.h"

namespace zq {

namespace {

const char kTitle[] = "Option";
constexpr size_t kValueShown = 30;  // bytes of a value shown after its label
constexpr uint16_t kPathField = 76;
constexpr uint16_t kTimeField = 20;

enum class Kind { kText, kTime, kSwitch };

struct OptionRow {
    const char* label;       // exactly 15 bytes
    Kind kind;
    // kText: the field, the rules of its value, the input field's width, the prompt.
    char* text;
    ValueKind value;
    uint16_t inputWidth;
    const char* prompt;
    // kSwitch: the field, the choice list's title, its two items (first stores 1), and the
    // values shown for not 0 and for 0.
    int16_t* flag;
    const char* choiceTitle;
    const char* choices[3];
    const char* shownOn;
    const char* shownOff;
};

const char kOn[] = "ON", kOff[] = "OFF";
const char kUpper[] = "\x91\xe5\x95\xb6\x8e\x9a";        // upper case
const char kLower[] = "\x8f\xac\x95\xb6\x8e\x9a";        // lower case
const char kAllowed[] = "\x8b\x96\x89\xc2";              // allowed
const char kForbidden[] = "\x8b\xd6\x8e~";               // forbidden
const char kConfirm[] = "\x8am\x94" "F";                 // confirm
const char kNoConfirm[] = "\x96\xb3\x8am\x94" "F";       // no confirmation
const char kTimePrompt[] = "CRT\x8a\xc4\x8e\x8b\x8e\x9e\x8a\xd4(\x92P\x88\xca:\x95" "b)";

constexpr OptionRow TextRow(const char* label, char* text, ValueKind value, uint16_t width,
                  const char* prompt) {
    return OptionRow{label, Kind::kText, text, value, width, prompt, nullptr, nullptr, {},
                     nullptr, nullptr};
}

constexpr OptionRow SwitchRow(const char* label, int16_t* flag, const char* title, const char* first,
                    const char* second, const char* on, const char* off) {
    return OptionRow{label, Kind::kSwitch, nullptr, ValueKind::kProgramPath, 0, nullptr, flag, title,
                     {first, second, nullptr}, on, off};
}

constexpr OptionRow kRows[kOptionRows] = {
    TextRow("\x83t\x83@\x83" "C\x83\x89\x81[     ", configArea.ZQFMAN, ValueKind::kProgramPath,
            kPathField, "\x83t\x83@\x83" "C\x83\x89\x81["),                      // filer
    TextRow("\x83G\x83" "f\x83" "B\x83^\x81[     ", configArea.ZQEDITOR, ValueKind::kProgramPath,
            kPathField, "\x83G\x83" "f\x83" "B\x83^\x81["),                      // editor
    TextRow("CRT\x83V\x83\x83\x83" "b\x83^\x81[  ", configArea.ZQSHUTTER, ValueKind::kProgramPath,
            kPathField, "CRT \x83V\x83\x83\x83" "b\x83^\x81["),                  // CRT shutter
    OptionRow{"CRT\x8a\xc4\x8e\x8b\x8e\x9e\x8a\xd4    ", Kind::kTime, nullptr, ValueKind::kTime, 0,
              kTimePrompt, nullptr, nullptr, {}, nullptr, nullptr},              // CRT watch time
    TextRow("SHIFT+[ESC]    ", configArea.escCommand, ValueKind::kEscCommand, kEscCommandSize - 1,
            "SHIFT+[ESC]"),
    SwitchRow("\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a\x96\xbc ", &configArea.o_wc,
              "\xc3\xde\xa8\xda\xb8\xc4\xd8\x96\xbc", "  \x91\xe5\x95\xb6\x8e\x9a  ",
              "  \x8f\xac\x95\xb6\x8e\x9a   ", kUpper, kLower),                   // directory name
    SwitchRow("\x89\xa1\x83X\x83N\x83\x8d\x81[\x83\x8b   ", &configArea.o_ys,
              "\x89\xa1\xbd\xb8\xdb\xb0\xd9", "    ON    ", "    OFF    ", kOn,
              kOff),                                                             // horizontal scroll
    SwitchRow("\x94\xbc\x8ap\x83X\x83y\x81[\x83X   ", &configArea.o_sp,
              "\x94\xbc\x8ap\xbd\xcd\xdf\xb0\xbd", "   \x8b\x96\x89\xc2   ",
              "   \x8b\xd6\x8e~    ", kAllowed, kForbidden),                     // half-width space
    SwitchRow("\xbd\xd1\xb0\xbd\xde\xbd\xb8\xdb\xb0\xd9     ", &configArea.o_ss,
              "\xbd\xd1\xb0\xbd\xde\xbd\xb8\xdb\xb0\xd9", "    ON    ", "    OFF    ", kOn,
              kOff),                                                             // smooth scroll
    SwitchRow("\x8fI\x97\xb9\x8e\x9e         ", &configArea.o_qm, "\x8fI\x97\xb9\x8e\x9e",
              "   \x8am\x94" "F   ", "  \x96\xb3\x8am\x94" "F   ", kConfirm,
              kNoConfirm),                                                       // on exit
};

// The time as the row and the prompt show it: its low 16 bits as a signed number.
void TimeText(char* out, size_t size) {
    std::snprintf(out, size, "%d", int(int16_t(uint16_t(configArea.ZQSHUTTIME))));
}

void EditText(const OptionRow& row, int16_t x, int16_t y) {
    char text[kProgramTextSize];
    const size_t size = ValueLimit(row.value) + 1u;
    const EntryCheck check = row.value == ValueKind::kEscCommand ? CheckEscCommand : CheckProgramPath;
    CopyField(text, size, row.text);
    if (CommandEntry(x, y, row.inputWidth, uint16_t(size - 1), text, row.prompt, check))
        CopyField(row.text, size, text);
}

void EditTime(int16_t x, int16_t y) {
    char text[ValueLimit(ValueKind::kTime) + 1];
    TimeText(text, sizeof text);
    if (TextPrompt(x, y, kTimeField, ValueLimit(ValueKind::kTime), text, kTimePrompt))
        configArea.ZQSHUTTIME = int16_t(uint16_t(uint32_t(ParseDecimal(text))));  // low 16 bits
}

void EditSwitch(const OptionRow& row, int16_t x, int16_t y) {
    const uint16_t choice = ChoiceMenu(x, y, configArea.colors[a_bp], FRAME_DOUBLE,
                                       configArea.colors[a_ca], configArea.colors[a_kp],
                                       row.choiceTitle, row.choices);
    if (choice == 1) *row.flag = 1;
    if (choice == 2) *row.flag = 0;
}

}  // namespace

void BuildOptionItems() {
    char time[8];
    TimeText(time, sizeof time);
    for (int i = 0; i < kOptionRows; ++i) {
        const OptionRow& row = kRows[i];
        const char* value = row.kind == Kind::kText ? row.text
                            : row.kind == Kind::kTime ? time
                            : *row.flag != 0 ? row.shownOn : row.shownOff;
        JoinText(pageItemBuffers[i], kPageItemSize, row.label, value, kValueShown);
    }
}

void OptionPage() {
    do {
        BuildOptionItems();
    } while (PopupMenu(-1, -1, OnOptionChosen, FRAME_DOUBLE, configArea.colors[a_ca],
                       configArea.colors[a_kp], configArea.colors[a_bp], kTitle,
                       PageItemList(kOptionRows)) != 0);
}

void OnOptionChosen(MenuPick* pick) {
    const OptionRow& row = kRows[pick->index];
    const int16_t x = pick->x, y = int16_t(pick->y + 1);
    switch (row.kind) {
    case Kind::kText: EditText(row, x, y); break;
    case Kind::kTime: EditTime(x, y); break;
    case Kind::kSwitch: EditSwitch(row, x, y); break;
    }
    BuildOptionItems();
    RedrawPickedRow(pick, pageItemBuffers[pick->index]);
}

}  // namespace zq
