// DOS text files on Linux files: CR LF and Ctrl-Z on reading, LF written as CR LF, replacing a
// file atomically, and device errors handed to the critical-error handler as DOS would.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zq::term {

// Errors that count as the device failing, and go to the critical-error handler: EIO, EROFS,
// ENXIO, ENODEV, ENOMEDIUM, EMEDIUMTYPE, EREMOTEIO. A full disk (ENOSPC, EDQUOT) is an ordinary
// error: retrying cannot help, and the program reports it with the system's text.
bool IsDeviceError(int number);
// The device-error word: bit 7 of the high byte set (no drive: Linux has no drive letters),
// bit 0 of the high byte set for a write. The error code word: the DOS code for the failure.
uint16_t DeviceErrorWord(bool writing);
uint16_t DeviceErrorCode(int number, bool writing);

// Removes the new files of replacements not yet put in place. Async-signal-safe: the handlers
// of ending signals call it, so a program killed in the middle of a save leaves no temporary.
void RemoveUnfinishedFiles();

// The open files. Handles start at 5, as DOS's do after the standard handles. All calls go
// through FileLayer(), so tests can inject failures.
class TextFiles {
public:
    TextFiles() = default;
    TextFiles(const TextFiles&) = delete;
    TextFiles& operator=(const TextFiles&) = delete;
    ~TextFiles();

    void SetCriticalErrorHandler(CriticalErrorFunction handler) { handler_ = handler; }

    // kReplace writes to a new file beside the final target of `name` (symbolic links are
    // followed, ELOOP when they go round), which Close renames over it, keeping the old file's
    // permissions (and owner, where allowed); a new file gets 0666 less the umask. It fails at
    // once with ENOENT for an empty name, EISDIR for a directory, and EACCES for an existing
    // file that nobody may write or that the process may not write. A target that exists but
    // is no regular file (a device, a pipe) is written as it stands, not replaced.
    int Open(const char* name, FileMode mode);
    void SetBuffer(int handle, size_t size);
    int ReadLine(int handle, char* buffer, int size);
    int Write(int handle, const char* data, size_t length);
    int Close(int handle);
    void Discard(int handle);

    int ErrorNumber() const { return errno_; }
    void SetErrorNumber(int number) { errno_ = number; }

private:
    struct File {
        int fd = -1;
        FileMode mode = FileMode::kRead;
        std::string target, temp;  // kReplace only; no temp when written in place
        size_t bufferSize = 4096;
        std::vector<char> in;      // read buffer and its window [inStart, in.size())
        size_t inStart = 0;
        bool atEnd = false;        // end of file, Ctrl-Z or a read error seen
        std::string out;           // bytes not yet written
        bool failed = false;       // a write failed: closing must not put the file in place
    };

    File* Find(int handle);
    // Runs `call` until it succeeds, fails with an ordinary error, or the handler says Fail.
    template <class Call>
    long Attempt(bool writing, Call call);
    int OpenReplacement(const char* name, File* file);
    int OpenInPlace(File* file);
    bool Refill(File* f);
    int PeekByte(File* f);  // -1 at the end
    bool Flush(File* f);
    int Fail(int number);

    std::map<int, File> files_;
    int nextHandle_ = 5;
    int errno_ = 0;
    CriticalErrorFunction handler_ = nullptr;
};

}  // namespace zq::term
