// The save command: the offered name and its conversions, the dialog (with F2's changes list),
// the question about a file changed or deleted on disk (asked with the writer's lock given
// back), the writer and the boxes of its failures, and the line that confirms a save with its
// counts.
#include "app/save_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "app/changes_list.h"
#include "app/program_state.h"
#include "config/changes.h"
#include "config/config_area.h"
#include "config/config_writer.h"
#include "config/file_keys.h"
#include "config/file_names.h"
#include "config/loaded_file.h"
#include "config/merge.h"
#include "console/display.h"
#include "console/draw.h"
#include "console/keys.h"
#include "errors/errors.h"
#include "errors/texts.h"
#include "platform/platform.h"
#include "widgets/critical_error.h"
#include "widgets/error_box.h"
#include "widgets/input_dialog.h"
#include "widgets/line_editor.h"
#include "widgets/records.h"
#include "widgets/window.h"

namespace zq {

namespace {

// A name in the program's characters: any name the system accepts, which the field edits whole.
constexpr size_t kNameBufferSize = kFileNameSize;
static_assert(kNameBufferSize - 1 <= kLongestEditText, "the field holds any name a file may have");
// The system's form of a name can take three bytes for each of the program's.
constexpr size_t kSystemNameSize = 3 * kNameBufferSize;

// The answers to the questions before a save over a file that is not as it was, and their
// texts in the prompt, each with its key ("M Merge").
enum class DiskAnswer { kCancel, kMerge, kTheirs, kOverwrite, kCreate };
constexpr TextId kAnswerTexts[] = {kTextAnswerCancel, kTextAnswerMerge, kTextAnswerTheirs,
                                   kTextAnswerOverwrite, kTextAnswerCreate};

// What a look at the disk found where the save is to go: the file as it was loaded or saved (or
// no file of ours), that file changed, or that file gone.
enum class DiskLook { kAsKnown, kChanged, kDeleted };

struct Look {
    DiskLook kind = DiskLook::kAsKnown;
    PreparedMerge merge;  // a changed file as it is now, merged with the ConfigArea
};

void LookAtDisk(const char* target, Look* look) {
    DropMerge(&look->merge);
    look->merge = PreparedMerge{};
    const ProgramState& p = Program();
    if (PrepareMerge(p.loaded, p.config, target, &look->merge)) look->kind = DiskLook::kChanged;
    else look->kind = FileDeletedOnDisk(p.loaded, target) ? DiskLook::kDeleted : DiskLook::kAsKnown;
}

// Whether two looks found the same: a changed file with the same bytes, readable alike.
bool SameLook(const Look& a, const Look& b) {
    if (a.kind != b.kind) return false;
    if (a.kind != DiskLook::kChanged) return true;
    const DiskFile &x = a.merge.disk, &y = b.merge.disk;
    return x.loads == y.loads && x.bytes.length == y.bytes.length &&
           (x.bytes.length == 0 || std::memcmp(x.bytes.bytes, y.bytes.bytes, x.bytes.length) == 0);
}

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

// The question's rows, and the answers it offers, each with its text for the prompt.
struct Question {
    char bracketed[80], named[80], reverts[80], prompt[80];
    const char* lines[kErrorBoxRows - 2];
    int rows = 0;
    DiskAnswer answers[5];
    int offered = 0;
    bool changes = false;  // F2 lists the keys changed on disk
};

void Offer(Question* q, std::initializer_list<DiskAnswer> answers) {
    for (DiskAnswer a : answers) q->answers[q->offered++] = a;
}

// The rows of the question about `look` (asked `again` after an answer: a changed file changed
// once more), the answers it offers and its prompt.
void ComposeQuestion(const char* name, const Look& look, bool again, Question* q) {
    const MergeOutcome& outcome = look.merge.outcome;
    const bool deleted = look.kind == DiskLook::kDeleted;
    const bool loads = !deleted && look.merge.disk.loads;
    Bracketed(q->bracketed, name, 76);
    q->lines[q->rows++] = ProgramText(deleted ? kTextDeletedOnDisk
                                      : again ? kTextChangedAgain
                                              : kTextChangedOnDisk);
    q->lines[q->rows++] = q->bracketed;
    if (deleted) {
        Offer(q, {DiskAnswer::kCreate});
    } else if (!loads) {
        q->lines[q->rows++] = ProgramText(kTextNoMerge);
        Offer(q, {DiskAnswer::kOverwrite});
    } else {
        if (outcome.conflicts > 0) {
            ConflictLine(outcome, q->named, sizeof q->named);
            q->lines[q->rows++] = q->named;
            q->lines[q->rows++] = ProgramText(kTextConflictsMine);
        }
        std::snprintf(q->reverts, sizeof q->reverts, ProgramText(kTextOverwriteReverts),
                      outcome.reverted);
        q->lines[q->rows++] = q->reverts;
        Offer(q, {DiskAnswer::kMerge});
        if (outcome.conflicts > 0) Offer(q, {DiskAnswer::kTheirs});
        Offer(q, {DiskAnswer::kOverwrite});
        q->changes = true;
    }
    Offer(q, {DiskAnswer::kCancel});
    q->prompt[0] = '\0';
    for (int i = 0; i < q->offered; ++i) {
        const size_t n = std::strlen(q->prompt);
        std::snprintf(q->prompt + n, sizeof q->prompt - n, "%s  ",
                      ProgramText(kAnswerTexts[int(q->answers[i])]));
    }
    if (q->changes) {
        const size_t n = std::strlen(q->prompt);
        std::snprintf(q->prompt + n, sizeof q->prompt - n, "%s  ", ProgramText(kTextAnswerChanges));
    }
    q->lines[q->rows++] = q->prompt;
}

// The answer a key gives, when the question offers it; false for any other key.
bool AnswerOfKey(const Question& q, uint16_t key, DiskAnswer* answer) {
    static constexpr struct {
        char letter;
        DiskAnswer answer;
    } kKeys[] = {{'M', DiskAnswer::kMerge},     {'T', DiskAnswer::kTheirs},
                 {'O', DiskAnswer::kOverwrite}, {'R', DiskAnswer::kCreate},
                 {'C', DiskAnswer::kCancel},    {char(KEY_ESC), DiskAnswer::kCancel}};
    const char typed = char(std::toupper(uint8_t(key)));
    for (const auto& k : kKeys) {
        if (k.letter != typed) continue;
        if (std::find(q.answers, q.answers + q.offered, k.answer) == q.answers + q.offered)
            return false;
        *answer = k.answer;
        return true;
    }
    return false;
}

// The question about a file changed or deleted on disk, which is asked with no lock held. A
// changed file that loads: M merges (this editor's values win on keys both sides changed), T
// merges giving those keys the file's values (offered only when there are such keys), O
// overwrites, and the box says how many keys changed on disk that reverts; F2 lists the keys
// changed on disk with their three values. One that does not load: O or C. A deleted file: R
// creates it again. C and ESC cancel (so does the end of the input); other keys are ignored.
DiskAnswer AskAboutDisk(const char* name, const Look& look, bool again) {
    Question q;
    ComposeQuestion(name, look, again, &q);
    int width = 0;
    for (int row = 0; row < q.rows; ++row)
        width = std::max(width, int(std::strlen(q.lines[row])));
    ErrorBox box;
    Window* w = OpenErrorBox(&box, width + 2, q.rows);
    for (int16_t row = 0; row + 1 < q.rows; ++row) ErrorBoxCentred(&box, row, q.lines[row]);
    ErrorBoxRight(&box, int16_t(q.rows - 1), q.lines[q.rows - 1]);
    // The box's own cursor, which a relayout places again after the prompt.
    ErrorBoxCursorAfterPrompt(&box);
    DiskAnswer answer = DiskAnswer::kCancel;
    for (;;) {
        uint8_t letter = 0;
        const uint16_t key = ReadWholeKey(&letter);
        if (letter == 'B' && q.changes) {
            ShowDiskChanges(look.merge.disk.base, look.merge.disk.now);
            ErrorBoxCursorAfterPrompt(&box);
        } else if (letter == 0 && AnswerOfKey(q, key, &answer)) {
            break;
        }
    }
    SetCursorVisible(0);
    RestoreWindow(w);
    return answer;
}

// Makes what the answer asks of a look that found the file as it was when asked (a merge into
// the values being edited and the loaded file's memory), and counts what the save is to change
// in the file it replaces: the merged file, the file overwritten (when it loads), else the one
// loaded.
ChangeCounts SettleAnswer(DiskAnswer answer, const char* target, Look* look) {
    ProgramState& p = Program();
    PreparedMerge& merge = look->merge;
    if (look->kind != DiskLook::kChanged) return CountChanges(p.loaded, p.config);
    switch (answer) {
    case DiskAnswer::kTheirs:
        TheirsOnConflicts(merge.outcome, merge.disk.now, &merge.merged);
        ApplyMerge(&p.loaded, &p.config, target, &merge);
        return CountChanges(p.loaded, p.config);
    case DiskAnswer::kMerge:
        ApplyMerge(&p.loaded, &p.config, target, &merge);
        return CountChanges(p.loaded, p.config);
    default:
        return merge.disk.loads ? CountChangesBetween(merge.disk.now, p.config)
                                : CountChanges(p.loaded, p.config);
    }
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

// The writer's lock a save holds from a look at the disk to the end of its write, which a
// device error's box gives back while it waits for the user.
struct SaveLock {
    const char* target;
    const char* name;  // as the program shows it, for the box of a wait for the lock
    int lock;          // -1 while given back, and when taking it again was given up
    bool cancelled;    // ESC (or the input's end) while waiting to take it again
    bool moved;        // a Retry found that another writer replaced the file meanwhile
    // What the first lock resolved the name to: the file every later lock of the save is taken
    // on, so that a link pointed elsewhere while the user answers changes nothing.
    char resolved[kSystemNameSize];
};
SaveLock* savingLock = nullptr;

const char* LockName(const SaveLock* held) {
    return held->resolved[0] != '\0' ? held->resolved : held->target;
}

// Takes the lock for the save and notes it for the device-error box; false when the user gave
// up the wait.
bool TakeSaveLock(SaveLock* held) {
    held->lock = LockForSave(LockName(held), held->name);
    held->cancelled = held->lock < 0;
    held->moved = false;
    savingLock = held->cancelled ? nullptr : held;
    const char* resolved = held->cancelled ? nullptr : Machine().LockedTarget(held->lock);
    if (held->resolved[0] == '\0' && resolved != nullptr && std::strlen(resolved) < kSystemNameSize)
        std::strcpy(held->resolved, resolved);
    return !held->cancelled;
}

void GiveSaveLockBack(SaveLock* held) {
    Machine().UnlockFile(held->lock);
    held->lock = -1;
    savingLock = nullptr;
}

// The last row under the confirmation, put back by the next key, and the screen's size then:
// after a resize the relayout has drawn the whole screen again, and the row is left alone.
uint16_t noteBlock[SavedRectWords(256, 1)];
int16_t noteRow = -1;
int16_t noteColumns = 0, noteRows = 0;
// How many earlier lines of repeated keys the last save took out, counted on the lines it
// wrote over: the loaded file's, or after a merge the file's on disk; and how many keys it
// changed and removed in the file it replaced.
int repeatsDropped = 0;
ChangeCounts savedCounts{};

// Whether an open window lies over the row.
bool RowCovered(int16_t row) {
    for (const Window* w = TopWindow(); w != nullptr; w = w->below)
        if (!(w->flags & WINDOW_HIDDEN) && w->top <= row && row <= w->bottom) return true;
    return false;
}

void RemoveNote() {
    const int16_t row = noteRow;
    noteRow = -1;
    if (row < 0 || noteColumns != Display().screenColumns ||
        noteRows != Display().screenRows)
        return;
    // A window opened over the note (the menu, on a screen it fills) saved the note as what lies
    // under it, and the row saved here would wipe the window: only a screen drawn afresh is right.
    if (RowCovered(row)) RunRelayout();
    else RestoreRect(0, row, noteBlock);
}

// The confirmation's text, as much of the name as fits (its tail when not all of it does), and
// how many keys the save changed and removed, and how many earlier lines of repeated keys went.
void ShowNote(const char* name, const ChangeCounts& counts, int repeats) {
    const int16_t columns = int16_t(Display().screenColumns);
    const int16_t row = int16_t(Display().screenRows - 1);
    if (columns <= 0 || columns > 256 || row < 0) return;
    char line[512];
    char tail[96];
    int n = std::snprintf(tail, sizeof tail, ProgramText(kTextSavedCounts), counts.keys,
                          counts.removed);
    if (repeats > 0 && n > 0 && size_t(n) < sizeof tail)
        std::snprintf(tail + n, sizeof tail - size_t(n), ProgramText(kTextSavedRepeats), repeats);
    // On a narrow screen the word and the counts come before the name, which gives way to them;
    // counts that still do not fit are cut at the row's end.
    const char* lead = ProgramText(kTextSaved);
    const char* shown = name;
    std::strcpy(line, lead);
    const int free = columns - 1 - int(std::strlen(lead)) - int(std::strlen(tail));
    const size_t room = free > 0 ? size_t(free) : 0;
    if (std::strlen(shown) > room) {
        // The dots and at least one character of the name's tail, or no name at all.
        if (room > 3) std::strcat(line, "...");
        // The first whole character from which the rest fits after the dots.
        const size_t keep = room > 3 ? room - 3 : 0;
        while (std::strlen(shown) > keep) shown += IsLeadByte(uint8_t(*shown)) && shown[1] ? 2 : 1;
    }
    std::strcat(line, shown);
    // Without the name, one blank between the word and the counts.
    const size_t used = std::strlen(line);
    const bool blankBefore = *shown == '\0' && used > 0 && line[used - 1] == ' ';
    std::strcat(line, tail + (blankBefore && tail[0] == ' ' ? 1 : 0));
    RemoveNote();
    SaveRect(0, row, int16_t(columns - 1), row, noteBlock);
    noteRow = row;
    noteColumns = columns;
    noteRows = int16_t(Display().screenRows);
    PutField(0, row, WindowColor(a_kp), columns, line);
    BeforeNextKey(RemoveNote);
}

}  // namespace

int SaveDeviceErrorHandler(uint16_t deviceError, uint16_t errorCode) {
    SaveLock* held = savingLock;
    if (held == nullptr || held->lock < 0) return CriticalErrorHandler(deviceError, errorCode);
    Platform& m = Machine();
    FileStamp before, after;
    const int was = m.StampFile(LockName(held), &before);
    m.UnlockFile(held->lock);
    held->lock = -1;
    const int answer = CriticalErrorHandler(deviceError, errorCode);
    if (answer != kCriticalRetry) return answer;
    held->lock = LockForSave(LockName(held), held->name);
    const int is = m.StampFile(LockName(held), &after);
    m.SetErrorNumber(0);
    held->cancelled = held->lock < 0;
    // Another writer's file in place now: what this save would write over it is looked at again.
    held->moved = !held->cancelled && (was != is || (was && !(before == after)));
    return held->cancelled || held->moved ? kCriticalFail : kCriticalRetry;
}

// A save in place whose folder's flush failed: "Saved, but not confirmed on the disk:" with the
// system's number and text, and the name.
void ShowUnconfirmed(const char* shown, int number) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%s %d:", ProgramText(kTextSavedUnconfirmed),
                                number);
    CopyWhole(line + n, Machine().ErrorText(number), int(sizeof line) - n - 1);
    ShowErrorText(line, shown);
}

