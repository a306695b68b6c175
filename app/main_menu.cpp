// The main menu's items and actions, and the banner drawn once behind everything.
#include "app/main_menu.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/program_state.h"
#include "app/quit_question.h"
#include "app/save_command.h"
#include "config/changes.h"
#include "config/config_area.h"
#include "config/loaded_file.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/texts.h"
#include "pages/color_page.h"
#include "pages/function_key_page.h"
#include "pages/menu_page.h"
#include "pages/option_page.h"
#include "widgets/popup_menu.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

const char* const* MainMenuItems() {
    static const char* items[7];
    static const TextId kIds[6] = {kTextMenuFunctionKeys, kTextMenuUserMenu, kTextMenuOptions,
                                   kTextMenuColors,       kTextMenuSave,     kTextMenuQuit};
    for (int i = 0; i < 6; ++i) items[i] = ProgramText(kIds[i]);
    items[6] = nullptr;
    return items;
}

namespace {

const char kTitle[] = "ZQ riva";
const char kBanner[] = "zqcust zqcust zqcust ";
constexpr int kBannerLength = 21;
constexpr uint16_t kQuit = 6;
// Light grey on black: the notice must be readable whatever colours the configuration has.
constexpr uint16_t kNoticeColor = 0x07;

void DrawSizeNotice(int16_t columns, int16_t rows) {
    PutField(0, 0, kNoticeColor, int16_t(Display().screenColumns * Display().screenRows),
             "");
    char line[48];
    std::snprintf(line, sizeof line, ProgramText(kTextSizeNotice), int(columns), int(rows));
    // Wrapped on a screen narrower than the line, so that the way back is always read.
    TextLine lines[8];
    const int count = WrapText(line, Display().screenColumns, lines, 8);
    int16_t row = 0;
    for (; row < count && row < 8 && row < Display().screenRows; ++row)
        PutField(0, row, kNoticeColor, lines[row].length, lines[row].text);
    // A field's cursor, when one is shown, waits after the notice rather than in the blank
    // screen; the field's window places it again once the screen holds it.
    const TextLine& last = lines[row > 0 ? row - 1 : 0];
    const int end = last.length, lastColumn = Display().screenColumns - 1;
    SetCursorPosition(int16_t(end < lastColumn ? end : lastColumn), int16_t(row > 0 ? row - 1 : 0));
}

constexpr TextId kMainMenuHelpLines[] = {kTextHelpMenu1,     kTextHelpListEnds,
                                         kTextHelpListPages, kTextHelpMenu2,
                                         kTextHelpMenu3,     kTextHelpMenu4,
                                         kTextHelpSuspend,   kTextHelpMenu5};
constexpr KeyHelp kMainMenuHelp = {kMainMenuHelpLines, int(std::size(kMainMenuHelpLines))};

}  // namespace

namespace {

constexpr MainMenuAction kProgramActions[5] = {
    FunctionKeyPage,  // function keys
    MenuPage,         // menu
    OptionPage,       // options
    ColorPage,        // colours
    SaveFromMenu,     // save
};

}  // namespace

MainMenuAction mainMenuActions[5] = {kProgramActions[0], kProgramActions[1], kProgramActions[2],
                                     kProgramActions[3], kProgramActions[4]};

void ResetMainMenuActions() {
    for (int i = 0; i < 5; ++i) mainMenuActions[i] = kProgramActions[i];
}

int MainMenu() {
    for (;;) {
        // Colours are read at every opening, so a change in the colour page shows next time.
        // F1 on the bottom frame, as the quit question shows its keys there.
        const ListExtras extras{&kMainMenuHelp, ProgramText(kTextMenuHelpKey), 0, nullptr};
        uint16_t choice = ChoiceMenu(-1, -1, WindowColor(a_bp), FRAME_DOUBLE,
                                     WindowColor(a_ca), WindowColor(a_kp), kTitle,
                                     MainMenuItems(), extras);
        if (choice == 0 || choice == kQuit) {
            // Input that has ended can answer no question: the program ends without saving.
            // Nothing is unsaved when a save would write nothing different.
            if (KeysEnded() || CountChanges(Program().loaded, Program().config).keys == 0 ||
                QuitQuestion())
                return 0;
            continue;
        }
        if (MainMenuAction action = mainMenuActions[choice - 1]) action();
    }
}

void DrawBanner() {
    const int32_t columns = Display().screenColumns;
    const int32_t cells = columns * Display().screenRows;
    if (columns <= 0) return;
    for (int32_t offset = 0; offset < cells; offset += kBannerLength) {
        int32_t n = cells - offset < kBannerLength ? cells - offset : kBannerLength;
        PutField(int16_t(offset % columns), int16_t(offset / columns),
                 Program().config.colors[a_tr],
                 int16_t(n), kBanner);
    }
}

int RelayoutScreen() {
    int16_t columns = 0, rows = 0;
    WindowsNeed(&columns, &rows);
    if (columns > Display().screenColumns || rows > Display().screenRows) {
        DrawSizeNotice(columns, rows);
        return 0;
    }
    DrawBanner();
    RelayoutWindows();
    return 1;
}

}  // namespace zq
