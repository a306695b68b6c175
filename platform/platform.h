// The machine underneath zqcust: the DOS, video BIOS, keyboard BIOS and C run-time services that
// the rest of the program calls, one named operation per service. One machine is installed at
// start-up (the terminal machine in the program, the scripted machine in tests) and every caller
// reaches it through Machine().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zq {

// A real-mode address as the BIOS hands it over. Two addresses name the same byte when their
// linear addresses (segment * 16 + offset) are equal.
struct FarAddress {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

constexpr uint32_t LinearAddress(FarAddress a) { return uint32_t(a.segment) * 16u + a.offset; }

// The address `bytes` further on. The result is normalised so that any distance fits: the
// offset keeps the low four bits of the linear address, the segment takes the rest.
FarAddress AdvanceAddress(FarAddress a, uint32_t bytes);

// The DOS critical-error interrupt's handler: receives the device-error word (high byte flags,
// bit 7 clear for a disk drive whose number is the low byte) and the error code word; answers
// 1 (retry the operation) or 3 (fail it).
using CriticalErrorFunction = int (*)(uint16_t deviceError, uint16_t errorCode);

constexpr int kCriticalRetry = 1;
constexpr int kCriticalFail = 3;

// How a file is opened. A text file: on reading a carriage return directly before a line feed is
// dropped and Ctrl-Z (1Ah) ends the file; on writing each line feed becomes CR LF. A binary file
// ("rb", "wb") reads and writes its bytes as they are.
enum class FileMode {
    kRead,          // an existing file, read only, as text (ReadLine)
    kReplace,       // a new file written beside `name` and put in its place when closed (see CloseFile)
    kReadBytes,     // as kRead, in binary (ReadBytes)
    kReplaceBytes,  // as kReplace, in binary
};

constexpr bool IsReplacement(FileMode mode) {
    return mode == FileMode::kReplace || mode == FileMode::kReplaceBytes;
}

// What a name stands for on the disk, for telling later whether it still stands for the same
// file: the file itself and, when the name is a symbolic link, the link too. Equal stamps mean
// the same file under the same link (or under none); its content may have changed all the same.
struct FileStamp {
    // 0 and 1: the link's device and inode (0 without a link); 2 and 3: the file's; 4: its type.
    uint64_t words[5] = {};
    bool operator==(const FileStamp&) const = default;
};
// Whether two stamps are of the one file, through whichever link or name: its device and inode.
// A dangling link leads to no file, and is the same as none.
constexpr bool SameFile(const FileStamp& a, const FileStamp& b) {
    return a.words[3] != 0 && a.words[2] == b.words[2] && a.words[3] == b.words[3];
}

// CloseFile's answer for a replacement that is in place but not confirmed on the disk: the new
// file was renamed over its target, but flushing the directory failed, so the rename may not
// survive a power cut. ErrorNumber() holds the flush's error.
constexpr int kClosedUnconfirmed = 1;

// What the heap walk finds.
enum class HeapStatus { kOk, kEmpty, kBadBegin, kBadNode, kUnknown };

// Bits of the keyboard BIOS shift flags (INT 16h, AH = 02h).
constexpr uint8_t kBiosRightShift = 0x01;
constexpr uint8_t kBiosLeftShift = 0x02;
constexpr uint8_t kBiosCtrl = 0x04;
constexpr uint8_t kBiosAlt = 0x08;
constexpr uint8_t kBiosCapsLock = 0x40;

// Bit 5 of a character device's information word: raw (binary) mode.
constexpr uint16_t kDeviceRawMode = 0x0020;

// The key ReadKeyboard gives once the screen's size has changed (the terminal was resized): no
// character byte and a scan code no keyboard sends. From its read on, BiosColumns and
// BiosRowsMinusOne give the new size and the video memory holds a blank screen of that size
// (blanks on 07h), as after a mode set. Changes that come before the key is read give one key,
// for the last size; a size that came back to the one the program has gives none.
constexpr uint16_t kScreenSizeKey = 0xFF00;

class Platform {
public:
    virtual ~Platform() = default;

    // --- DOS (INT 21h) ---
    // Function 63h: the double-byte lead-byte table, pairs of (first, last) ended by (0, 0).
    // Null when the call fails or is not supported.
    virtual const uint8_t* LeadByteTable() = 0;
    // Function 33h: Ctrl-C checking, 0 off, 1 on.
    virtual uint8_t GetBreakFlag() = 0;
    virtual void SetBreakFlag(uint8_t on) = 0;
    // Function 44h, subfunctions 00h and 01h, on a handle (0 is standard input).
    virtual uint16_t GetDeviceInfo(int handle) = 0;
    virtual void SetDeviceInfo(int handle, uint16_t info) = 0;
    // INT 24h: the handler device errors of file operations are handed to. Null restores the
    // machine's own answer (fail).
    virtual void SetCriticalErrorHandler(CriticalErrorFunction handler) = 0;

