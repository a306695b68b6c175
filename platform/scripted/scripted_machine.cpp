// The scripted machine's services: answers from settings, memory files, a key script, records.
#include "platform/scripted/scripted_machine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/visible_bytes.h"

namespace zq {

// Every service here is answered from state held in memory, and many calls are also logged so that
// a caller can look at them afterwards. Keys, pauses, resizes and probes share one queue, which
// KeyWaiting, InputEnded and ReadKeyboard consume from the front. File calls are numbered by
// FileOperationSucceeds, which can make a chosen one fail, and written bytes reach the stored
// files only when CloseFile succeeds. Screen calls work on one of two cell buffers, the virtual
// one once it is enabled, and the current row and column counts decide where each cell lies.
ScriptedMachine::ScriptedMachine()
    : textMemory_(kVideoBytes, kUntouched), virtualMemory_(kVideoBytes, kUntouched) {
    UseJapaneseLeadBytes();
    // A Japanese machine's messages too, unless a test says otherwise.
    env_["LANG"] = "ja_JP.UTF-8";
}

// The two zero bytes end the table for a reader that walks it pair by pair. The Japanese setting
// thus becomes 81 9F E0 FC 00 00, and an empty list becomes just the end mark.
void ScriptedMachine::SetLeadBytes(LeadBytes kind, std::vector<uint8_t> pairs) {
    leadKind_ = kind;
    leadTable_ = std::move(pairs);
    leadTable_.push_back(0);
    leadTable_.push_back(0);
}

void ScriptedMachine::UseJapaneseLeadBytes() {
    SetLeadBytes(LeadBytes::kTable, {0x81, 0x9F, 0xE0, 0xFC});
}

void ScriptedMachine::EnableVirtualBuffer(uint16_t segment) {
    hasVirtualBuffer_ = true;
    virtualSegment_ = segment;
}

void ScriptedMachine::SetBiosScreen(uint8_t rowsMinusOne, uint8_t columns) {
    rowsMinusOne_ = rowsMinusOne;
    columns_ = columns;
}

void ScriptedMachine::SetModeScreen(uint8_t mode, uint8_t rowsMinusOne, uint8_t columns) {
    modeScreens_[mode] = {rowsMinusOne, columns};
}

// The pointer for kTable points into leadTable_, so it holds only until the next SetLeadBytes.
const uint8_t* ScriptedMachine::LeadByteTable() {
    switch (leadKind_) {
    case LeadBytes::kTable: return leadTable_.data();
    case LeadBytes::kNone: {
        static const uint8_t empty[2] = {0, 0};
        return empty;
    }
    case LeadBytes::kCallFails: return nullptr;
    }
    return nullptr;
}

uint16_t ScriptedMachine::GetDeviceInfo(int handle) {
    auto it = deviceInfo_.find(handle);
    // A console device in cooked mode: ISDEV, ISCIN, ISCOT.
    return it == deviceInfo_.end() ? uint16_t(0x0083) : it->second;
}

// A mode without an entry in modeScreens_ keeps the current size. The new size must be in place
// before ClearScreen, which works out how many cells to blank from it.
void ScriptedMachine::SetVideoMode(uint8_t mode) {
    modeSets_.push_back(mode);
    videoMode_ = mode;
    auto it = modeScreens_.find(mode);
    if (it != modeScreens_.end()) {
        rowsMinusOne_ = it->second.first;
        columns_ = it->second.second;
    }
    ClearScreen();  // as the BIOS does
}

// Blanks only the cells of the current size, in the buffer that Cell picks: at 80 by 25 that is
// 2000 cells, or 4000 bytes. Bytes beyond them keep what they held.
void ScriptedMachine::ClearScreen() {
    uint8_t* cells = Cell(0, 0);
    for (int i = 0; i < Columns() * Rows(); ++i) {
        cells[2 * i] = ' ';
        cells[2 * i + 1] = 0x07;
    }
}

// Getting the assumed address back unchanged is how a caller learns that there is no virtual
// buffer.
FarAddress ScriptedMachine::QueryVirtualBuffer(FarAddress assumed) {
    if (!hasVirtualBuffer_) return assumed;
    return FarAddress{virtualSegment_, 0};
}

// Only the call is recorded; no cell is copied, since Cell reads the virtual buffer directly. The
// linear form lets different segment and offset pairs for one place compare equal.
void ScriptedMachine::UpdateCells(FarAddress first, uint16_t count) {
    updates_.push_back(UpdateCall{LinearAddress(first), count});
}

uint8_t ScriptedMachine::CountryCode(uint8_t blBefore) {
    return hasCountryCall_ ? countryCode_ : blBefore;
}

void ScriptedMachine::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
    cursorPlaces_.push_back(CursorPlace{page, row, column});
}

