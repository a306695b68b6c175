// The critical-error handler: a device error's code and drive become a line in the current
// language, and a box of the handler's own storage asks the user to retry or fail.
#include "errors/critical_error.h"

#include <cstring>

#include "config/config_area.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/error_box.h"
#include "errors/language.h"
#include "platform/platform.h"

namespace zq {

namespace {

constexpr int kLastDeviceCode = 12;  // codes above it share the last pair

// Entry 2 * code + languageFlag: English first, then the same message in Japanese.
const char* const kDeviceMessages[2 * (kLastDeviceCode + 2)] = {
    "Read only disk.",
    // (Japanese) tried to write to a write-protected disk
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x8b\xd6\x8e~\x82\xcc\x83" "f\x83" "B\x83X\x83N"
        "\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xe0\x82\xa4\x82\xc6\x82\xb5\x82\xbd.",
    "Invalid unit number.",
    // (Japanese) named a unit that does not exist
    "\x91\xb6\x8d\xdd\x82\xb5\x82\xc8\x82\xa2\x83\x86\x83j\x83" "b\x83g\x94\xd4\x8d\x86"
        "\x82\xf0\x8ew\x92\xe8\x82\xb5\x82\xbd.",
    "Drive not ready.",
    // (Japanese) the drive is not ready
    "\x83h\x83\x89\x83" "C\x83u\x82\xcc\x8f\x80\x94\xf5\x82\xaa\x82\xc5\x82\xab\x82\xc4"
        "\x82\xa2\x82\xc8\x82\xa2.",
    "Command error.",
    // (Japanese) the command is wrong
    "\x83R\x83}\x83\x93\x83h\x82\xaa\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82\xa2\x82\xe9.",
    "CRC error.",
    // (Japanese) a CRC error occurred in the data
    "\x83" "f\x81[\x83^\x82\xc9 CRC \x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\x82\xb5"
        "\x82\xbd.",
    "Drive request structure length error.",
    // (Japanese) the drive request structure's length is wrong
    "\x83h\x83\x89\x83" "C\x83u\x83\x8a\x83N\x83G\x83X\x83g\x8d\\\x91\xa2\x91\xcc"
        "\x82\xcc\x92\xb7\x82\xb3\x82\xaa\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82\xa2\x82\xe9.",
    "Seek error.",
    // (Japanese) a seek error occurred
    "\x83V\x81[\x83N\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\x82\xb5\x82\xbd.",
    "Invalid media type.",
    // (Japanese) named a media type that does not exist
    "\x91\xb6\x8d\xdd\x82\xb5\x82\xc8\x82\xa2\x83\x81\x83" "f\x83" "B\x83" "A\x83^"
        "\x83" "C\x83v\x82\xf0\x8ew\x92\xe8\x82\xb5\x82\xbd.",
    "Sectors not found.",
    // (Japanese) the sector was not found
    "\x83Z\x83N\x83^\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe7\x82\xc8\x82\xa2.",
    "Printer not ready",
    // (Japanese) the printer is out of paper
    "\x83v\x83\x8a\x83\x93\x83^\x82\xaa\x97p\x8e\x86\x90\xd8\x82\xea.",
    "Failed to write.",
    // (Japanese) writing failed
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xbd.",
    "Failed to read.",
    // (Japanese) reading failed
    "\x93\xc7\x82\xdd\x8fo\x82\xb5\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xbd.",
    "Common disk error.",
    // (Japanese) a general disk fault
    "\x88\xea\x94\xca\x93I\x82\xc8\x83" "f\x83" "B\x83X\x83N\x95s\x97\xc7.",
    "Internal error.",
    // (Japanese) a truly fatal error
    "\x82\xd9\x82\xf1\x82\xc6\x82\xcc\x83t\x83" "F\x83" "C\x83^\x83\x8b\x83G\x83\x89"
        "\x81[.",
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
    std::strcpy(line, kDeviceMessages[2 * code + (languageFlag != 0 ? 1 : 0)]);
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