    // --- video BIOS (INT 10h) and the BIOS data area ---
    virtual uint8_t GetVideoMode() = 0;                 // AH = 0Fh
    virtual void SetVideoMode(uint8_t mode) = 0;        // AH = 00h; clears the screen
    // AH = FEh: the virtual text buffer's address; a BIOS without one returns `assumed`.
    virtual FarAddress QueryVirtualBuffer(FarAddress assumed) = 0;
    // AH = FFh: `count` cells from `first` changed and are to be shown.
    virtual void UpdateCells(FarAddress first, uint16_t count) = 0;
    // AX = 5001h: BL after the call. A BIOS without the call leaves BL as the caller set it.
    virtual uint8_t CountryCode(uint8_t blBefore) = 0;
    virtual uint8_t BiosRowsMinusOne() = 0;             // byte at 0040h:0084h
    virtual uint8_t BiosColumns() = 0;                  // byte at 0040h:004Ah
    virtual void SetCursorShape(uint16_t cx) = 0;       // AH = 01h; CX = 2000h hides it
    virtual void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) = 0;  // AH = 02h
    // The text video memory at `address`: the byte there and every byte after it up to the end
    // of the machine's video memory. Null when no video memory lies at that address.
    virtual uint8_t* VideoMemory(FarAddress address) = 0;
    // How many bytes of video memory follow `address` (0 when VideoMemory gives null).
    virtual uint32_t VideoMemorySize(FarAddress address) = 0;

    // --- keyboard BIOS (INT 16h) ---
    virtual bool KeyWaiting() = 0;         // AH = 01h; the key stays in the buffer
    // AH = 01h for a loop that waits for something besides a key (another writer's lock): what
    // the program drew is shown and what the keyboard sent is looked at, but the call never
    // waits, where a KeyWaiting that finds no key may sleep until one comes.
    virtual bool PeekKeyboard() = 0;
    // AH = 00h; AH scan code, AL character byte, or kScreenSizeKey after a resize (a waiting
    // resize comes before the keys typed ahead of it).
    virtual uint16_t ReadKeyboard() = 0;
    virtual uint8_t ShiftFlags() = 0;      // AH = 02h; the kBios* bits
    // True once the keyboard's input has ended for good (its end of file, a terminal that hung
    // up, a read error) and every key that came before has been read. From then on KeyWaiting
    // answers false and ReadKeyboard, which then never waits, answers ESC (011Bh).
    virtual bool InputEnded() = 0;

