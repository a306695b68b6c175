// File names from the command line, the environment and the program's directory.
#include "config/file_names.h"

#include <cstring>

#include "platform/platform.h"

namespace zq {

namespace {

// Copies a and b one after the other; 1 when both fitted.
int Join(char* buffer, size_t size, const char* a, const char* b) {
    if (size == 0) return 0;
    size_t la = std::strlen(a), lb = std::strlen(b);
    size_t n = 0;
    for (size_t i = 0; i < la && n + 1 < size; ++i) buffer[n++] = a[i];
    for (size_t i = 0; i < lb && n + 1 < size; ++i) buffer[n++] = b[i];
    buffer[n] = '\0';
    return la + lb < size ? 1 : 0;
}

}  // namespace

void SetProgramDirectory(FileNames* names, const char* programPath) {
    size_t keep = 0;
    for (size_t i = 0; programPath[i] != '\0'; ++i) {
        if (programPath[i] == '\\' || programPath[i] == '/') keep = i + 1;
    }
    // A drive alone ("A:NAME") has no separator; the drive is kept all the same.
    if (keep == 0 && programPath[0] != '\0' && programPath[1] == ':') keep = 2;
    if (keep >= kLongNameSize) keep = 0;  // no directory rather than a wrong one
    std::memcpy(names->programDirectory, programPath, keep);
    names->programDirectory[keep] = '\0';
}

int NameFromEnvironment(const FileNames& names, char* buffer, size_t size, const char* variable,
                        const char* fallback) {
    const char* value = Machine().GetEnvironment(variable);
    if (value != nullptr) return Join(buffer, size, value, "");
    return Join(buffer, size, names.programDirectory, fallback);
}

int NoFileNamed(const FileNames& names) {
    return (names.argument == nullptr || names.argument[0] == '\0') &&
           Machine().GetEnvironment("ZQCFG") == nullptr;
}

int ConfigFileName(const FileNames& names, char* buffer, size_t size) {
    if (names.argument != nullptr && names.argument[0] != '\0')
        return Join(buffer, size, names.argument, "");
    return NameFromEnvironment(names, buffer, size, "ZQCFG", "zq.cfg");
}

}  // namespace zq
