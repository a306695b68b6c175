// The configuration file writer: the checks that keep a save loadable, then the lines in the
// reader's format, piece by piece, through a replacement of the file.
#include "config/config_writer.h"

#include <cstdio>
#include <cstring>

#include "config/config_area.h"
#include "errors/errors.h"
#include "platform/platform.h"

namespace zq {

namespace {

constexpr size_t kWriteBuffer = 32767;

struct TextLine {
    const char* key;
    const char* text;
};

// The texts written before ZQSHUTTIME, and the one after it.
const TextLine kProgramTexts[] = {
    {"ZQFMAN", configArea.ZQFMAN},
    {"ZQEDITOR", configArea.ZQEDITOR},
    {"ZQSHUTTER", configArea.ZQSHUTTER},
};
const TextLine kEscText = {"\\[ESC]", configArea.escCommand};

struct SwitchLine {
    const char* key;
    const int16_t* value;
};
const SwitchLine kSwitches[] = {
    {"o_wc", &configArea.o_wc}, {"o_ys", &configArea.o_ys}, {"o_sp", &configArea.o_sp},
    {"o_ss", &configArea.o_ss}, {"o_qm", &configArea.o_qm},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Not empty, and nothing but blanks: the reader would find the key without a value.
bool OnlyBlanks(const char* text) {
    if (*text == '\0') return false;
    while (IsBlank(*text)) ++text;
    return *text == '\0';
}

// Writes the pieces (a null ends the list) as one line; 0 at the first piece that fails.
int WriteLine(int handle, const char* const* pieces) {
    Platform& m = Machine();
    for (; *pieces != nullptr; ++pieces) {
        const size_t n = std::strlen(*pieces);
        if (m.WriteFile(handle, *pieces, n) != int(n)) return 0;
    }
    return m.WriteFile(handle, "\n", 1) == 1;
}

int WriteText(int handle, const TextLine& line) {
    if (line.text[0] == '\0') return 1;
    const char* pieces[] = {line.key, "\t", line.text, nullptr};
    return WriteLine(handle, pieces);
}

int WriteDecimal(int handle, const char* key, int16_t value) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", int(value));
    const char* pieces[] = {key, "\t", digits, nullptr};
    return WriteLine(handle, pieces);
}

int WriteLines(int handle) {
    for (const TextLine& line : kProgramTexts)
        if (!WriteText(handle, line)) return 0;
    // The time's low 16 bits, as the filer keeps it.
    if (!WriteDecimal(handle, "ZQSHUTTIME", int16_t(uint16_t(uint32_t(configArea.ZQSHUTTIME)))))
        return 0;
    if (!WriteText(handle, kEscText)) return 0;
    // The entries in the file's order: the ten menu entries, then the twenty function keys,
    // which is the order of the entry key table.
    for (const EntryKey& k : kEntryKeyTable) {
        EntryFields e = EntryOf(k);
        if (e.label[0] == '\0') continue;  // an empty entry is left out, command and all
        const char* pieces[] = {k.key, "\t", e.label, ";\t", e.command, nullptr};
        if (!WriteLine(handle, pieces)) return 0;
    }
    for (const SwitchLine& s : kSwitches)
        if (!WriteDecimal(handle, s.key, *s.value)) return 0;
    for (int slot = 0; slot < kColorSlots; ++slot) {
        char hex[kHexByteSize];
        const char* pieces[] = {kColorKeyBySlot[slot], "\t$", HexByte(configArea.colors[slot], hex),
                                nullptr};
        if (!WriteLine(handle, pieces)) return 0;
    }
    return 1;
}

}  // namespace

char* HexByte(uint16_t word, char* buffer) {
    std::snprintf(buffer, kHexByteSize, "%02x", unsigned(word));
    return buffer;
}

const char* UnreadableValueKey() {
    for (const TextLine& line : kProgramTexts)
        if (OnlyBlanks(line.text)) return line.key;
    if (OnlyBlanks(kEscText.text)) return kEscText.key;
    for (const EntryKey& k : kEntryKeyTable)
        if (std::strchr(EntryOf(k).label, ';') != nullptr) return k.key;
    return nullptr;
}

void WriteConfiguration(const char* fileName) {
    if (const char* key = UnreadableValueKey()) {
        ShowError(kErrorConfigFile, key);
        return;
    }
    Platform& m = Machine();
    const int handle = m.OpenFile(fileName, FileMode::kReplace);
    if (handle < 0) {
        ShowSystemError(fileName);
        return;
    }
    m.SetFileBuffer(handle, kWriteBuffer);
    if (!WriteLines(handle)) {
        m.DiscardFile(handle);  // the old file stays as it was
        ShowSystemError(fileName);
        return;
    }
    if (m.CloseFile(handle) != 0) ShowSystemError(fileName);
}

}  // namespace zq