// The text segment is tested before the virtual one, so an address inside both windows belongs to
// the text buffer. VideoMemorySize must test in the same order, or its count would describe the
// other buffer. An address 160 bytes into the text window gives &textMemory_[160] here and
// kVideoBytes - 160 there; outside both windows the answers are null and 0.
uint8_t* ScriptedMachine::VideoMemory(FarAddress address) {
    uint32_t linear = LinearAddress(address);
    uint32_t text = uint32_t(kTextSegment) * 16;
    if (linear >= text && linear < text + kVideoBytes) return &textMemory_[linear - text];
    if (hasVirtualBuffer_) {
        uint32_t virt = uint32_t(virtualSegment_) * 16;
        if (linear >= virt && linear < virt + kVideoBytes) return &virtualMemory_[linear - virt];
    }
    return nullptr;
}

uint32_t ScriptedMachine::VideoMemorySize(FarAddress address) {
    uint32_t linear = LinearAddress(address);
    uint32_t text = uint32_t(kTextSegment) * 16;
    if (linear >= text && linear < text + kVideoBytes) return text + kVideoBytes - linear;
    if (hasVirtualBuffer_) {
        uint32_t virt = uint32_t(virtualSegment_) * 16;
        if (linear >= virt && linear < virt + kVideoBytes) return virt + kVideoBytes - linear;
    }
    return 0;
}

// --- keyboard ---

void ScriptedMachine::PushKey(uint8_t character, uint8_t scan, uint8_t shiftFlags) {
    script_.push_back(Event{false, 0, character, scan, shiftFlags, nullptr});
}

// Each byte becomes a key of its own with scan code 0, so a double-byte character arrives as two
// reads.
void ScriptedMachine::PushText(const std::string& bytes, uint8_t shiftFlags) {
    for (unsigned char c : bytes) PushKey(c, 0, shiftFlags);
}

void ScriptedMachine::PushIdle(int polls) {
    // A count of zero must add nothing: KeyWaiting answers false once before it drops an idle
    // event, whatever its count.
    if (polls > 0) script_.push_back(Event{true, polls, 0, 0, 0, nullptr});
}

void ScriptedMachine::PushResize(int rows, int columns) {
    // The limits follow from how ReadKeyboard stores the size in single bytes: 256 rows are kept
    // as 255, while columns are kept as they are and stop at 255. The product keeps each cell of
    // the new screen inside video memory.
    if (rows < 1 || rows > 256 || columns < 1 || columns > 255 ||
        uint32_t(rows) * uint32_t(columns) * 2 > kVideoBytes)
        throw std::invalid_argument("a resize to a size no screen of this machine has");
    // A nonzero resizeRows is what marks an event as a resize, which is another reason to refuse
    // zero rows.
    Event e{false, 0, 0, 0, 0, nullptr};
    e.resizeRows = rows;
    e.resizeColumns = columns;
    script_.push_back(e);
}

void ScriptedMachine::PushProbe(std::function<void()> probe) {
    script_.push_back(Event{false, 0, 0, 0, 0, std::move(probe)});
}

