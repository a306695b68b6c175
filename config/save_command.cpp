// The save command: the offered name, the dialog, and the writer.
#include "config/save_command.h"

#include "config/config_writer.h"
#include "config/file_names.h"
#include "errors/texts.h"
#include "widgets/input_dialog.h"

namespace zq {

static_assert(kFileNameSize - 1 <= kLongestEditText, "the field holds any name a file may have");

void SaveCommand() {
    char name[kFileNameSize];
    ConfigFileName(name, sizeof name);
    if (!TextPrompt(-1, -1, kSaveNameWidth, kFileNameSize - 1, name, ProgramText(kTextPromptSave)))
        return;
    WriteConfiguration(name);
}

}  // namespace zq
