// The quiet save for the command line, writing the writer's lines key by key from the key
// table, until the writer itself offers one.
#include <string>

#include "config/config_keys.h"
#include "config/config_writer.h"
#include "platform/platform.h"

namespace zq {

namespace {

constexpr size_t kWriteBuffer = 32767;

int WriteKeyLines(int handle) {
    Platform& m = Machine();
    for (const FileKey& key : kFileKeyTable) {
        if (!KeyIsWritten(key)) continue;
        const std::string line = std::string(key.name) + "\t" + FileValue(key) + "\n";
        if (m.WriteFile(handle, line.data(), line.size()) != int(line.size())) return 0;
    }
    return 1;
}

}  // namespace

WriteOutcome WriteConfigurationFile(const char* fileName) {
    if (const char* key = UnreadableValueKey()) return WriteOutcome{0, key, 0};
    Platform& m = Machine();
    const int handle = m.OpenFile(fileName, FileMode::kReplace);
    if (handle < 0) return WriteOutcome{0, nullptr, m.ErrorNumber()};
    m.SetFileBuffer(handle, kWriteBuffer);
    if (!WriteKeyLines(handle)) {
        const int number = m.ErrorNumber();
        m.DiscardFile(handle);  // the old file stays as it was
        return WriteOutcome{0, nullptr, number};
    }
    if (m.CloseFile(handle) != 0) return WriteOutcome{0, nullptr, m.ErrorNumber()};
    return WriteOutcome{1, nullptr, 0};
}

}  // namespace zq