// An idle event shows the polls it has left, not the number it was pushed with. A key shows scan
// code then character, so scan 1E with 'a' reads "key 1E61h".
std::string ScriptedMachine::UnusedScript() const {
    std::string left;
    char key[32];
    for (const Event& e : script_) {
        if (!left.empty()) left += ", ";
        if (e.probe) {
            left += "probe";
        } else if (e.idle) {
            left += "idle x" + std::to_string(e.polls);
        } else {
            std::snprintf(key, sizeof key, "key %02X%02Xh", e.scan, e.character);
            left += key;
        }
    }
    return left;
}

// The probe is moved out and its event removed before the call, so a probe may push more events or
// look at the script without meeting itself. The loop then tests the new front.
void ScriptedMachine::RunProbes() {
    while (!script_.empty() && script_.front().probe) {
        std::function<void()> probe = std::move(script_.front().probe);
        script_.pop_front();
        probe();
    }
}

// Shared by the three calls that can find the script empty. The exception stops a program that
// would otherwise poll for ever.
void ScriptedMachine::NoteReadAfterScript() {
    if (++readsAfterScript_ > kReadsAfterScript) {
        throw ScriptExhausted("the program went on reading keys long after its script ended");
    }
}

// Of several resizes in a row only the last counts, and it is dropped too if the screen already
// has that size. On a 25 by 80 screen, resizes to 30 by 80 and back to 25 by 80 therefore give no
// key at all. The folding has to come first for that to work.
void ScriptedMachine::FoldResizes() {
    while (script_.size() > 1 && script_[0].resizeRows != 0 && script_[1].resizeRows != 0)
        script_.pop_front();
    if (!script_.empty() && script_[0].resizeRows == Rows() &&
        script_[0].resizeColumns == Columns())
        script_.pop_front();
}

// Looks without taking: a waiting key or resize stays at the front for ReadKeyboard. Probes that
// are due run first.
bool ScriptedMachine::KeyWaiting() {
    RunProbes();
    FoldResizes();
    if (script_.empty()) {
        NoteReadAfterScript();  // the input has ended: no key will be waiting again
        return false;
    }
    Event& e = script_.front();
    if (e.idle) {
        // The count is lowered in the queued event itself, so it carries over between calls. After
        // PushIdle(3), three calls answer false and the fourth sees the next event.
        if (--e.polls <= 0) script_.pop_front();
        return false;
    }
    return true;
}

bool ScriptedMachine::InputEnded() {
    RunProbes();
    // A pause still in the script means the input has not ended, even though no key is ready.
    if (!script_.empty()) return false;
    NoteReadAfterScript();
    // Asked where a key was wanted: the box or list that waits sees the end instead.
    if (keyReadHook_) keyReadHook_();
    return true;
}

// Acts as a blocking read: it skips whole pauses whatever polls they have left, running the probes
// between them, and returns the scan code in the high byte and the character in the low one. Scan
// 1E with 'a' gives 0x1E61.
uint16_t ScriptedMachine::ReadKeyboard() {
    // A read without a check before it is a poll too: the probes due here run, and none of them
    // is taken for a key.
    RunProbes();
    if (keyReadHook_) keyReadHook_();
    while (!script_.empty() && script_.front().idle) {
        script_.pop_front();
        RunProbes();
    }
    FoldResizes();
    if (script_.empty()) {
        NoteReadAfterScript();
        shiftFlags_ = 0;
        // The Esc key, scan code 01 and character 1B, with no shift key down.
        return 0x011B;
    }
    Event e = script_.front();
    script_.pop_front();
    shiftFlags_ = e.flags;
    // A resize takes effect only when it is read, so the screen keeps its old size while
    // KeyWaiting merely reports it. The size is set before ClearScreen, which depends on it.
    if (e.resizeRows != 0) {
        rowsMinusOne_ = uint8_t(e.resizeRows - 1);
        columns_ = uint8_t(e.resizeColumns);
        ClearScreen();
        return kScreenSizeKey;
    }
    return uint16_t(e.scan << 8 | e.character);
}

