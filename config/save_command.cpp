// The save command: the offered name, the dialog, and the writer.
#include "config/save_command.h"

#include "config/config_writer.h"
#include "config/file_names.h"
#include "widgets/input_dialog.h"

namespace zq {

// "セーブファイル名? ([ESC]で中止)", 31 bytes.
const char kSavePrompt[] =
    "\x83Z\x81[\x83u\x83t\x83@\x83" "C\x83\x8b\x96\xbc? ([ESC]\x82\xc5\x92\x86\x8e~)";

namespace {

// Room for the longest name ConfigFileName gives and for the field's full width.
constexpr size_t kNameBufferSize =
    kFileNameSize > kSaveNameWidth + 1u ? kFileNameSize : kSaveNameWidth + 1u;

}  // namespace

void SaveCommand() {
    char name[kNameBufferSize];
    ConfigFileName(name, sizeof name);
    if (!TextPrompt(-1, -1, kSaveNameWidth, name, kSavePrompt)) return;
    WriteConfiguration(name);
}

}  // namespace zq
