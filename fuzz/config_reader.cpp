// Fuzz target for the configuration reader: any bytes as ZQ.CFG must load or fail cleanly, and
// every text field must stay ended within its width; a file that loads and has lines must be
// saved, unchanged, as exactly its own bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config_area.h"
#include "config/config_reader.h"
#include "config/config_writer.h"
#include "config/file_key_table.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "errors/error_state.h"
#include "platform/scripted/scripted_machine.h"

namespace {

void CheckEnded(const char* field, size_t size) {
    if (std::memchr(field, 0, size) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zq::ScriptedMachine machine;
    zq::InstallPlatform(&machine);
    zq::ErrorState errors;  // the reader's faults are texts in the message language
    zq::ShareErrorState(&errors);
    machine.PutFile("zq.cfg", std::string(reinterpret_cast<const char*>(data), size));
    zq::FileNames names;
    names.argument = "zq.cfg";
    zq::ConfigArea c;
    zq::LoadedFile file;
    zq::LoadFailure failure;
    int loaded = zq::LoadConfiguration(names, &c, &file, &failure);
    if (std::strcmp(c.marker, "ZQCNGAREA") != 0) std::abort();
    // Every text of the file key table, an entry's command too, ended within its field.
    for (const zq::FileKey& key : zq::kFileKeyTable) {
        if (key.kind == zq::KeyKind::kTime || key.kind == zq::KeyKind::kSwitch ||
            key.kind == zq::KeyKind::kColor)
            continue;
        CheckEnded(zq::TextIn(key, c), size_t(key.limit) + 1);
        if (key.kind == zq::KeyKind::kEntry) CheckEnded(zq::CommandIn(key, c), zq::kCommandSize);
    }
    if (c.ZQSHUTTIME < 1) std::abort();
    // A failure says so on standard error, "config err" first; success says nothing.
    const std::string& err = machine.StandardError();
    if (loaded ? !err.empty() : err.rfind("config err\n", 0) != 0) std::abort();
    if (machine.OpenFiles() != 0) std::abort();
    if (loaded && zq::LoadedPieces(file) > 0) {
        if (zq::WriteConfigurationFile(c, &file, "saved.cfg").written != 1) std::abort();
        if (machine.FileBytes("saved.cfg") != machine.FileBytes("zq.cfg")) std::abort();
    }
    zq::ReleaseLoadedFile(&file);
    zq::InstallPlatform(nullptr);
    return 0;
}
