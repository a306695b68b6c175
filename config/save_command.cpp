// The save command: the offered name, the dialog, and the writer.
#include "config/save_command.h"

#include "config/config_writer.h"
#include "config/file_names.h"
#include "errors/texts.h"
#include "widgets/input_dialog.h"

namespace zq {

namespace {

// Room for the longest name ConfigFileName gives and for the field's full width.
constexpr size_t kNameBufferSize =
    kFileNameSize > kSaveNameWidth + 1u ? kFileNameSize : kSaveNameWidth + 1u;

}  // namespace

void SaveCommand() {
    char name[kNameBufferSize];
    ConfigFileName(name, sizeof name);
    if (!TextPrompt(-1, -1, kSaveNameWidth, name, ProgramText(kTextPromptSave))) return;
    WriteConfiguration(name);
}

}  // namespace zq