namespace {

// The boxes of how a write went (WriteConfiguration), shown once the lock is given back.
int ShowWriteOutcome(const char* fileName, const WriteOutcome& outcome) {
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

}  // namespace

int WriteConfiguration(const char* fileName) {
    ProgramState& p = Program();
    return ShowWriteOutcome(fileName, WriteConfigurationFile(p.config, &p.loaded, fileName));
}

namespace {

// The save of the values being edited under `target` (`name` as the program shows it), once the
// disk was looked at: from a look to the rename no other writer comes in between, and no lock
// is held while the user answers. After an answer the disk is looked at again, and the save
// goes on only when it found what the question was about; else it asks again. 1 when written.
int SaveAskingAboutTheDisk(const char* target, const char* name) {
    ProgramState& p = Program();
    Look asked, now;
    DiskAnswer answer = DiskAnswer::kCancel;
    bool answered = false;
    int written = 0;
    SaveLock held{target, name, -1, false, false, ""};
    while (TakeSaveLock(&held)) {
        // The file looked at and written is the one the lock's name was resolved to.
        const char* resolved = Machine().LockedTarget(held.lock);
        LookAtDisk(resolved, &now);
        if (held.cancelled || held.moved) {
            GiveSaveLockBack(&held);
            if (held.cancelled) break;
            continue;
        }
        if (now.kind == DiskLook::kAsKnown || (answered && SameLook(now, asked))) {
            const ChangeCounts counts = SettleAnswer(answer, resolved, &now);
            const int repeats = EarlierLinesDropped(p.loaded, p.config, -1);
            const WriteOutcome outcome =
                WriteConfigurationFile(p.config, &p.loaded, target, held.lock);
            GiveSaveLockBack(&held);
            // Retried over another writer's file, and failed for it: looked at again.
            if (held.moved && !outcome.written) continue;
            if (held.cancelled && !outcome.written) break;
            savedCounts = counts;
            repeatsDropped = repeats;
            written = ShowWriteOutcome(target, outcome);
            break;
        }
        GiveSaveLockBack(&held);
        answer = AskAboutDisk(name, now, answered);
        std::swap(asked, now);
        if (answer == DiskAnswer::kCancel) break;
        answered = true;
    }
    DropMerge(&asked.merge);
    DropMerge(&now.merge);
    return written;
}

}  // namespace

int SaveCommand() {
    ProgramState& p = Program();
    char system[kFileNameSize];
    ConfigFileName(p.names, system, sizeof system);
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
    // Refused with its box before anything is locked or looked at.
    if (UnreadableValueKey(p.config) != nullptr) return WriteConfiguration(target);
    return SaveAskingAboutTheDisk(target, name);
}

void ForgetSaveNote() {
    noteRow = -1;
    noteColumns = noteRows = 0;
    repeatsDropped = 0;
    savedCounts = ChangeCounts{};
    savingLock = nullptr;
}

void SaveFromMenu() {
    if (!SaveCommand()) return;
    char shown[kSystemNameSize];
    Machine().NameFromSystem(LastSavedName(Program().loaded), shown, sizeof shown);
    ShowNote(shown, savedCounts, repeatsDropped);
}

}  // namespace zq
