// The save command: the offered name and its conversions, the dialog (with F2's changes list),
// the question before overwriting a file changed on disk, the writer and the boxes of its
// failures, and the line that confirms a save with its counts.
#include "app/save_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/changes_list.h"
#include "config/changes.h"
#include "config/config_area.h"
#include "config/config_writer.h"
#include "config/file_keys.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "config/merge.h"
#include "config/window_colors.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/errors.h"
#include "errors/texts.h"
#include "platform/platform.h"
#include "widgets/error_box.h"
#include "widgets/input_dialog.h"
#include "widgets/line_editor.h"
#include "widgets/window.h"

namespace zq {

namespace {

// A name in the program's characters: any name the system accepts, which the field edits whole.
constexpr size_t kNameBufferSize = kFileNameSize;
static_assert(kNameBufferSize - 1 <= kLongestEditText, "the field holds any name a file may have");
// The system's form of a name can take three bytes for each of the program's.
constexpr size_t kSystemNameSize = 3 * kNameBufferSize;

// The answers to the changed-on-disk box.
enum class DiskAnswer { kCancel, kOverwrite, kMerge };

// The keys both sides changed, the first few as the file writes them and how many more:
// "Changed on both sides: [F02] a_pf ZQFMAN and 2 more".
void ConflictLine(const MergeOutcome& outcome, char* line, size_t size) {
    constexpr int kNamed = 3;
    std::snprintf(line, size, "%s", ProgramText(kTextBothChanged));
    for (int i = 0; i < outcome.conflicts && i < kNamed; ++i) {
        if (i > 0) std::strcat(line, " ");
        std::strcat(line, FileKeyName(outcome.conflictKeys[i]));
    }
    if (outcome.conflicts > kNamed) {
        const size_t n = std::strlen(line);
        std::snprintf(line + n, size - n, ProgramText(kTextMoreKeys), outcome.conflicts - kNamed);
    }
}

// The file changed on disk box: the message, the name, why a merge cannot be made when it
// cannot, and the prompt. O overwrites, M merges (only when the merge is clean), C or ESC
// cancels (so does the end of the input). Other keys are ignored.
DiskAnswer AskChangedOnDisk(const char* name, const PreparedMerge& merge) {
    char bracketed[80];
    Bracketed(bracketed, name, 76);
    const bool mergeable = MergeIsClean(merge);
    char why[80] = "";
    if (!merge.disk.loads) std::snprintf(why, sizeof why, "%s", ProgramText(kTextNoMerge));
    else if (!mergeable) ConflictLine(merge.outcome, why, sizeof why);
    const char* lines[] = {ProgramText(kTextChangedOnDisk), bracketed, why,
                           ProgramText(mergeable ? kTextMergePrompt : kTextOverwritePrompt)};
    const int rows = why[0] != '\0' ? 4 : 3;
    if (rows == 3) lines[2] = lines[3];
    int width = 0;
    for (int row = 0; row < rows; ++row)
        width = std::max(width, int(std::strlen(lines[row])));
    ErrorBox box;
    Window* w = OpenErrorBox(&box, width + 2, rows);
    for (int16_t row = 0; row + 1 < rows; ++row) ErrorBoxCentred(&box, row, lines[row]);
    ErrorBoxRight(&box, int16_t(rows - 1), lines[rows - 1]);
    // The box's own cursor, which a relayout places again after the prompt.
    ErrorBoxCursorAfterPrompt(&box);
    DiskAnswer answer = DiskAnswer::kCancel;
    for (bool answered = false; !answered;) {
        answered = true;
        switch (uint8_t(ReadWholeKey())) {
        case 'O': case 'o': answer = DiskAnswer::kOverwrite; break;
        case 'M': case 'm': answered = mergeable; answer = DiskAnswer::kMerge; break;
        case 'C': case 'c': case KEY_ESC: answer = DiskAnswer::kCancel; break;
        default: answered = false; break;
        }
    }
    SetCursorVisible(0);
    RestoreWindow(w);
    return answer;
}

// Where the file to be replaced changed on disk since it was loaded or saved, the question and
// what it answers: 1 to go on with the save (over the file, or merged with it), 0 to cancel.
int SettleChangedOnDisk(const char* name, const char* target) {
    PreparedMerge merge;
    if (!PrepareMerge(target, &merge)) return 1;
    const DiskAnswer answer = AskChangedOnDisk(name, merge);
    if (answer == DiskAnswer::kMerge) ApplyMerge(target, &merge);
    DropMerge(&merge);
    return answer != DiskAnswer::kCancel;
}

// The box shown while another process holds the file's lock, until it lets go or ESC.
struct WaitBox {
    ErrorBox box;
    Window* window = nullptr;
    char bracketed[80];
};

void OpenWaitBox(WaitBox* wait, const char* name) {
    Bracketed(wait->bracketed, name, 76);
    const char* message = ProgramText(kTextLockWaitBox);
    const char* prompt = ProgramText(kTextLockWaitPrompt);
    int width = int(std::strlen(message));
    for (const char* text : {static_cast<const char*>(wait->bracketed), prompt})
        if (int(std::strlen(text)) > width) width = int(std::strlen(text));
    wait->window = OpenErrorBox(&wait->box, width + 2, 3);
    ErrorBoxCentred(&wait->box, 0, message);
    ErrorBoxCentred(&wait->box, 1, wait->bracketed);
    ErrorBoxRight(&wait->box, 2, prompt);
}

// The update of `target` (`name` as the program shows it; Platform::LockFile), -1 when the user
// cancelled the wait (ESC, or the input's end) or after the box of a name that cannot be
// locked or leads to no file a path reaches. Waits in short steps so that keys are seen (a look
// that never sleeps, which shows the box too); after a second of waiting the box says why
// nothing happens.
int LockForSave(const char* target, const char* name) {
    Platform& m = Machine();
    int lock = m.LockFile(target, 0);
    WaitBox wait;
    for (int waited = 0; lock < 0 && m.ErrorNumber() == EWOULDBLOCK;) {
        lock = m.LockFile(target, kLockStepMilliseconds);
        if (lock >= 0 || m.ErrorNumber() != EWOULDBLOCK) break;
        waited += kLockStepMilliseconds;
        if (waited >= kLockNoticeMilliseconds && wait.window == nullptr) OpenWaitBox(&wait, name);
        if ((m.PeekKeyboard() && PollKey() == KEY_ESC) || KeysEnded()) break;
    }
    if (wait.window != nullptr) RestoreWindow(wait.window);
    if (lock < 0 && (m.ErrorNumber() == ESTALE || m.ErrorNumber() == ENOLCK)) {
        ShowErrorText(ProgramText(m.ErrorNumber() == ESTALE ? kTextSaveUnreachable
                                                            : kTextSaveNoLock), name);
        m.SetErrorNumber(0);
    }
    return lock;
}

// The last row under the confirmation, put back by the next key, and the screen's size then:
// after a resize the relayout has drawn the whole screen again, and the row is left alone.
uint16_t noteBlock[SavedRectWords(256, 1)];
int16_t noteRow = -1;
int16_t noteColumns = 0, noteRows = 0;
// How many earlier lines of repeated keys the last save took out, counted on the lines it
// wrote over: the loaded file's, or after a merge the file's on disk.
int repeatsDropped = 0;

// Whether an open window lies over the row.
bool RowCovered(int16_t row) {
    for (const Window* w = TopWindow(); w != nullptr; w = w->below)
        if (!(w->flags & WINDOW_HIDDEN) && w->top <= row && row <= w->bottom) return true;
    return false;
}

void RemoveNote() {
    const int16_t row = noteRow;
    noteRow = -1;
    if (row < 0 || noteColumns != displayState.screenColumns ||
        noteRows != displayState.screenRows)
        return;
    // A window opened over the note (the menu, on a screen it fills) saved the note as what lies
    // under it, and the row saved here would wipe the window: only a screen drawn afresh is right.
    if (RowCovered(row)) RunRelayout();
    else RestoreRect(0, row, noteBlock);
}

// The confirmation's text, as much of the name as fits (its tail when not all of it does), and
// how many keys the save changed and removed, and how many earlier lines of repeated keys went.
void ShowNote(const char* name, const ChangeCounts& counts, int repeats) {
    const int16_t columns = int16_t(displayState.screenColumns);
    const int16_t row = int16_t(displayState.screenRows - 1);
    if (columns <= 0 || columns > 256 || row < 0) return;
    char line[512];
    const char* lead = ProgramText(kTextSaved);
    std::strcpy(line, lead);
    char tail[96];
    int n = std::snprintf(tail, sizeof tail, ProgramText(kTextSavedCounts), counts.keys,
                          counts.removed);
    if (repeats > 0 && n > 0 && size_t(n) < sizeof tail)
        std::snprintf(tail + n, sizeof tail - size_t(n), ProgramText(kTextSavedRepeats), repeats);
    const int free = columns - 1 - int(std::strlen(lead)) - int(std::strlen(tail));
    const size_t room = free > 0 ? size_t(free) : 0;
    const char* shown = name;
    if (std::strlen(name) > room) {
        std::strcat(line, "...");
        // The first whole character from which the rest fits after the dots.
        const size_t keep = room > 3 ? room - 3 : 0;
        while (std::strlen(shown) > keep) shown += IsLeadByte(uint8_t(*shown)) && shown[1] ? 2 : 1;
    }
    std::strcat(line, shown);
    std::strcat(line, tail);
    RemoveNote();
    SaveRect(0, row, int16_t(columns - 1), row, noteBlock);
    noteRow = row;
    noteColumns = columns;
    noteRows = int16_t(displayState.screenRows);
    PutField(0, row, WindowColor(a_kp), columns, line);
    BeforeNextKey(RemoveNote);
}

}  // namespace

// A save in place whose folder's flush failed: "Saved, but not confirmed on the disk:" with the
// system's number and text, and the name.
void ShowUnconfirmed(const char* shown, int number) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%s %d:", ProgramText(kTextSavedUnconfirmed),
                                number);
    CopyWhole(line + n, Machine().ErrorText(number), int(sizeof line) - n - 1);
    ShowErrorText(line, shown);
}

