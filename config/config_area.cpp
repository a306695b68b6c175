// The configuration record and its defaults.
#include "config/config_area.h"

namespace zq {

EntryFields FunctionKeyEntry(ConfigArea& area, int index) {
    return EntryFields{area.functionKeyLabel[index], area.functionKeyCommand[index]};
}

EntryFields MenuEntry(ConfigArea& area, int index) {
    return EntryFields{area.menuTitle[index], area.menuCommand[index]};
}

}  // namespace zq
