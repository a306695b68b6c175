// Other actions on the main menu's items for as long as a test needs them, the program's own
// back afterwards for the tests that run later.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "app/main_menu.h"

namespace zq {

class ScopedMainMenuActions {
public:
    // Items 1, 2 ... run `actions` (five at most) in order; the items after the last one given
    // run nothing.
    ScopedMainMenuActions(std::initializer_list<MainMenuAction> actions) {
        std::copy(std::begin(mainMenuActions), std::end(mainMenuActions), std::begin(saved_));
        std::fill(std::begin(mainMenuActions), std::end(mainMenuActions), nullptr);
        std::copy(actions.begin(), actions.end(), std::begin(mainMenuActions));
    }
    ~ScopedMainMenuActions() {
        std::copy(std::begin(saved_), std::end(saved_), std::begin(mainMenuActions));
    }
    ScopedMainMenuActions(const ScopedMainMenuActions&) = delete;
    ScopedMainMenuActions& operator=(const ScopedMainMenuActions&) = delete;

private:
    MainMenuAction saved_[5];
};

}  // namespace zq
