// The critical-error handler: a device error's code and drive become a line in the current
// language, and a box of the handler's own storage asks the user to retry or fail.
#include "errors/critical_error.h"

#include <cstring>

#include "config/config_area.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/error_box.h"
#include "errors/texts.h"
#include "platform/platform.h"

namespace zq {

namespace {

constexpr int kLastDeviceCode = 12;  // codes above it share the last pair

// The lines by code, the last for every code above kLastDeviceCode; the text table holds each
// in both languages.
const TextId kDeviceMessages[kLastDeviceCode + 2] = {
    kTextDeviceReadOnly, kTextDeviceUnit,          kTextDeviceNotReady, kTextDeviceCommand,
    kTextDeviceCrc,      kTextDeviceRequestLength, kTextDeviceSeek,     kTextDeviceMedia,
    kTextDeviceSector,   kTextDevicePrinter,       kTextDeviceWrite,    kTextDeviceRead,
    kTextDeviceGeneral,  kTextDeviceInternal,
};

constexpr char kPrompt[] = "(Retry/Fail)?  ";
constexpr int kPromptLength = sizeof kPrompt - 1;
constexpr uint16_t kCharacterDevice = 0x8000;  // bit 7 of the flags byte: no drive

// Reads one key code: the answer it gives, or 0 for a key the box ignores.
char ReadAnswer() {
    // A function key's letter names the key (F6 gives F), so it is never taken as an answer.
    switch (uint8_t(ReadWholeKey())) {
    case 'R': case 'r': return 'R';
    case 'F': case 'f': return 'F';
    default: return 0;
    }
}

}  // namespace

void InstallCriticalErrorHandler() { Machine().SetCriticalErrorHandler(&CriticalErrorHandler); }

int CriticalErrorHandler(uint16_t deviceError, uint16_t errorCode) {
    int code = errorCode & 0xFF;
    const bool known = code <= kLastDeviceCode;
    if (!known) code = kLastDeviceCode + 1;
    // The longest message and the drive suffix fit with room to spare.
    char line[96];
    std::strcpy(line, ProgramText(kDeviceMessages[code]));
    if (known && !(deviceError & kCharacterDevice)) {
        const char drive[] = {' ', 'D', 'r', 'i', 'v', 'e', ' ',
                              char('a' + (deviceError & 0xFF)), ':', '\0'};
        std::strcat(line, drive);
    }
    return AskRetryOrFail(line) == 'R' ? kCriticalRetry : kCriticalFail;
}

char AskRetryOrFail(const char* line) {
    int width = int(std::strlen(line));
    if (width < kPromptLength) width = kPromptLength;
    ErrorBox box;
    Window* w = OpenErrorBox(&box, width + 2, 3);
    ErrorBoxCentred(&box, 0, "hard err");
    ErrorBoxCentred(&box, 1, line);
    ErrorBoxRight(&box, 2, kPrompt);
    // On the first of the prompt's two closing blanks, right after the question mark.
    ErrorBoxCursorAfterPrompt(&box);
    char answer = 0;
    // Input that has ended can never answer: the operation fails, as a user's F would have it.
    while (answer == 0) answer = KeysEnded() ? 'F' : ReadAnswer();
    SetCursorVisible(0);
    RestoreWindow(w);
    return answer;
}

}  // namespace zq