int WriteConfiguration(const char* fileName, int lock) {
    const WriteOutcome outcome = WriteConfigurationFile(fileName, lock);
    if (outcome.written && !outcome.unconfirmed) return 1;
    if (outcome.unreadableKey != nullptr) {
        ShowError(kErrorConfigFile, outcome.unreadableKey);
        return 0;
    }
    Platform& m = Machine();
    // The name as the program shows it: never longer than the system's form.
    char shown[3 * kFileNameSize];
    m.NameFromSystem(fileName, shown, sizeof shown);
    if (outcome.written) {
        ShowUnconfirmed(shown, outcome.errorNumber);
        return 1;
    }
    if (outcome.errorNumber == ENOTTY) {
        ShowErrorText(ProgramText(kTextSaveToTerminal), shown);
        m.SetErrorNumber(0);
        return 0;
    }
    m.SetErrorNumber(outcome.errorNumber);
    ShowSystemError(shown);
    return 0;
}

int SaveCommand() {
    char system[kFileNameSize];
    ConfigFileName(system, sizeof system);
    Platform& m = Machine();
    char offered[kNameBufferSize], name[kNameBufferSize];
    const int converted = m.NameFromSystem(system, offered, sizeof offered);
    std::memcpy(name, offered, sizeof name);
    // F2 lists what the save would change.
    const FieldExtras changes{'B', ShowChanges, &FieldHelpWithChanges()};
    if (!TextPrompt(-1, -1, kSaveNameWidth, kNameBufferSize - 1, name,
                    ProgramText(kTextPromptSave), nullptr, changes))
        return 0;
    char target[kSystemNameSize];
    // An offered name that did not convert is saved under its own bytes, in place.
    if (!converted && std::strcmp(name, offered) == 0) std::strcpy(target, system);
    else m.NameToSystem(name, target, sizeof target);
    // From the look at the disk to the rename, no other writer comes in between.
    const int lock = LockForSave(target, name);
    if (lock < 0) return 0;
    int written = 0;
    // Compared with what the lock's name was resolved to: the file that is to be replaced.
    if (UnreadableValueKey() != nullptr || SettleChangedOnDisk(name, m.LockedTarget(lock))) {
        repeatsDropped = EarlierLinesDropped(-1);
        written = WriteConfiguration(target, lock);
    }
    m.UnlockFile(lock);  // rolled back where nothing was committed
    return written;
}

void ForgetSaveNote() {
    noteRow = -1;
    noteColumns = noteRows = 0;
    repeatsDropped = 0;
}

void SaveFromMenu() {
    // Counted before the save, after which the file holds them all.
    const ChangeCounts counts = CountChanges();
    if (!SaveCommand()) return;
    char shown[kSystemNameSize];
    Machine().NameFromSystem(LastSavedName(), shown, sizeof shown);
    ShowNote(shown, counts, repeatsDropped);
}

}  // namespace zq