    // --- the C run time ---
    // Files. Results follow the C library: a handle >= 0 or -1, a count or -1, 0 or -1; every
    // failure leaves its number in ErrorNumber(). A device error is first handed to the
    // critical-error handler, which may have the operation retried. Opening for reading never
    // waits (on a pipe without a writer, say): only a regular file, or the null device (which
    // reads as empty), opens; anything else fails (EISDIR for a directory, EINVAL otherwise).
    virtual int OpenFile(const char* name, FileMode mode) = 0;
    // Sets the size of the file's buffer (the program asks for 32,767 bytes).
    virtual void SetFileBuffer(int handle, size_t size) = 0;
    // Reads one line as fgets does: at most size - 1 bytes, up to and including a line feed,
    // then a NUL. Returns 0 at the end of the file or on a read error, else 1; a line cut short
    // by a read error is not handed out.
    virtual int ReadLine(int handle, char* buffer, int size) = 0;
    // Reads up to `size` bytes of a file opened with kReadBytes, as fread: the count, 0 at the
    // end of the file, -1 on a read error (FileError then answers 1).
    virtual long ReadBytes(int handle, char* buffer, size_t size) = 0;
    // As ferror: 1 when reading the file stopped at a read error (ErrorNumber() tells which)
    // rather than at its end, else 0.
    virtual int FileError(int handle) = 0;
    // Writes `length` bytes; returns `length` (any size: 64 bits), or -1 on failure.
    virtual long WriteFile(int handle, const char* data, size_t length) = 0;
    // Closes the file: 0, or -1 on failure. A file opened with kReplace is written out, flushed
    // to disk and then put in place of its name (keeping an old file's permissions, through a
    // symbolic link to its target; an old file with more than one hard link is written into, as
    // CommitFile does); if any of that fails, the old file stays as it was and the
    // new one is removed (-1). A device error while flushing, answered with Retry, writes the
    // whole file again into a fresh new file, which alone is then put in place. A failure to
    // flush the directory after the rename (answered with Fail) leaves the new file in place
    // and gives kClosedUnconfirmed, the flush's error in ErrorNumber(). The new file's name
    // cannot be foreseen and is created exclusively: a file planted under a likely name cannot
    // block the save, and any name that opens can be replaced. Opening with kReplace already fails for
    // an empty name (ENOENT), a directory (EISDIR), a file that may not be written (EACCES), a
    // symbolic link the system would not follow for the process in a shared directory (EACCES:
    // one in a sticky, world-writable directory, owned by neither the process's user nor the
    // directory's owner), a terminal (ENOTTY) and a name that leads to no file a path reaches
    // (ESTALE, as LockFile), before anything is written; any other device named is written as it
    // stands. A write() that takes no byte fails as a full disk (ENOSPC).
    virtual int CloseFile(int handle) = 0;
    // Closes a file opened with kReplace without putting it in place: the old file stays.
    virtual void DiscardFile(int handle) = 0;
    // The stamp of what `name` stands for now; 1, or 0 (with the error number) when nothing is
    // there. A dangling link has a stamp of its own.
    virtual int StampFile(const char* name, FileStamp* stamp) = 0;
    // The update of the file `name` stands for, as one object: taken (LockFile), then either
    // committed (CommitFile) or rolled back (UnlockFile), as a lock file is. Taking it resolves
    // the name once, to the file its links lead to (LockedTarget), and takes the writers' lock,
    // which every zqcust writer holds from before it reads what it is to change until its new
    // bytes are in place, so that writers come one after another and none loses another's
    // update; the read, the comparison and the commit all use that one target. The lock is a
    // lock file beside the target, which only someone who may write the folder (and so could
    // replace the file) can make; it never outlives its holder (a process killed outright leaves
    // one that the next writer takes over), and no lock file is left once the update ends, a
    // signal ends the process, or the update fails.
    // Waits up to `waitMilliseconds` (0: one try) while another process holds it, or keeps
    // pointing the name elsewhere; then -1 with EWOULDBLOCK. -1 with ENOLCK where no guard can
    // be had on the file system (the save is refused), and with ESTALE for a name that leads to
    // a file no path reaches (a link of /proc to a deleted file, or to a pipe): nothing may be
    // made there. Otherwise a lock number >= 0. A name with nothing to lock (a device, a name
    // that cannot be resolved, a folder that may not be written) gives a number all the same,
    // holding nothing: the commit then meets whatever is wrong with the name on its own.
    virtual int LockFile(const char* name, int waitMilliseconds) = 0;
    // The target the lock's name was resolved to, as the system names it: what the update
    // reads and compares; null for an unknown number.
    virtual const char* LockedTarget(int lock) = 0;
    // Puts `length` bytes in place of the locked target, as CloseFile puts a kReplaceBytes file
    // (its results and error numbers too), and gives the lock back. A file with more than one
    // hard link keeps them all: the bytes are written into it, once they lie whole and flushed
    // in a new file beside it, which stays until the file itself is flushed. The bytes are the
    // caller's, read where they lie (not copied), and stay untouched until the call returns.
    virtual int CommitFile(int lock, const char* bytes, size_t length) = 0;
    // Gives the lock back without writing (the roll back); an unknown or committed number does
    // nothing.
    virtual void UnlockFile(int lock) = 0;

    // File names. The system's are in its own character set (the locale's codeset), the
    // program's in the program's characters, those the keys type and the screen shows
    // (Shift-JIS on a Japanese display). Both write the name converted into `out` and return 1;
    // a name that does not convert whole, or would not come back to the same bytes, is copied
    // as it stands and the result is 0. `out` holds at least 3 * strlen(name) + 1 bytes.
    virtual int NameFromSystem(const char* name, char* out, size_t size) = 0;
    virtual int NameToSystem(const char* name, char* out, size_t size) = 0;

    // The system error number (errno) and the run time's text for a number.
    virtual int ErrorNumber() = 0;
    virtual void SetErrorNumber(int number) = 0;
    virtual const char* ErrorText(int number) = 0;

    // Writes `text`, in the system's codeset, and a line feed to standard error, where every
    // diagnostic goes (standard output carries only what a command was asked to print). Control
    // bytes in the text reach the output as visible stand-ins, never as themselves, so no
    // file's bytes can drive the user's terminal.
    virtual void WriteErrorLine(const char* text) = 0;
    // The file's Shift-JIS `text` in the system's codeset, for a line of those two: each
    // character converted as a value the scripted commands print, a control byte and the bytes
    // of a character that does not convert as \xHH stand-ins (AppendStandIn).
    virtual std::string FileTextToSystem(const char* text) = 0;

    // The heap. Allocate gives null when no memory is left.
    virtual void* Allocate(size_t bytes) = 0;
    virtual void Release(void* block) = 0;
    virtual HeapStatus WalkHeap() = 0;

    // The environment: the value of a variable, or null when it does not exist.
    virtual const char* GetEnvironment(const char* name) = 0;
    // The program's own full path, as the system hands it to the program.
    virtual const char* ProgramPath() = 0;
};

// The installed machine. Installing null uninstalls it.
void InstallPlatform(Platform* machine);
Platform& Machine();

}  // namespace zq
