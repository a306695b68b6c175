// The terminal machine: zqcust's DOS, BIOS and run-time services on a Linux terminal. It owns
// the terminal from the program's first screen flush or key read until GiveBack, draws the video
// buffer through the diff writer, turns the terminal's key sequences into BIOS keys and keeps
// DOS text files on Linux files.
//
// Display kind: a DOS/V machine (lead bytes 81h-9Fh and E0h-FCh, video mode 3, a virtual buffer
// at 9000h:0000h) when the locale's codeset is UTF-8, EUC-JP or Shift-JIS, a plain one (no lead
// bytes, no virtual buffer, no country-code call) otherwise. The screen goes out and keys are
// read in that codeset whatever the kind (term::Codeset). The environment variable
// ZQ_DISPLAY_KIND (plain, dosv, japan-bios) chooses a kind outright; the Japan-BIOS kind keeps
// its buffer at B800h and answers the country code 81.
//
// Terminal: terminfo's entry for TERM says how many colours there are (fewer than 8: reverse
// video and bold instead of colours) and whether there is an alternate screen (without one the
// screen is cleared at the end, the cursor top-left); its own strings move and show the cursor,
// set the colours and switch autowrap, and its key strings are read before the built-in forms
// (term::Capabilities). Its Shift keys, or without them TERM rxvt*, pick rxvt's key numbering;
// the environment variable ESCDELAY sets how long a lone ESC waits (term::EscapeTimeoutFrom).
//
// File operations go through term::FileLayer() (platform/terminal/file_layer.h), whose entries a
// test replaces to make the disk fail; device errors reach the installed critical-error handler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/text_files.h"
#include "platform/terminal/tty.h"

namespace zq {

class TerminalMachine : public Platform {
public:
    // Touches nothing: no terminal call, no signal handler, no output.
    TerminalMachine();
    ~TerminalMachine() override;
    TerminalMachine(const TerminalMachine&) = delete;
    TerminalMachine& operator=(const TerminalMachine&) = delete;

    // True when the terminal the machine would draw on cannot show the program's screens (its
    // terminfo entry, TERM=dumb for one, has no cursor addressing), with the terminal's type
    // (TERM, its control bytes as stand-ins) in *type for the message; false when it can, and
    // when there is no terminal at all. Looks for the terminal and reads its terminfo entry, but
    // writes nothing to it and changes none of its settings.
    bool TerminalRefused(std::string* type);

    // Gives the terminal back exactly as it was found (settings, main screen, cursor shown), if
    // the machine ever took it. Idempotent; the destructor, the signal handlers and an atexit
    // hook run it too. A later key read or flush takes the terminal again.
    void GiveBack();

    // --- for tests and benchmarks ---
    // Bytes sent to the terminal by screen flushes so far.
    uint64_t BytesWritten() const { return bytesWritten_; }
    // Sends what changed now (as a key check about to sleep does), without looking for input.
    void Flush();

