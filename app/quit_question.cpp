// The quit question: a two-item list with the count of changes it would drop and its way
// back, the changes list on F2, and the save it may run.
#include "app/quit_question.h"

#include <cstdio>

#include "app/changes_list.h"
#include "app/program_state.h"
#include "app/save_command.h"
#include "config/changes.h"
#include "config/config_area.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/texts.h"
#include "widgets/popup_menu.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

namespace {

// The question's title: the count of the changes quitting would drop, counted again after the
// changes list, where Del may have taken some back.
char title[32];

void CountInTitle() {
    const ProgramState& p = Program();
    std::snprintf(title, sizeof title, ProgramText(kTextQuitTitleCount),
                  CountChanges(p.loaded, p.config).keys);
}

// F2: the changes list, then the question under it drawn again with the count as it is now.
void ShowChangesAndCount() {
    ShowChanges();
    CountInTitle();
    if (Window* question = TopWindow(); question != nullptr && question->painter != nullptr)
        question->painter(question, question->context);
}

}  // namespace

int QuitQuestion() {
    const char* items[] = {ProgramText(kTextQuitSave), ProgramText(kTextQuitDiscard), nullptr};
    CountInTitle();
    const ListExtras extras{&ListHelpWithChanges(), ProgramText(kTextQuitBack), 'B',
                            ShowChangesAndCount};
    // Its answers act under the size notice too: a screen too small for anything can be left.
    const char* answersBefore = SetAnswersWhileHeld("SQ");
    const uint16_t choice = ChoiceMenu(-1, -1, WindowColor(a_bp), FRAME_DOUBLE, WindowColor(a_ca),
                                       WindowColor(a_kp), title, items, extras);
    SetAnswersWhileHeld(answersBefore);
    if (choice == 1) return SaveCommand();
    return choice == 2 ? 1 : 0;
}

}  // namespace zq