// --- files ---

void ScriptedMachine::FailFileOperation(int nth, int attempts, uint16_t deviceError,
                                        uint16_t errorCode, int errnoValue) {
    // Operations count from 1, because FileOperationSucceeds raises its counter before the lookup.
    // A second fault for the same number replaces the first.
    faults_[nth] = DeviceFault{attempts, deviceError, errorCode, errnoValue};
}

// Each failed attempt asks the handler, and without one the answer is kCriticalFail. With attempts
// at 2, two retry answers use up the fault and the operation succeeds, leaving two entries in
// criticalCalls_; any other answer ends it at once with the planned errno.
bool ScriptedMachine::FileOperationSucceeds() {
    auto it = faults_.find(++fileOps_);
    if (it == faults_.end()) return true;
    DeviceFault& f = it->second;
    while (f.attempts > 0) {
        --f.attempts;
        int answer = handler_ ? handler_(f.deviceError, f.errorCode) : kCriticalFail;
        criticalCalls_.push_back(CriticalCall{f.deviceError, f.errorCode, answer});
        if (answer != kCriticalRetry) {
            errno_ = f.errnoValue;
            return false;
        }
    }
    return true;  // the device recovered on a retry
}

int ScriptedMachine::OpenFile(const char* name, FileMode mode) {
    // This comes before the name is looked at, so an open that is then refused or finds no file
    // has still used up an operation number.
    if (!FileOperationSucceeds()) return -1;
    std::string n = name;
    auto refused = refused_.find(n);
    if (refused != refused_.end()) {
        errno_ = refused->second;
        return -1;
    }
    if (n.empty()) {
        errno_ = ENOENT;
        return -1;
    }
    if (IsReplacement(mode) && terminals_.count(n) != 0) {
        errno_ = ENOTTY;
        return -1;
    }
    OpenedFile f{n, "", mode, 0, 0, false};
    if (!IsReplacement(mode)) {
        auto it = files_.find(n);
        if (it == files_.end()) {
            errno_ = ENOENT;
            return -1;
        }
        // The reader gets its own copy, so a later change to the stored file does not alter what
        // this handle reads. A replacement starts empty and leaves the stored file alone until
        // CloseFile.
        f.bytes = it->second;
    }
    int handle = nextHandle_++;
    open_[handle] = f;
    return handle;
}

void ScriptedMachine::SetFileBuffer(int handle, size_t size) {
    auto it = open_.find(handle);
    if (it != open_.end()) it->second.buffer = size;
}

// Returns 1 when it stored at least one byte and 0 at the end or on an error. A line longer than
// size - 1 bytes comes in pieces over several calls, each counted as a file operation.
int ScriptedMachine::ReadLine(int handle, char* buffer, int size) {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode != FileMode::kRead || size < 2) return 0;
    OpenedFile& f = it->second;
    // After a read error the file gives nothing more, as the terminal machine's files do.
    if (f.error || !FileOperationSucceeds()) {
        f.error = true;
        buffer[0] = '\0';
        return 0;
    }
    int n = 0;
    while (n < size - 1 && f.position < f.bytes.size()) {
        char c = f.bytes[f.position];
        if (c == 0x1A) {
            f.position = f.bytes.size();  // Ctrl-Z: the file ends here
            break;
        }
        ++f.position;
        // Drops a carriage return only when a newline follows, so "a\r\nb" is read as "a\n" and
        // then "b". A lone carriage return is kept.
        if (c == '\r' && f.position < f.bytes.size() && f.bytes[f.position] == '\n') continue;
        buffer[n++] = c;
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return n > 0 ? 1 : 0;
}