    // --- Platform ---
    const uint8_t* LeadByteTable() override;
    uint8_t GetBreakFlag() override { return breakFlag_; }
    void SetBreakFlag(uint8_t on) override;
    uint16_t GetDeviceInfo(int handle) override;
    void SetDeviceInfo(int handle, uint16_t info) override;
    void SetCriticalErrorHandler(CriticalErrorFunction handler) override;
    uint8_t GetVideoMode() override { return videoMode_; }
    void SetVideoMode(uint8_t mode) override;
    FarAddress QueryVirtualBuffer(FarAddress assumed) override;
    void UpdateCells(FarAddress first, uint16_t count) override;
    uint8_t CountryCode(uint8_t blBefore) override;
    uint8_t BiosRowsMinusOne() override;
    uint8_t BiosColumns() override;
    void SetCursorShape(uint16_t cx) override;
    void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) override;
    uint8_t* VideoMemory(FarAddress address) override;
    uint32_t VideoMemorySize(FarAddress address) override;
    // The screen goes out only from here, when the program is about to wait, so that each
    // settled screen is one write. The first check after a key (or the first ever) only reads
    // what has already arrived and sends nothing, so a drain never waits; a further check in a
    // row that finds no key sends what changed and sleeps until a key, a resize, a continue
    // after a stop or the key decoder's timeout. Nothing else wakes the program, so a polling
    // loop costs no CPU and an idle program does not wake at all. A resize to a size other
    // than the program's is a key waiting (kScreenSizeKey); until it is read nothing is sent,
    // so the terminal never shows the old screen laid out in the new size.
    bool KeyWaiting() override;
    // Sends what changed, then takes what has arrived, without sleeping.
    bool PeekKeyboard() override;
    // Waits for a key when none is pending; once the input has ended, answers ESC at once.
    // The size key takes the terminal's size (1-255 columns, 1-256 rows) as the program's.
    uint16_t ReadKeyboard() override;
    uint8_t ShiftFlags() override { return shiftFlags_; }
    // The input ends at the end of file of a non-terminal standard input (a test feeding keys
    // through a pipe), and when the terminal hangs up (poll reports POLLHUP, POLLERR or
    // POLLNVAL, or a read gives 0 or fails): a program whose terminal is gone while it ignores
    // SIGHUP comes to its end instead of spinning on a dead descriptor.
    bool InputEnded() override;
    int OpenFile(const char* name, FileMode mode) override;
    void SetFileBuffer(int handle, size_t size) override;
    int ReadLine(int handle, char* buffer, int size) override;
    long ReadBytes(int handle, char* buffer, size_t size) override;
    int FileError(int handle) override { return files_.Error(handle); }
    long WriteFile(int handle, const char* data, size_t length) override;
    int CloseFile(int handle) override;
    void DiscardFile(int handle) override;
    int StampFile(const char* name, FileStamp* stamp) override;
    int LockFile(const char* name, int waitMilliseconds) override;
    const char* LockedTarget(int lock) override { return files_.LockedTarget(lock); }
    int CommitFile(int lock, const char* bytes, size_t length) override {
        return files_.Commit(lock, bytes, length);
    }
    void UnlockFile(int lock) override;
    // In the locale's codeset as the keys decode it (term::NameFromLocale, NameToLocale).
    int NameFromSystem(const char* name, char* out, size_t size) override;
    int NameToSystem(const char* name, char* out, size_t size) override;
    int ErrorNumber() override { return files_.ErrorNumber(); }
    void SetErrorNumber(int number) override { files_.SetErrorNumber(number); }
    const char* ErrorText(int number) override;
    // Written to file descriptor 1 (the program only does so before it has a screen), control
    // bytes as the stand-ins of term::VisibleText.
    void WriteErrorLine(const char* text) override;
    // term::ShiftJisShown in the locale's codeset.
    std::string FileTextToSystem(const char* text) override;
    void* Allocate(size_t bytes) override;
    void Release(void* block) override;
    HeapStatus WalkHeap() override { return HeapStatus::kOk; }
    const char* GetEnvironment(const char* name) override;
    const char* ProgramPath() override;

    static constexpr uint16_t kVirtualSegment = 0x9000;
    static constexpr uint16_t kTextSegment = 0xB800;
    static constexpr uint32_t kVideoBytes = 2u * 256u * 256u;  // the largest screen, 256 x 256

private:
    void FindTerminal();
    void EnsureTaken();
    bool KeyReady();
    void TakeLineProbeAnswer();
    void HandleTtyEvents();
    bool ResizeWaiting();
    void TakePendingSize();
    void PollInput(int timeoutMs);
    void LatchGeometry();
    void ClearVideo();
    uint32_t VideoBase() const;

    term::WriterSettings settings_;
    std::vector<uint8_t> video_;
    uint8_t videoMode_ = 3;
    int columns_ = 0, rows_ = 0;  // the program's screen; 0 until the BIOS is first asked
    bool resizePending_ = false;  // the terminal's size differs from the program's screen
    int pendingColumns_ = 0, pendingRows_ = 0;
    bool dirty_ = true;
    term::CursorState cursor_;
    term::CursorState shownCursor_;

    bool tried_ = false;   // the terminal was looked for
    bool addressable_ = true;  // its terminfo entry can move the cursor
    int ttyFd_ = -1;       // the terminal both ways, or -1
    bool openedTty_ = false;
    int inputFd_ = -1;     // where keys come from (the terminal, or a non-terminal stdin)
    bool inputEnded_ = false;
    bool checkedIdle_ = false;  // the last key check found no key
    bool probeSent_ = false;     // the line probe goes out once, with the first screen
    bool probeAwaited_ = false;  // the line probe was sent and its answer has not come
    std::string enter_, leave_;
    std::string lineProbe_;  // in the terminal's own strings
    std::string preamble_;  // sent ahead of the next screen, in the same write
    term::Tty tty_;
    term::ScreenWriter writer_;
    term::KeyDecoder decoder_;
    term::TypedCharacters typed_;  // the locale's characters as the program's, for file names
    std::string out_;
    uint64_t bytesWritten_ = 0;
    uint8_t shiftFlags_ = 0;
    uint8_t breakFlag_ = 1;
    uint16_t deviceInfo_[3] = {0, 0, 0};

    term::TextFiles files_;
    std::string programPath_;
};

}  // namespace zq
