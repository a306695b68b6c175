// The critical-error handler: a device error's line (DeviceErrorLine) in a box of the handler's
// own storage that asks the user to retry or fail.
#include "widgets/critical_error.h"

#include <cstring>

#include "console/draw.h"
#include "console/keys.h"
#include "errors/errors.h"
#include "platform/platform.h"
#include "widgets/error_box.h"

namespace zq {

namespace {

constexpr char kPrompt[] = "(Retry/Fail)?  ";
constexpr int kPromptLength = sizeof kPrompt - 1;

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
    char line[kDeviceErrorLineSize];
    DeviceErrorLine(deviceError, errorCode, line);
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
    // R and F answer under the size notice too, so that a terminal that cannot grow is not held
    // here for good.
    const char* answersBefore = SetAnswersWhileHeld("RF");
    // Input that has ended can never answer: the operation fails, as a user's F would have it.
    while (answer == 0) answer = KeysEnded() ? 'F' : ReadAnswer();
    SetAnswersWhileHeld(answersBefore);
    SetCursorVisible(0);
    RestoreWindow(w);
    return answer;
}

}  // namespace zq