long ScriptedMachine::ReadBytes(int handle, char* buffer, size_t size) {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode != FileMode::kReadBytes) {
        errno_ = EBADF;
        return -1;
    }
    OpenedFile& f = it->second;
    // The error flag is tested first, so reads after a failure fail without using up operation
    // numbers.
    if (f.error || !FileOperationSucceeds()) {
        f.error = true;
        return -1;
    }
    // The position never passes the end of the bytes, so the subtraction cannot wrap; at the end n
    // is 0, which is returned as a plain zero and not as an error.
    const size_t n = std::min(size, f.bytes.size() - f.position);
    std::memcpy(buffer, f.bytes.data() + f.position, n);
    f.position += n;
    return long(n);
}

int ScriptedMachine::FileError(int handle) {
    auto it = open_.find(handle);
    return it != open_.end() && it->second.error ? 1 : 0;
}

long ScriptedMachine::WriteFile(int handle, const char* data, size_t length) {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == FileMode::kRead) {
        errno_ = EBADF;
        return -1;
    }
    if (!FileOperationSucceeds()) {
        // Remembered so that CloseFile fails as well, even if the caller ignored this result or
        // later writes succeeded.
        it->second.failure = errno_;
        return -1;
    }
    const bool text = it->second.mode == FileMode::kReplace;
    for (size_t i = 0; i < length; ++i) {
        // The result counts the caller's bytes, not the stored ones: writing "a\n" in text mode
        // stores three bytes and returns 2.
        if (text && data[i] == '\n') it->second.bytes += '\r';
        it->second.bytes += data[i];
    }
    return long(length);
}

int ScriptedMachine::CloseFile(int handle) {
    auto it = open_.find(handle);
    if (it == open_.end()) {
        errno_ = EBADF;
        return -1;
    }
    OpenedFile f = it->second;
    // The handle is gone whatever the outcome, so a failed close cannot be repeated. Both failure
    // exits below come before PutFile and leave the stored file with its old contents.
    open_.erase(it);
    if (!FileOperationSucceeds()) return -1;
    if (f.failure != 0) {
        errno_ = f.failure;
        return -1;
    }
    if (!IsReplacement(f.mode)) return 0;
    PutFile(f.name, f.bytes);
    // Here the new contents are already stored, and only the confirmation is missing. The setting
    // is cleared, so it affects one close.
    if (unconfirmed_ == 0) return 0;
    errno_ = unconfirmed_;
    unconfirmed_ = 0;
    return kClosedUnconfirmed;
}

// Forgets the written bytes without storing them. It is not counted as a file operation and leaves
// errno_ alone.
void ScriptedMachine::DiscardFile(int handle) { open_.erase(handle); }

int ScriptedMachine::StampFile(const char* name, FileStamp* stamp) {
    auto it = stamps_.find(name);
    if (it == stamps_.end()) {
        errno_ = ENOENT;
        return 0;
    }
    *stamp = FileStamp{};
    stamp->words[3] = it->second;  // the file's own: every name of it has this one
    return 1;
}

// Nothing really waits; the requested time is only recorded. For a name held elsewhere with tries
// at 2, two calls fail with EWOULDBLOCK, and the third runs the released callback and takes the
// lock.
int ScriptedMachine::LockFile(const char* name, int waitMilliseconds) {
    lockWaits_.push_back(waitMilliseconds);
    if (auto refused = lockRefused_.find(name); refused != lockRefused_.end()) {
        errno_ = refused->second;
        return -1;
    }
    auto held = heldElsewhere_.find(name);
    if (held != heldElsewhere_.end()) {
        if (held->second.tries > 0) {
            --held->second.tries;
            errno_ = EWOULDBLOCK;
            return -1;
        }
        std::function<void()> released = std::move(held->second.released);
        // The entry is erased before the callback runs, so the callback may itself lock that name
        // or mark it as held again.
        heldElsewhere_.erase(held);
        if (released) released();
    }
    for (const auto& [lock, locked] : locks_)
        if (locked == name) throw std::logic_error("the program locks " + locked + " twice");
    const int lock = nextLock_++;
    locks_[lock] = name;
    return lock;
}

