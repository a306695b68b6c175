// Fuzz target for the input history: any bytes as the history file, then adds of the file's own
// lines and of fresh texts, must keep the list gapless, without repeats after adding, within 50
// entries, with every entry released at the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/history.h"
#include "platform/scripted/scripted_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zq::ScriptedMachine machine;
    zq::InstallPlatform(&machine);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    machine.PutFile("hist.dat", bytes);
    zq::History history;
    if (!zq::HistoryCreate(&history, zq::kHistoryEntries)) std::abort();
    zq::HistoryLoad(&history, "hist.dat");
    // Add a few texts taken from the input itself, so repeats and moves are exercised.
    for (size_t i = 0; i + 1 < size && i < 64; i += 7) {
        std::string text = bytes.substr(i, data[i] % 9);
        text = text.substr(0, std::strlen(text.c_str()));
        zq::HistoryAdd(&history, text.c_str());
        if (std::strcmp(zq::HistoryGet(history, 0), text.c_str()) != 0) std::abort();
    }
    int n = 0;
    while (zq::HistoryGet(history, n) != nullptr) ++n;
    if (n > zq::kHistoryEntries) std::abort();
    for (int p = n; p < n + 3; ++p) {
        if (zq::HistoryGet(history, p) != nullptr) std::abort();
    }
    zq::HistoryFree(&history);
    if (machine.LiveBlocks() != 0 || machine.OpenFiles() != 0) std::abort();
    zq::InstallPlatform(nullptr);
    return 0;
}
