// The configuration record and its defaults.
#include "config/config_area.h"

#include <cstring>

namespace zq {

ConfigArea configArea;

EntryFields FunctionKeyEntry(int index) {
    return EntryFields{configArea.functionKeyLabel[index], configArea.functionKeyCommand[index]};
}

EntryFields MenuEntry(int index) {
    return EntryFields{configArea.menuTitle[index], configArea.menuCommand[index]};
}

void SetDefaults(ConfigArea* area) {
    std::memset(area, 0, sizeof *area);
    std::memcpy(area->marker, "ZQCNGAREA", 10);
    area->ZQSHUTTIME = 60;
}

void ResetConfiguration() { SetDefaults(&configArea); }

}  // namespace zq
