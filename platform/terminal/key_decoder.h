// The key decoder: terminal bytes in, BIOS key events out. Pure: the caller hands it bytes and
// the time they arrived, and asks for events at a time of its choosing, so tests drive it with a
// fake clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/terminal/codeset.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/key_table.h"

namespace zq::term {

// How typed characters arrive: in the terminal's codeset, and for an 8-bit codeset as the byte
// of the program's character set each of the codeset's bytes 80h-FFh stands for (0: none).
struct TypedCharacters {
    Codeset codeset = Codeset::kUtf8;
    std::array<uint8_t, 128> eightBit{};
};
// An 8-bit codeset's characters as the display kind holds them: the IBM PC byte of the same
// glyph on the plain display, the Shift-JIS single byte on the Japanese ones.
TypedCharacters TypedCharactersFor(const LocaleCharacters& locale, GlyphKind kind);

class KeyDecoder {
public:
    // How long an unfinished escape sequence may wait for its next byte before its bytes count
    // as typed keys (a lone ESC is then the ESC key). Terminals send a sequence in one write,
    // but a slow link may split it after its ESC; an ESC taken too soon quits where the arrow
    // was meant to move. People seldom type ESC and a next key this fast.
    static constexpr uint64_t kDefaultEscapeTimeoutMs = 100;

    // These apply from the next decode on.
    void SetEscapeTimeout(uint64_t ms) { escapeTimeoutMs_ = ms; }
    void SetFamily(KeyFamily family) { family_ = family; }
    // The terminal's own key strings (from its terminfo entry), read before the built-in forms:
    // of those the input begins with, the longest counts, and while the input could still grow
    // into a longer one the decoder waits for it, up to the escape timeout. Only strings that
    // begin with ESC and go on are used: a single byte stays the key it is typed as.
    void SetKeyStrings(std::vector<KeyString> strings);
    uint64_t EscapeTimeoutMs() const { return escapeTimeoutMs_; }

    // Appends bytes that arrived at `nowMs`.
    void Feed(const uint8_t* bytes, size_t count, uint64_t nowMs);
    // Takes the next key, if one is complete at `nowMs`. Sequences the decoder does not know
    // (mouse reports, focus events, unknown CSI forms) are consumed whole and give no key; a
    // typed character Shift-JIS cannot hold gives none either.
    bool Next(uint64_t nowMs, KeyEvent* out);
    // True when a key is complete at `nowMs` (Next would succeed).
    bool Ready(uint64_t nowMs);
    // The key Next would take, left in place; false when none is complete at `nowMs`.
    bool Peek(uint64_t nowMs, KeyEvent* out);
    // Milliseconds from `nowMs` until unfinished bytes time out, or -1 when there are none.
    int64_t MsUntilTimeout(uint64_t nowMs) const;
    // The column of the latest cursor-position report for row 2 (CSI 2;column R) that decoding
    // took out of the input, handed over once; false when none came since the last call. It is
    // the answer to the line-width probe, which the terminal sends in with the keys: keys before
    // and after it stay keys, in order. It is there once a Ready or Next has decoded the bytes
    // it came in.
    bool TakeRow2Report(int* column);
    // Typed characters are read in this codeset from now on (UTF-8 until then). Each character
    // gives its Shift-JIS bytes (or the 8-bit mapping's byte), one key each with scan code 0;
    // bytes that are no character of the codeset give no key: in UTF-8 C0h, C1h, F5h-FFh, a
    // stray continuation byte, overlong forms, surrogates and a sequence cut short; in EUC-JP
    // anything but a JIS X 0208 pair or 8Eh and a katakana byte (a JIS X 0212 triple is read
    // whole and dropped); in Shift-JIS a pair naming no character, 80h, A0h and FDh-FFh; in an
    // 8-bit codeset the bytes the mapping has none for; in ASCII every byte from 80h on.
    void SetTypedCharacters(const TypedCharacters& typed) { typed_ = typed; }

private:
    // Decodes from the front of input_ into ready_; returns false when the front is an
    // unfinished sequence that may still grow.
    bool DecodeOne(bool timedOut);
    size_t DecodeEscape(bool timedOut);
    size_t DecodeKeyString(bool timedOut);
    size_t DecodeCsi(size_t start);
    size_t DecodeText(bool timedOut);
    size_t DecodeUtf8(bool timedOut);
    size_t DecodeEucJp(bool timedOut);
    size_t DecodeShiftJis(bool timedOut);
    void PushTyped(uint8_t byte);
    void Decode(uint64_t nowMs);

    std::string input_;
    uint64_t escapeTimeoutMs_ = kDefaultEscapeTimeoutMs;
    KeyFamily family_ = KeyFamily::kCommon;
    std::vector<KeyString> keyStrings_;
    uint64_t lastByteMs_ = 0;
    std::deque<KeyEvent> ready_;
    int row2Column_ = -1;  // the report not yet handed over, or -1
    TypedCharacters typed_;
};

// The escape timeout the value of ESCDELAY asks for, in milliseconds as curses programs read it:
// decimal digits only, 0 to kLongestEscapeDelayMs. Anything else (unset, empty, a sign, blanks,
// a unit after the number, a longer wait that would leave ESC hanging for seconds, a value in
// microseconds by mistake) gives the default.
uint64_t EscapeTimeoutFrom(const char* escdelay);
constexpr uint64_t kLongestEscapeDelayMs = 10000;

// Size of a chunk that DecodeOne may need to look at: longer unknown sequences are dropped.
constexpr size_t kLongestSequence = 64;

}  // namespace zq::term