const char* ScriptedMachine::LockedTarget(int lock) {
    auto it = locks_.find(lock);
    return it == locks_.end() ? nullptr : it->second.c_str();
}

// Replaces the locked file's contents through the ordinary calls, so it uses up to three operation
// numbers: open, write and close. An empty commit skips the write. Once the lock is found, it is
// given up on success and on failure alike, and the result may also be kClosedUnconfirmed.
int ScriptedMachine::CommitFile(int lock, const char* bytes, size_t length) {
    auto it = locks_.find(lock);
    if (it == locks_.end()) {
        errno_ = EBADF;
        return -1;
    }
    // Held until the end, as on the terminal machine: the critical-error handler may give it
    // back, and take another, meanwhile.
    const std::string name = it->second;
    int result = -1;
    const int handle = OpenFile(name.c_str(), FileMode::kReplaceBytes);
    // Discarding instead of closing keeps the old file, and errno_ still holds the reason the
    // write failed.
    if (handle >= 0 && length > 0 && WriteFile(handle, bytes, length) < 0) DiscardFile(handle);
    else if (handle >= 0) result = CloseFile(handle);
    locks_.erase(lock);
    return result;
}

void ScriptedMachine::UnlockFile(int lock) { locks_.erase(lock); }

std::vector<std::string> ScriptedMachine::LocksHeld() const {
    std::vector<std::string> names;
    for (const auto& [lock, name] : locks_) names.push_back(name);
    return names;
}

namespace {

bool IsAscii(const std::string& name) {
    for (char c : name)
        if (uint8_t(c) >= 0x80) return false;
    return true;
}

// A listed name is replaced by its pair, and an unlisted one is copied as it is, which counts as
// converted only if it is pure ASCII. The output is cut to fit and always ended when size is above
// 0, but a cut name returns 0: "ABCDE" into 4 bytes leaves "ABC".
int ConvertName(const std::map<std::string, std::string>& pairs, const char* name, char* out,
                size_t size) {
    auto it = pairs.find(name);
    const bool converted = it != pairs.end() || IsAscii(name);
    const std::string& given = it != pairs.end() ? it->second : std::string(name);
    if (size == 0) return 0;
    const size_t n = std::min(given.size(), size - 1);
    std::memcpy(out, given.data(), n);
    out[n] = '\0';
    return converted && n == given.size() ? 1 : 0;
}

}  // namespace

int ScriptedMachine::NameFromSystem(const char* name, char* out, size_t size) {
    return ConvertName(namesToProgram_, name, out, size);
}

int ScriptedMachine::NameToSystem(const char* name, char* out, size_t size) {
    return ConvertName(namesToSystem_, name, out, size);
}

const char* ScriptedMachine::ErrorText(int number) {
    auto it = errorTexts_.find(number);
    // Kept in a member so that the returned pointer outlives the call; the next ErrorText
    // overwrites it.
    errorText_ = it != errorTexts_.end() ? it->second : std::strerror(number);
    return errorText_.c_str();
}

void ScriptedMachine::WriteErrorLine(const char* text) {
    stderr_ += text;
    stderr_ += '\n';
}

std::string ScriptedMachine::FileTextToSystem(const char* text) {
    return ControlBytesShown(text);
}

// --- heap ---

void* ScriptedMachine::Allocate(size_t bytes) {
    // Zero left means failure and a negative number means no limit. With 2 left, two calls succeed
    // and the third returns null.
    if (allocationsLeft_ == 0) return nullptr;
    if (allocationsLeft_ > 0) --allocationsLeft_;
    // malloc may return null for zero bytes, which the caller would take for a failure, so at
    // least one byte is requested.
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) return nullptr;
    ++allocations_;
    live_.blocks.insert(p);
    return p;
}

