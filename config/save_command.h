// The save command: asks for the file name, offering the one loaded at start-up, and writes the
// whole configuration there.
#pragma once

#include <cstdint>

namespace zq {

// The name field's width; the prompt over it is kTextPromptSave ("save file name? ([ESC]
// cancels)"), 31 bytes in either language.
constexpr uint16_t kSaveNameWidth = 64;

// Offers ConfigFileName in a centred TextPrompt; ESC (or a dialog that cannot open) cancels
// without a word, Enter writes the configuration under the name exactly as edited, even an
// empty one, whose failure the system-error box shows. The ConfigArea is not changed.
void SaveCommand();

}  // namespace zq
