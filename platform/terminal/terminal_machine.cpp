// The terminal machine: the services of platform.h, built from the pieces beside this file.
#include "platform/terminal/terminal_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/codeset.h"
#include "platform/terminal/locale_text.h"
#include "platform/terminal/visible_text.h"

namespace zq {

namespace {

constexpr uint8_t kJapaneseLeadBytes[] = {0x81, 0x9F, 0xE0, 0xFC, 0x00, 0x00};
constexpr uint8_t kNoLeadBytes[] = {0x00, 0x00};
constexpr uint8_t kJapanCountry = 81;
constexpr uint16_t kCursorHidden = 0x2000;
// The line probe: one line character at row 2, column 1, then a cursor-position request (both
// in the terminal's own strings). Row 2, because a report for row 1 (CSI 1;2R) reads like a
// modified F3 key. It goes out ahead of the first screen, which clears it away, and the report
// (CSI 2;2R after a narrow character, CSI 2;3R after a wide one) comes in with the keys.
constexpr int kProbeRow = 1, kProbeColumn = 0;
constexpr char kProbeGlyph[] = "\xe2\x94\x80";
constexpr int kWideLineColumn = 3;
constexpr uint8_t kSuspendKey = 0x1A;  // Ctrl+Z, typed with Ctrl held (the down arrow has none)

uint64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// ZQ_DISPLAY_KIND's kind, else the locale's: only a terminal of a codeset with Japanese in it can
// show Shift-JIS text.
term::GlyphKind ResolveKind(term::Codeset codeset) {
    if (const char* forced = std::getenv("ZQ_DISPLAY_KIND")) {
        if (strcmp(forced, "plain") == 0) return term::GlyphKind::kPlain;
        if (strcmp(forced, "dosv") == 0) return term::GlyphKind::kDosV;
        if (strcmp(forced, "japan-bios") == 0) return term::GlyphKind::kJapanBios;
    }
    bool japanese = codeset == term::Codeset::kUtf8 || codeset == term::Codeset::kEucJp ||
                    codeset == term::Codeset::kShiftJis;
    return japanese ? term::GlyphKind::kDosV : term::GlyphKind::kPlain;
}

// The terminal's size from whichever descriptor is one; 25 x 80 when none is.
void SizeNow(int ttyFd, int* rows, int* columns) {
    for (int fd : {ttyFd, STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO})
        if (fd >= 0 && term::TerminalSize(fd, rows, columns)) return;
    *rows = 25;
    *columns = 80;
}

// The cursor moved to `row`, `column` in the terminal's own cup, or CSI row;column H.
void AppendMove(const term::Capabilities& caps, int row, int column, std::string& out) {
    if (!caps.cursorAddress.empty()) {
        term::AppendCursorAddress(caps.cursorAddress, row, column, out);
        return;
    }
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

term::ControlStrings ControlStringsOf(const term::Capabilities& caps) {
    term::ControlStrings control;
    if (!caps.cursorAddress.empty()) {
        control.moveTo = [cup = caps.cursorAddress](int row, int column, std::string& out) {
            term::AppendCursorAddress(cup, row, column, out);
        };
    }
    control.hideCursor = caps.hideCursor;
    control.showCursor = caps.showCursor;
    control.clear = caps.clearScreen;
    control.foreground = caps.foreground;
    control.background = caps.background;
    return control;
}

// The largest screen the BIOS data area can hold: its column byte and its rows-minus-one byte.
void ClampToBios(int* rows, int* columns) {
    *rows = std::clamp(*rows, 1, 256);
    *columns = std::clamp(*columns, 1, 255);
}

}  // namespace

TerminalMachine::TerminalMachine() : video_(kVideoBytes) {
    const term::LocaleCharacters locale = term::ReadLocaleCharacters();
    settings_.kind = ResolveKind(locale.codeset);
    settings_.output.codeset = locale.codeset;
    settings_.output.upper = locale.upper;
    decoder_.SetEscapeTimeout(term::EscapeTimeoutFrom(std::getenv("ESCDELAY")));
    typed_ = term::TypedCharactersFor(locale, settings_.kind);
    decoder_.SetTypedCharacters(typed_);
    for (size_t i = 0; i < video_.size(); i += 2) {
        video_[i] = ' ';
        video_[i + 1] = 0x07;
    }
}

TerminalMachine::~TerminalMachine() {
    GiveBack();
    if (openedTty_) close(ttyFd_);
}

void TerminalMachine::GiveBack() { tty_.GiveBack(); }

// --- taking the terminal ---

void TerminalMachine::FindTerminal() {
    if (tried_) return;
    tried_ = true;
    ttyFd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    openedTty_ = ttyFd_ >= 0;
    if (!openedTty_ && isatty(STDOUT_FILENO)) ttyFd_ = STDOUT_FILENO;
    // Keys come from the terminal, as the BIOS reads the keyboard whatever DOS redirects;
    // without one, from standard input (a test feeding keys through a pipe).
    inputFd_ = ttyFd_ >= 0 ? ttyFd_ : STDIN_FILENO;
    const term::Capabilities caps =
        term::ReadCapabilities(ttyFd_ >= 0 ? ttyFd_ : STDOUT_FILENO);
    addressable_ = caps.cursorAddressing;
    settings_.colours = caps.colours;
    writer_.SetMonoSequences({caps.normal, caps.reverse, caps.bold});
    writer_.SetControlStrings(ControlStringsOf(caps));
    decoder_.SetFamily(caps.keyFamily);
    decoder_.SetKeyStrings(caps.keys);
    settings_.output.lines =
        term::MakeAlternateCharset(caps.enterLines, caps.leaveLines, caps.linePairs);
    lineProbe_.clear();
    AppendMove(caps, kProbeRow, kProbeColumn, lineProbe_);
    lineProbe_ += kProbeGlyph + caps.positionRequest;
    // Autowrap off: a glyph in the last column must not scroll or wrap the screen. Without an
    // alternate screen the last screen would stay, the shell's prompt in the middle of it.
    enter_ = caps.enterScreen + caps.autowrapOff;
    if (!settings_.output.LinesAsUtf8()) enter_ += caps.enableLines;
    leave_ = caps.normal + caps.autowrapOn + caps.showCursor +
             (caps.leaveScreen.empty() ? caps.clearScreen : caps.leaveScreen);
    // A signal may end a draw inside a run of lines.
    if (!settings_.output.LinesAsUtf8()) leave_ = settings_.output.lines.leave + leave_;
}

bool TerminalMachine::TerminalRefused(std::string* type) {
    FindTerminal();
    if (ttyFd_ < 0 || addressable_) return false;
    const char* term = std::getenv("TERM");
    if (term == nullptr) term = "";
    *type = term::VisibleText(term, strlen(term), settings_.output.codeset);
    return true;
}

void TerminalMachine::EnsureTaken() {
    if (tty_.Taken()) return;
    FindTerminal();
    // The terminal is entered by the first screen's write, so that the screen appears at once.
    if (ttyFd_ < 0 || !tty_.Take(ttyFd_, breakFlag_ != 0, leave_)) return;
    preamble_ = enter_;
    term::TakeTtyEvents();
    int rows, columns;
    SizeNow(ttyFd_, &rows, &columns);
    writer_.SetTerminalSize(rows, columns);
    // Only UTF-8 line glyphs may come out two columns wide; the probe goes out once.
    if (!probeSent_ && settings_.output.LinesAsUtf8()) {
        preamble_ += lineProbe_;
        probeSent_ = probeAwaited_ = true;
    }
    writer_.Configure(settings_);
    dirty_ = true;
}

// A report for row 2 is the probe's answer only while one is awaited; the first one settles it.
void TerminalMachine::TakeLineProbeAnswer() {
    int column = 0;
    if (!decoder_.TakeRow2Report(&column) || !probeAwaited_) return;
    probeAwaited_ = false;
    if (column < kWideLineColumn) return;
    settings_.asciiLines = true;
    writer_.Configure(settings_);  // the next flush draws everything again, in ASCII lines
    dirty_ = true;
}

void TerminalMachine::HandleTtyEvents() {
    term::TtyEvents events = term::TakeTtyEvents();
    // Continued after a stop: a SIGTSTP gave the terminal back, and anything may have changed
    // it while the program was stopped.
    if (events.continued || tty_.Suspended()) {
        tty_.Reapply();  // in the background this stops again (SIGTTOU) until brought back
        preamble_ += enter_;
        writer_.Invalidate();
        dirty_ = true;
        // A continue that came while the terminal was taken back was this one. The terminal may
        // have been resized while the program was stopped, and a stopped job is told nothing.
        term::TakeTtyEvents();
        events.resized = true;
    }
    if (events.resized) {
        int rows, columns;
        SizeNow(ttyFd_, &rows, &columns);
        writer_.SetTerminalSize(rows, columns);
        dirty_ = true;
        // Before the program has a size, the first question takes the terminal's anyway.
        if (columns_ == 0) return;
        ClampToBios(&rows, &columns);
        pendingRows_ = rows;
        pendingColumns_ = columns;
        resizePending_ = rows != rows_ || columns != columns_;
    }
}

// A resize not yet read is a key waiting; so is one that a signal has only just announced.
bool TerminalMachine::ResizeWaiting() {
    if (tty_.Taken()) HandleTtyEvents();
    if (!resizePending_ || inputEnded_) return false;
    checkedIdle_ = false;
    return true;
}

void TerminalMachine::TakePendingSize() {
    resizePending_ = false;
    rows_ = pendingRows_;
    columns_ = pendingColumns_;
    ClearVideo();
}

void TerminalMachine::Flush() {
    EnsureTaken();
    if (!tty_.Taken()) {
        term::TakeTtyEvents();  // nothing to redraw; a Take starts from no events anyway
        return;
    }
    HandleTtyEvents();
    LatchGeometry();
    bool cursorMoved = cursor_.visible != shownCursor_.visible ||
                       (cursor_.visible && (cursor_.row != shownCursor_.row ||
                                            cursor_.column != shownCursor_.column));
    if (!dirty_ && !cursorMoved && preamble_.empty()) return;
    out_.swap(preamble_);
    preamble_.clear();
    writer_.Render(video_.data(), columns_, rows_, cursor_, out_);
    if (!out_.empty() && term::WriteAll(ttyFd_, out_.data(), out_.size()))
        bytesWritten_ += out_.size();
    dirty_ = false;
    shownCursor_ = cursor_;
}

// --- keyboard ---

void TerminalMachine::PollInput(int timeoutMs) {
    if (inputEnded_) return;
    // The signal handlers' pipe wakes the sleep for a resize or a continue (a signal also
    // interrupts poll, but one that came just before it would not).
    pollfd fds[2] = {{inputFd_, POLLIN, 0}, {term::TtyEventFd(), POLLIN, 0}};
    const pollfd& p = fds[0];
    if (poll(fds, 2, timeoutMs) <= 0 || p.revents == 0) return;
    // Bytes still there are read first. A hang-up or an error, or a read that gives nothing
    // although poll found the descriptor ready (a file or pipe at its end, a terminal that hung
    // up), is the end of the input: poll would report it again at once, for ever.
    const bool gone = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    uint8_t buffer[4096];
    ssize_t n = (p.revents & POLLNVAL) ? -1 : read(inputFd_, buffer, sizeof buffer);
    if (n > 0) decoder_.Feed(buffer, size_t(n), NowMs());
    else if (n == 0 || gone || (errno != EINTR && errno != EAGAIN)) inputEnded_ = true;
}

// Whether a key is complete; the line probe's answer is taken out of the input on the way, and
// so is Ctrl+Z where a shell's job control can stop the program: it stops here, as under the
// terminal's suspend key, and the next flush takes the terminal again and draws it all anew.
// Without job control Ctrl+Z stays the key it is typed as.
bool TerminalMachine::KeyReady() {
    bool ready = decoder_.Ready(NowMs());
    TakeLineProbeAnswer();
    term::KeyEvent e;
    while (ready && decoder_.Peek(NowMs(), &e) && e.character == kSuspendKey &&
           (e.flags & (kBiosCtrl | kBiosAlt)) == kBiosCtrl &&
           tty_.CanStop()) {
        decoder_.Next(NowMs(), &e);
        tty_.Stop();
        ready = decoder_.Ready(NowMs());
        TakeLineProbeAnswer();
    }
    if (ready) checkedIdle_ = false;
    return ready;
}

bool TerminalMachine::KeyWaiting() {
    EnsureTaken();
    if (ResizeWaiting() || KeyReady()) return true;
    // An unfinished sequence turns into keys at its timeout.
    const int64_t untilTimeout = decoder_.MsUntilTimeout(NowMs());
    const int sequenceWait = untilTimeout >= 0 ? int(untilTimeout + 1) : -1;
    if (inputEnded_) {
        // What came before the end is still keys: an unfinished sequence once it timed out.
        if (sequenceWait >= 0) poll(nullptr, 0, sequenceWait);
        return KeyReady();
    }
    if (!checkedIdle_) {
        checkedIdle_ = true;
        PollInput(0);
        return ResizeWaiting() || KeyReady();
    }
    Flush();
    if (resizePending_) return true;  // the flush took the resize's signal
    // Without an unfinished sequence only an event wakes the sleep.
    PollInput(sequenceWait);
    return ResizeWaiting() || KeyReady();
}

bool TerminalMachine::PeekKeyboard() {
    EnsureTaken();
    if (ResizeWaiting() || KeyReady()) return true;
    if (inputEnded_) return false;
    Flush();
    if (resizePending_) return true;
    PollInput(0);
    return ResizeWaiting() || KeyReady();
}

uint16_t TerminalMachine::ReadKeyboard() {
    while (!KeyWaiting() && !InputEnded()) {
    }
    if (resizePending_ && !inputEnded_) {
        TakePendingSize();
        shiftFlags_ = 0;
        return kScreenSizeKey;
    }
    term::KeyEvent e;
    if (!decoder_.Next(NowMs(), &e)) e = {0x01, 0x1B, 0};  // input ended: ESC
    shiftFlags_ = e.flags;
    return uint16_t(e.scan << 8 | e.character);
}

bool TerminalMachine::InputEnded() {
    return inputEnded_ && !decoder_.Ready(NowMs()) && decoder_.MsUntilTimeout(NowMs()) < 0;
}

// --- DOS ---

const uint8_t* TerminalMachine::LeadByteTable() {
    return settings_.kind == term::GlyphKind::kPlain ? kNoLeadBytes : kJapaneseLeadBytes;
}

void TerminalMachine::SetBreakFlag(uint8_t on) {
    breakFlag_ = on != 0;
    tty_.SetBreakChecking(on != 0);
}

uint16_t TerminalMachine::GetDeviceInfo(int handle) {
    if (handle < 0 || handle > 2 || !isatty(handle)) return 0;
    // A character device (bit 7); bits 0 and 1 mark the console's input and output.
    uint16_t info = uint16_t(0x0080 | (handle == 0 ? 0x01 : handle == 1 ? 0x02 : 0));
    return uint16_t(info | (deviceInfo_[handle] & kDeviceRawMode));
}

// Only remembered: the machine keeps the terminal raw while it owns it and restores the
// settings it found when it gives it back, whatever the program asked for.
void TerminalMachine::SetDeviceInfo(int handle, uint16_t info) {
    if (handle >= 0 && handle <= 2) deviceInfo_[handle] = info;
}

void TerminalMachine::SetCriticalErrorHandler(CriticalErrorFunction handler) {
    files_.SetCriticalErrorHandler(handler);
}

// --- video ---

uint32_t TerminalMachine::VideoBase() const {
    uint16_t segment = settings_.kind == term::GlyphKind::kDosV ? kVirtualSegment : kTextSegment;
    return uint32_t(segment) * 16u;
}

void TerminalMachine::LatchGeometry() {
    if (columns_ != 0) return;
    int rows, columns;
    SizeNow(ttyFd_, &rows, &columns);
    ClampToBios(&rows, &columns);
    rows_ = rows;
    columns_ = columns;
    resizePending_ = false;  // the size just taken is the terminal's
}

void TerminalMachine::ClearVideo() {
    for (size_t i = 0; i < size_t(rows_) * size_t(columns_) * 2; i += 2) {
        video_[i] = ' ';
        video_[i + 1] = 0x07;
    }
    dirty_ = true;
}

void TerminalMachine::SetVideoMode(uint8_t mode) {
    videoMode_ = mode;
    columns_ = 0;  // a mode set takes the terminal's size again
    LatchGeometry();
    ClearVideo();
}

FarAddress TerminalMachine::QueryVirtualBuffer(FarAddress assumed) {
    if (settings_.kind == term::GlyphKind::kDosV) return FarAddress{kVirtualSegment, 0};
    return assumed;
}

void TerminalMachine::UpdateCells(FarAddress, uint16_t) { dirty_ = true; }

uint8_t TerminalMachine::CountryCode(uint8_t blBefore) {
    return settings_.kind == term::GlyphKind::kJapanBios ? kJapanCountry : blBefore;
}

uint8_t TerminalMachine::BiosRowsMinusOne() {
    LatchGeometry();
    return uint8_t(rows_ - 1);
}

uint8_t TerminalMachine::BiosColumns() {
    LatchGeometry();
    return uint8_t(columns_);
}

void TerminalMachine::SetCursorShape(uint16_t cx) {
    cursor_.visible = (cx & kCursorHidden) == 0;
}

void TerminalMachine::SetCursorPosition(uint8_t, uint8_t row, uint8_t column) {
    cursor_.row = row;
    cursor_.column = column;
}

uint8_t* TerminalMachine::VideoMemory(FarAddress address) {
    uint32_t linear = LinearAddress(address), base = VideoBase();
    if (linear < base || linear >= base + kVideoBytes) return nullptr;
    return video_.data() + (linear - base);
}

uint32_t TerminalMachine::VideoMemorySize(FarAddress address) {
    uint32_t linear = LinearAddress(address), base = VideoBase();
    if (linear < base || linear >= base + kVideoBytes) return 0;
    return base + kVideoBytes - linear;
}

// --- files, errors, output, heap, environment ---

int TerminalMachine::OpenFile(const char* name, FileMode mode) { return files_.Open(name, mode); }

void TerminalMachine::SetFileBuffer(int handle, size_t size) { files_.SetBuffer(handle, size); }

int TerminalMachine::ReadLine(int handle, char* buffer, int size) {
    return files_.ReadLine(handle, buffer, size);
}

long TerminalMachine::ReadBytes(int handle, char* buffer, size_t size) {
    return files_.ReadBytes(handle, buffer, size);
}

long TerminalMachine::WriteFile(int handle, const char* data, size_t length) {
    return files_.Write(handle, data, length);
}

int TerminalMachine::CloseFile(int handle) { return files_.Close(handle); }

void TerminalMachine::DiscardFile(int handle) { files_.Discard(handle); }

int TerminalMachine::StampFile(const char* name, FileStamp* stamp) {
    return files_.Stamp(name, stamp);
}

int TerminalMachine::LockFile(const char* name, int waitMilliseconds) {
    return files_.Lock(name, waitMilliseconds);
}

void TerminalMachine::UnlockFile(int lock) { files_.Unlock(lock); }

namespace {

// The converted name, or the name as it stands (result 0), into the caller's buffer.
int HandOver(const char* name, bool converted, const std::string& result, char* out,
             size_t size) {
    const std::string& given = converted ? result : std::string(name);
    if (size == 0) return 0;
    const size_t n = given.size() < size ? given.size() : size - 1;
    std::memcpy(out, given.data(), n);
    out[n] = '\0';
    return converted && n == given.size() ? 1 : 0;
}

}  // namespace

int TerminalMachine::NameFromSystem(const char* name, char* out, size_t size) {
    std::string result;
    return HandOver(name, term::NameFromLocale(name, typed_, &result), result, out, size);
}

int TerminalMachine::NameToSystem(const char* name, char* out, size_t size) {
    std::string result;
    return HandOver(name, term::NameToLocale(name, typed_, &result), result, out, size);
}

const char* TerminalMachine::ErrorText(int number) { return strerror(number); }

void TerminalMachine::WriteErrorLine(const char* text) {
    std::string line = term::VisibleText(text, strlen(text), settings_.output.codeset);
    line += '\n';
    term::WriteAll(STDERR_FILENO, line.data(), line.size());
}

std::string TerminalMachine::FileTextToSystem(const char* text) {
    return term::ShiftJisShown(text, term::LocaleCharacters{settings_.output.codeset,
                                                            settings_.output.upper});
}

void* TerminalMachine::Allocate(size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void TerminalMachine::Release(void* block) { std::free(block); }

const char* TerminalMachine::GetEnvironment(const char* name) { return std::getenv(name); }

const char* TerminalMachine::ProgramPath() {
    if (programPath_.empty()) {
        char path[4096];
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n > 0) programPath_.assign(path, size_t(n));
    }
    return programPath_.c_str();
}

}  // namespace zq