void ScriptedMachine::Release(void* block) {
    // Only a block that Allocate handed out and that is still live reaches free. A second release,
    // a foreign pointer or null is counted in badReleases_ instead.
    if (live_.blocks.erase(block) == 0) {
        ++badReleases_;
        return;
    }
    std::free(block);
}

const char* ScriptedMachine::GetEnvironment(const char* name) {
    auto it = env_.find(name);
    return it == env_.end() ? nullptr : it->second.c_str();
}

// --- records and screen ---

void ScriptedMachine::ClearRecords() {
    // Clears the screen records only; the critical-error calls and lock waits stay.
    modeSets_.clear();
    cursorShapes_.clear();
    cursorPlaces_.clear();
    updates_.clear();
}

FarAddress ScriptedMachine::DisplayAddress() const {
    return hasVirtualBuffer_ ? FarAddress{virtualSegment_, 0} : FarAddress{kTextSegment, 0};
}

// Each cell is a character byte followed by its attribute, so column 3 of row 2 on an 80-column
// screen starts at 2 * (2 * 80 + 3) = 326. The check is against the end of the memory, not the
// row's width: column 80 of row 0 is the first cell of row 1, and TextAt can run on across rows in
// the same way.
uint8_t* ScriptedMachine::Cell(int column, int row) const {
    std::vector<uint8_t>& memory = hasVirtualBuffer_ ? virtualMemory_ : textMemory_;
    size_t index = 2 * (size_t(row) * Columns() + size_t(column));
    if (index + 1 >= memory.size()) {
        throw std::out_of_range("scripted screen: cell outside video memory");
    }
    return &memory[index];
}

uint8_t ScriptedMachine::CharAt(int column, int row) const { return Cell(column, row)[0]; }
uint8_t ScriptedMachine::AttrAt(int column, int row) const { return Cell(column, row)[1]; }

void ScriptedMachine::SetCell(int column, int row, uint8_t character, uint8_t attribute) {
    uint8_t* cell = Cell(column, row);
    cell[0] = character;
    cell[1] = attribute;
}

std::string ScriptedMachine::TextAt(int column, int row, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i) s += char(CharAt(column + i, row));
    return s;
}

std::string ScriptedMachine::RowText(int row) const { return TextAt(0, row, Columns()); }

// Each row gives two lines, the characters and then two hex digits per attribute, so the second
// line is twice as long. Control characters become dots to keep the lines whole.
std::string ScriptedMachine::Dump() const {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (int r = 0; r < Rows(); ++r) {
        std::string chars, attrs;
        for (int c = 0; c < Columns(); ++c) {
            uint8_t ch = CharAt(c, r);
            chars += ch < 0x20 ? '.' : char(ch);
            uint8_t a = AttrAt(c, r);
            attrs += hex[a >> 4];
            attrs += hex[a & 15];
        }
        out += chars + "\n" + attrs + "\n";
    }
    return out;
}

// Reads either buffer, whichever is on display, and gives 0 for an address outside both, where
// Cell would throw.
uint8_t ScriptedMachine::RawByte(uint32_t linear) const {
    uint32_t text = uint32_t(kTextSegment) * 16;
    if (linear >= text && linear < text + kVideoBytes) return textMemory_[linear - text];
    uint32_t virt = uint32_t(virtualSegment_) * 16;
    if (hasVirtualBuffer_ && linear >= virt && linear < virt + kVideoBytes) {
        return virtualMemory_[linear - virt];
    }
    return 0;
}

void ScriptedMachine::FillPattern() {
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Columns(); ++c) {
            // Characters run from '!' to 'z', so no cell is blank, and each row is shifted by 7
            // against the one above, which makes moved text easy to spot. Row 1, column 2 gets '!'
            // + 9, which is '*', with attribute 0x12; attributes wrap past 255.
            SetCell(c, r, uint8_t('!' + (r * 7 + c) % 90), uint8_t(r * 16 + c));
        }
    }
}

}  // namespace zq
