// The save command: the offered name, the dialog, and the writer.
#include "config/save_command.h"

#include "config/config_writer.h"
#include "config/file_names.h"
#include "widgets/input_dialog.h"

namespace zq {

// "セーブファイル名? ([ESC]で中止)", 31 bytes.
const char kSavePrompt[] =
    "\x83Z\x81[\x83u\x83t\x83@\x83" "C\x83\x8b\x96\xbc? ([ESC]\x82\xc5\x92\x86\x8e~)";

static_assert(kFileNameSize - 1 <= kLongestEditText, "the field holds any name a file may have");

void SaveCommand() {
    char name[kFileNameSize];
    ConfigFileName(name, sizeof name);
    if (!TextPrompt(-1, -1, kSaveNameWidth, kFileNameSize - 1, name, kSavePrompt)) return;
    WriteConfiguration(name);
}

}  // namespace zq
