// A machine driven by tests: every service answers from the test's settings, keys come from a
// script, files live in memory, and the machine records what the program asked of the video BIOS
// so that tests can look at it.
#pragma once

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace zq {

// Thrown when a program keeps reading keys long after its script has run out: a loop that never
// ends fails its test instead of hanging it.
class ScriptExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedMachine : public Platform {
public:
    // The B800h text buffer, and where a DOS/V virtual buffer lies when one is enabled.
    static constexpr uint16_t kTextSegment = 0xB800;
    static constexpr uint32_t kVideoBytes = 0x10000;  // 64 KiB per buffer
    // Video memory starts out holding this byte, so writes past the screen show up.
    static constexpr uint8_t kUntouched = 0xEE;
    // Key checks and reads after the script ended before the machine gives up.
    static constexpr int kReadsAfterScript = 2000;

    ScriptedMachine();

    // --- settings ---
    enum class LeadBytes { kTable, kNone, kCallFails };
    void SetLeadBytes(LeadBytes kind, std::vector<uint8_t> pairs = {});
    void UseJapaneseLeadBytes();  // 81h-9Fh, E0h-FCh
    void SetVideoModeValue(uint8_t mode) { videoMode_ = mode; }
    // A DOS/V BIOS whose virtual buffer query answers `segment`:0000h.
    void EnableVirtualBuffer(uint16_t segment);
    // Country code call: answers `code`; NoCountryCall makes the call leave BL alone.
    void SetCountryCode(uint8_t code) { hasCountryCall_ = true; countryCode_ = code; }
    void NoCountryCall() { hasCountryCall_ = false; }
    void SetBiosScreen(uint8_t rowsMinusOne, uint8_t columns);
    // The screen size the BIOS data area holds after the given mode is set.
    void SetModeScreen(uint8_t mode, uint8_t rowsMinusOne, uint8_t columns);

    // Keys. Each key carries the shift flags that hold while it is being read. Where the script
    // ends the keyboard's input ends, as a terminal's does at its end of file or hang-up: no key
    // is waiting from then on, InputEnded is true and a key read answers ESC at once.
    void PushKey(uint8_t character, uint8_t scan = 0, uint8_t shiftFlags = 0);
    void PushText(const std::string& bytes, uint8_t shiftFlags = 0);
    // `polls` key-waiting checks that find no key.
    void PushIdle(int polls);
    // The terminal resized to `rows` x `columns` (1-255 columns, 1-256 rows; at most 64 KiB of
    // cells): a key check finds kScreenSizeKey waiting, and its read sets the BIOS screen size
    // and blanks the screen (blanks on 07h), as the terminal machine does. As there, resizes in
    // a row give one key, for the last size, and none when that is the size the screen has.
    void PushResize(int rows, int columns);
    // A check run when the program next polls the keyboard at this point of the script: lets a
    // test look at the screen while the program waits for its next key.
    void PushProbe(std::function<void()> probe);
    // Shift flags from now on, until the next key is read.
    void SetShiftFlagsNow(uint8_t flags) { shiftFlags_ = flags; }
    size_t KeysLeft() const { return script_.size(); }
    // What is left of the script, as "key 1Bh, probe, idle x2"; empty once all of it was used.
    // A test that ends with something left did not check what it meant to: a probe left never
    // ran, a key left was never read.
    std::string UnusedScript() const;
    // Throws the rest of the script away, for a test that has checked what was left.
    void DropScript() { script_.clear(); }
    // Called each time the program takes a key from the keyboard, before the key leaves the
    // script, and each time it finds the input ended: a test sees the screen as it is while a
    // box or list waits for that key.
    void OnKeyRead(std::function<void()> hook) { keyReadHook_ = std::move(hook); }

    // Files (bytes as they lie on the disk). A file opened with kReplace takes the place of the
    // old one only when it is closed without any failure; until then the old one stays.
    // PutFile puts a new file there, with a stamp of its own, as another program writing a file
    // and renaming it into place would; EditFile changes the bytes of the file that is there.
    void PutFile(const std::string& name, const std::string& bytes) {
        files_[name] = bytes;
        stamps_[name] = ++lastStamp_;
    }
    void EditFile(const std::string& name, const std::string& bytes) { files_[name] = bytes; }
    // `name` becomes another name of the file under `other`, as a hard link or a symbolic link
    // to it is, with its bytes. The bytes stay each name's own from then on: a test that edits
    // one edits the other too.
    void LinkFile(const std::string& name, const std::string& other) {
        files_[name] = files_.at(other);
        stamps_[name] = stamps_.at(other);
    }
    bool HasFile(const std::string& name) const { return files_.count(name) != 0; }
    const std::string& FileBytes(const std::string& name) const { return files_.at(name); }
    void RemoveFile(const std::string& name) {
        files_.erase(name);
        stamps_.erase(name);
    }
    // A name that stands for a terminal: replacing it fails with ENOTTY, as on the terminal
    // machine.
    void MakeTerminal(const std::string& name) { terminals_.insert(name); }
    // File names: `system` in the system's characters is `program` in the program's. Names not
    // paired convert as they stand when they are ASCII, and do not convert otherwise.
    void PairName(const std::string& system, const std::string& program) {
        namesToProgram_[system] = program;
        namesToSystem_[program] = system;
    }
    // Names whose opening fails with this errno.
    void RefuseOpen(const std::string& name, int errnoValue) { refused_[name] = errnoValue; }
    // Operation number `nth` (counting every open, read, write and close from 1) fails at the
    // device `attempts` times; each attempt goes to the critical-error handler, and when it
    // answers Fail (or none is installed) the operation fails with `errnoValue`.
    void FailFileOperation(int nth, int attempts, uint16_t deviceError, uint16_t errorCode,
                           int errnoValue);
    int FileOperations() const { return fileOps_; }
    // The next replacement closed is put in place, but its directory's flush fails with
    // `errnoValue`: CloseFile answers kClosedUnconfirmed, as the terminal machine does.
    void LeaveNextUnconfirmed(int errnoValue) { unconfirmed_ = errnoValue; }
    // Another process holds the writer's lock on `name` through the next `tries` LockFile calls
    // for it: each fails with EWOULDBLOCK as if it had waited all the time it was given. Then
    // `released` runs (the other writer done: a test changes the file there), and the lock is
    // taken. Locks are no file operations: they leave FileOperations() as it is.
    void HoldLock(const std::string& name, int tries, std::function<void()> released = {}) {
        heldElsewhere_[name] = HeldLock{tries, std::move(released)};
    }
    // LockFile for `name` fails with `errnoValue`, as the terminal machine's does with ENOLCK
    // where no guard can be had and with ESTALE for a name that leads to no file a path reaches.
    void RefuseLock(const std::string& name, int errnoValue) { lockRefused_[name] = errnoValue; }
    // The wait each LockFile call asked for, in order, and the names this process holds now.
    const std::vector<int>& LockWaits() const { return lockWaits_; }
    std::vector<std::string> LocksHeld() const;
    int OpenFiles() const { return int(open_.size()); }
    struct CriticalCall { uint16_t deviceError, errorCode; int answer; };
    const std::vector<CriticalCall>& CriticalCalls() const { return criticalCalls_; }

    // The environment holds LANG=ja_JP.UTF-8 and nothing else until a test changes it.
    void SetEnvironment(const std::string& name, const std::string& value) { env_[name] = value; }
    void UnsetEnvironment(const std::string& name) { env_.erase(name); }
    void SetProgramPath(const std::string& path) { programPath_ = path; }

    // Heap: the next `n` allocations succeed, later ones fail (-1: never fail).
    void FailAllocationsAfter(int n) { allocationsLeft_ = n; }
    void SetHeapStatus(HeapStatus status) { heapStatus_ = status; }
    int LiveBlocks() const { return int(live_.blocks.size()); }
    int Allocations() const { return allocations_; }
    int BadReleases() const { return badReleases_; }

    // --- what happened ---
    struct UpdateCall { uint32_t linear; uint16_t count; };
    const std::vector<uint8_t>& ModeSets() const { return modeSets_; }
    const std::vector<uint16_t>& CursorShapes() const { return cursorShapes_; }
    struct CursorPlace { uint8_t page, row, column; };
    const std::vector<CursorPlace>& CursorPlaces() const { return cursorPlaces_; }
    const std::vector<UpdateCall>& UpdateCalls() const { return updates_; }
    void ClearRecords();
    uint8_t BreakFlag() const { return breakFlag_; }
    void SetBreakFlagValue(uint8_t on) { breakFlag_ = on; }
    uint16_t DeviceInfo(int handle) { return GetDeviceInfo(handle); }
    void SetDeviceInfoValue(int handle, uint16_t info) { deviceInfo_[handle] = info; }
    CriticalErrorFunction InstalledHandler() const { return handler_; }

    // --- the screen, as the display shows it (the buffer the BIOS reports) ---
    int Columns() const { return columns_; }
    int Rows() const { return rowsMinusOne_ + 1; }
    FarAddress DisplayAddress() const;
    uint8_t CharAt(int column, int row) const;
    uint8_t AttrAt(int column, int row) const;
    void SetCell(int column, int row, uint8_t character, uint8_t attribute);
    // A row's characters as bytes.
    std::string RowText(int row) const;
    // Characters of a part of a row.
    std::string TextAt(int column, int row, int count) const;
    // The whole screen: each row's characters (bytes below 20h as '.'), then a row of attribute
    // digit pairs in hex under it.
    std::string Dump() const;
    // The raw video memory at `linear` (for checks of bytes past the screen).
    uint8_t RawByte(uint32_t linear) const;
    // Fills every cell of the screen with a pattern of distinct characters and attributes.
    void FillPattern();

    // --- Platform ---
    const uint8_t* LeadByteTable() override;
    uint8_t GetBreakFlag() override { return breakFlag_; }
    void SetBreakFlag(uint8_t on) override { breakFlag_ = on; }
    uint16_t GetDeviceInfo(int handle) override;
    void SetDeviceInfo(int handle, uint16_t info) override { deviceInfo_[handle] = info; }
    void SetCriticalErrorHandler(CriticalErrorFunction handler) override { handler_ = handler; }
    uint8_t GetVideoMode() override { return videoMode_; }
    void SetVideoMode(uint8_t mode) override;
    FarAddress QueryVirtualBuffer(FarAddress assumed) override;
    void UpdateCells(FarAddress first, uint16_t count) override;
    uint8_t CountryCode(uint8_t blBefore) override;
    uint8_t BiosRowsMinusOne() override { return rowsMinusOne_; }
    uint8_t BiosColumns() override { return columns_; }
    void SetCursorShape(uint16_t cx) override { cursorShapes_.push_back(cx); }
    void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) override;
    uint8_t* VideoMemory(FarAddress address) override;
    uint32_t VideoMemorySize(FarAddress address) override;
    bool KeyWaiting() override;
    // The same check as KeyWaiting: an idle poll of the script counts for either.
    bool PeekKeyboard() override { return KeyWaiting(); }
    uint16_t ReadKeyboard() override;
    uint8_t ShiftFlags() override { return shiftFlags_; }
    bool InputEnded() override;
    int OpenFile(const char* name, FileMode mode) override;
    void SetFileBuffer(int handle, size_t size) override;
    int ReadLine(int handle, char* buffer, int size) override;
    long ReadBytes(int handle, char* buffer, size_t size) override;
    int FileError(int handle) override;
    long WriteFile(int handle, const char* data, size_t length) override;
    int CloseFile(int handle) override;
    void DiscardFile(int handle) override;
    int StampFile(const char* name, FileStamp* stamp) override;
    int LockFile(const char* name, int waitMilliseconds) override;
    const char* LockedTarget(int lock) override;
    // As OpenFile with kReplaceBytes, WriteFile and CloseFile on the locked name: three file
    // operations, failing where those would; then the lock is given back.
    int CommitFile(int lock, const char* bytes, size_t length) override;
    void UnlockFile(int lock) override;
    int NameFromSystem(const char* name, char* out, size_t size) override;
    int NameToSystem(const char* name, char* out, size_t size) override;
    int ErrorNumber() override { return errno_; }
    void SetErrorNumber(int number) override { errno_ = number; }
    const char* ErrorText(int number) override;
    // The run time's text for a number from now on (instead of the host's).
    void SetErrorText(int number, const std::string& text) { errorTexts_[number] = text; }
    // Recorded as the program hands them over (StandardError), each line with its line feed.
    void WriteErrorLine(const char* text) override;
    const std::string& StandardError() const { return stderr_; }
    // The system's codeset is Shift-JIS: the text as it stands, its control bytes as stand-ins.
    std::string FileTextToSystem(const char* text) override;
    void* Allocate(size_t bytes) override;
    void Release(void* block) override;
    HeapStatus WalkHeap() override { return heapStatus_; }
    const char* GetEnvironment(const char* name) override;
    const char* ProgramPath() override { return programPath_.c_str(); }

private:
    struct Event {
        bool idle;
        int polls;
        uint8_t character, scan, flags;
        std::function<void()> probe;
        int resizeRows = 0, resizeColumns = 0;  // a resize when not 0
    };
    void ClearScreen();
    // Folds the resizes at the front of the script into the last of them, dropped when it
    // would leave the size as it is.
    void FoldResizes();
    // Runs the probes at the front of the script.
    void RunProbes();
    // A replacement whose write failed keeps that failure's number: closing it then fails too,
    // and the old file stays, as on the terminal machine.
    struct OpenedFile {
        std::string name, bytes;
        FileMode mode;
        size_t position;
        size_t buffer;
        bool error;  // a read failed
        int failure = 0;  // a write failed: closing fails too, the old file stays
    };
    struct DeviceFault { int attempts; uint16_t deviceError, errorCode; int errnoValue; };

    void NoteReadAfterScript();
    // Counts a file operation; false (errno set) when the device fails it for good.
    bool FileOperationSucceeds();
    uint8_t* Cell(int column, int row) const;

    LeadBytes leadKind_ = LeadBytes::kTable;
    std::vector<uint8_t> leadTable_;
    uint8_t breakFlag_ = 1;
    std::map<int, uint16_t> deviceInfo_;
    CriticalErrorFunction handler_ = nullptr;
    uint8_t videoMode_ = 3;
    bool hasVirtualBuffer_ = false;
    uint16_t virtualSegment_ = 0;
    bool hasCountryCall_ = true;
    uint8_t countryCode_ = 1;
    uint8_t rowsMinusOne_ = 24;
    uint8_t columns_ = 80;
    std::map<uint8_t, std::pair<uint8_t, uint8_t>> modeScreens_;
    mutable std::vector<uint8_t> textMemory_, virtualMemory_;

    std::deque<Event> script_;
    uint8_t shiftFlags_ = 0;
    int readsAfterScript_ = 0;
    std::function<void()> keyReadHook_;

    std::map<std::string, std::string> files_;
    std::map<std::string, int> refused_;
    std::map<std::string, uint64_t> stamps_;
    uint64_t lastStamp_ = 0;
    std::set<std::string> terminals_;
    std::map<std::string, std::string> namesToProgram_, namesToSystem_;
    std::map<int, OpenedFile> open_;
    int nextHandle_ = 5;
    int fileOps_ = 0;
    std::map<int, DeviceFault> faults_;
    int unconfirmed_ = 0;
    struct HeldLock { int tries; std::function<void()> released; };
    std::map<std::string, HeldLock> heldElsewhere_;
    std::map<int, std::string> locks_;
    std::map<std::string, int> lockRefused_;
    int nextLock_ = 1;
    std::vector<int> lockWaits_;
    std::vector<CriticalCall> criticalCalls_;
    int errno_ = 0;
    std::string errorText_;
    std::map<int, std::string> errorTexts_;

    std::map<std::string, std::string> env_;
    std::string programPath_ = "C:\\ZQ\\ZQCUST.EXE";
    std::string stderr_;

    int allocationsLeft_ = -1;
    int allocations_ = 0;
    int badReleases_ = 0;
    // The blocks handed out and not yet released. They go with the machine, as a program's heap
    // goes when it ends, so that a test that drops the program's records (ResetProgramState)
    // leaks nothing; a machine put in its place takes its own.
    struct HeapBlocks {
        std::set<void*> blocks;
        HeapBlocks() = default;
        HeapBlocks(const HeapBlocks&) = delete;
        HeapBlocks& operator=(const HeapBlocks&) = delete;
        HeapBlocks(HeapBlocks&& other) noexcept : blocks(std::exchange(other.blocks, {})) {}
        HeapBlocks& operator=(HeapBlocks&& other) noexcept {
            if (this != &other) {
                FreeAll();
                blocks = std::exchange(other.blocks, {});
            }
            return *this;
        }
        ~HeapBlocks() { FreeAll(); }
        void FreeAll() {
            for (void* block : blocks) std::free(block);
            blocks.clear();
        }
    };
    HeapBlocks live_;
    HeapStatus heapStatus_ = HeapStatus::kOk;

    std::vector<uint8_t> modeSets_;
    std::vector<uint16_t> cursorShapes_;
    std::vector<CursorPlace> cursorPlaces_;
    std::vector<UpdateCall> updates_;
};

}  // namespace zq
