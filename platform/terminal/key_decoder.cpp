// The key decoder's parser. Each form has one small function; the keys themselves come from
// the tables in key_table.cpp.
#include "platform/terminal/key_decoder.h"

#include <vector>

#include "platform/platform.h"
#include "platform/terminal/shift_jis.h"

namespace zq::term {

namespace {

constexpr size_t kNeedMore = 0;  // "the bytes so far may be the start of a longer sequence"
constexpr size_t kNoMatch = size_t(-1);  // "none of the terminal's own key strings"

// The kitty keyboard protocol's event types, the sub-parameter of the modifiers (1 press, 2
// repeat, 3 release).
constexpr int kKeyReleased = 3;

struct CsiParts {
    std::vector<int> params;  // each parameter's own value; missing parameters are 0
    int eventType = 0;        // the modifiers' sub-parameter, 0 without one
    bool privateMarker = false;
    uint8_t final = 0;
};

// Splits the bytes between CSI and its final byte; false when they are not a plain CSI form.
// Parameters are parted by ';', and a parameter's sub-parameters follow its value after ':'
// ("97:65" is the key 97 whose shifted form is 65): they belong to that parameter and shift
// none of the later ones. Of them only the modifiers' event type counts.
bool SplitCsi(const std::string& body, uint8_t final, CsiParts* parts) {
    parts->final = final;
    parts->params.assign(1, 0);
    int sub = 0;  // the sub-parameter being read, from 1; 0 while in a parameter's own value
    int subValue = 0;
    const auto endSub = [&] {
        if (sub == 1 && parts->params.size() == 2) parts->eventType = subValue;
    };
    for (char ch : body) {
        uint8_t c = uint8_t(ch);
        if (c >= '0' && c <= '9') {
            int& p = sub > 0 ? subValue : parts->params.back();
            if (p < 100000) p = p * 10 + (c - '0');
        } else if (c == ';') {
            endSub();
            sub = 0;
            parts->params.push_back(0);
        } else if (c == ':') {
            endSub();
            ++sub;
            subValue = 0;
        } else if (c == '<' || c == '=' || c == '>' || c == '?') {
            parts->privateMarker = true;
        } else {
            return false;  // an intermediate byte: a form no key uses
        }
    }
    endSub();
    return true;
}

// The key of a sequence framed, if the built-in forms have one.
void PushSequenceKey(const KeySequence& sequence, KeyFamily family, std::deque<KeyEvent>& out) {
    KeyEvent e;
    if (SequenceKey(sequence, family, &e)) out.push_back(e);
}

// The keys of a complete CSI sequence (none when the sequence is not a key). A cursor-position
// report for row 2 leaves its column in `row2Column`.
void CsiEvents(const CsiParts& p, KeyFamily family, std::deque<KeyEvent>& out, int* row2Column) {
    // A key let go is no key typed.
    if (p.privateMarker || p.eventType == kKeyReleased) return;
    // A cursor-position report (two parameters, row above 1) is no key; CSI 1;2R is Shift+F3.
    if (p.final == 'R' && p.params.size() == 2 && p.params[0] > 1) {
        if (p.params[0] == 2) *row2Column = p.params[1];
        return;
    }
    PushSequenceKey({Introducer::kCsi, p.params, p.final}, family, out);
}

}  // namespace

uint64_t EscapeTimeoutFrom(const char* escdelay) {
    if (escdelay == nullptr || *escdelay == '\0') return KeyDecoder::kDefaultEscapeTimeoutMs;
    uint64_t ms = 0;
    for (const char* p = escdelay; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return KeyDecoder::kDefaultEscapeTimeoutMs;
        ms = ms * 10 + uint64_t(*p - '0');
        if (ms > kLongestEscapeDelayMs) return KeyDecoder::kDefaultEscapeTimeoutMs;
    }
    return ms;
}

TypedCharacters TypedCharactersFor(const LocaleCharacters& locale, GlyphKind kind) {
    TypedCharacters typed;
    typed.codeset = locale.codeset;
    if (locale.codeset != Codeset::kEightBit) return typed;
    for (size_t i = 0; i < locale.upper.size(); ++i) {
        const uint32_t cp = locale.upper[i];
        if (cp == 0) continue;
        if (kind != GlyphKind::kPlain) {
            uint8_t sjis[2];
            if (EncodeSjis(cp, sjis) == 1) typed.eightBit[i] = sjis[0];
            continue;
        }
        for (int b = 0x80; b <= 0xFF && typed.eightBit[i] == 0; ++b)
            if (SingleByteGlyph(GlyphKind::kPlain, uint8_t(b), false) == cp)
                typed.eightBit[i] = uint8_t(b);
    }
    return typed;
}

void KeyDecoder::Feed(const uint8_t* bytes, size_t count, uint64_t nowMs) {
    if (count == 0) return;
    input_.append(reinterpret_cast<const char*>(bytes), count);
    lastByteMs_ = nowMs;
}

bool KeyDecoder::TakeRow2Report(int* column) {
    if (row2Column_ < 0) return false;
    *column = row2Column_;
    row2Column_ = -1;
    return true;
}

// Bytes from `start` (just after CSI) up to the final byte; kNeedMore while unfinished.
size_t KeyDecoder::DecodeCsi(size_t start) {
    for (size_t i = start; i < input_.size(); ++i) {
        uint8_t c = uint8_t(input_[i]);
        // rxvt ends its Shift forms with '$', elsewhere an intermediate byte.
        bool rxvtFinal = c == '$' && family_ == KeyFamily::kRxvt;
        if ((c >= 0x40 && c <= 0x7E) || rxvtFinal) {
            CsiParts parts;
            if (SplitCsi(input_.substr(start, i - start), c, &parts))
                CsiEvents(parts, family_, ready_, &row2Column_);
            return i + 1;
        }
        if (c < 0x20 || c > 0x3F) return i;  // broken off: drop what came so far
        if (i - start > kLongestSequence) return i;
    }
    return kNeedMore;
}

void KeyDecoder::SetKeyStrings(std::vector<KeyString> strings) {
    keyStrings_.clear();
    for (KeyString& k : strings)
        if (k.bytes.size() >= 2 && k.bytes[0] == '\x1b') keyStrings_.push_back(std::move(k));
}

// The longest of the terminal's key strings the input begins with; kNeedMore while the input is
// the start of a longer one that may still come; kNoMatch when it is none of them.
size_t KeyDecoder::DecodeKeyString(bool timedOut) {
    const KeyString* found = nullptr;
    bool longerMayCome = false;
    for (const KeyString& k : keyStrings_) {
        if (input_.size() < k.bytes.size()) {
            longerMayCome |= input_.compare(0, input_.size(), k.bytes, 0, input_.size()) == 0;
        } else if (input_.compare(0, k.bytes.size(), k.bytes) == 0 &&
                   (found == nullptr || k.bytes.size() > found->bytes.size())) {
            found = &k;
        }
    }
    if (longerMayCome && !timedOut) return kNeedMore;
    if (found == nullptr) return kNoMatch;
    ready_.push_back(found->event);
    return found->bytes.size();
}

// The forms that begin with ESC: the terminal's own key strings, CSI, SS3, the Linux console's
// F1-F5, Alt+key and ESC itself.
size_t KeyDecoder::DecodeEscape(bool timedOut) {
    if (size_t n = DecodeKeyString(timedOut); n != kNoMatch) return n;
    auto lone = [&]() -> size_t {
        ready_.push_back(CharacterEvent(0x1B, 0));
        return 1;
    };
    if (input_.size() < 2) return timedOut ? lone() : kNeedMore;
    uint8_t second = uint8_t(input_[1]);
    if (second == '[') {
        if (input_.size() >= 3 && input_[2] == '[') {  // Linux console: ESC [ [ A ... E
            if (input_.size() < 4) return timedOut ? lone() : kNeedMore;
            PushSequenceKey({Introducer::kConsole, {}, uint8_t(input_[3])}, family_, ready_);
            return 4;
        }
        size_t n = DecodeCsi(2);
        return n != kNeedMore ? n : (timedOut ? lone() : kNeedMore);
    }
    if (second == 'O') {
        if (input_.size() < 3) return timedOut ? lone() : kNeedMore;
        size_t i = 2;
        int digit[1] = {};
        const bool modified = input_[i] >= '2' && input_[i] <= '9';  // ESC O 2 P: an old form
        if (modified) {
            digit[0] = input_[i] - '0';
            if (++i >= input_.size()) return timedOut ? lone() : kNeedMore;
        }
        PushSequenceKey({Introducer::kSs3, std::span<const int>(digit, modified ? 1 : 0),
                         uint8_t(input_[i])},
                        family_, ready_);
        return i + 1;
    }
    if (second < 0x80 && second != 0x1B) {  // Alt+key: ESC then the key, sent together
        ready_.push_back(CharacterEvent(second, kModAlt));
        return 2;
    }
    return lone();
}

// A byte of typed text, as a keyboard's input method hands the program Shift-JIS bytes.
void KeyDecoder::PushTyped(uint8_t byte) { ready_.push_back({0, byte, 0}); }

// One UTF-8 character, typed or from an input method: its Shift-JIS bytes, one key each.
size_t KeyDecoder::DecodeUtf8(bool timedOut) {
    const uint8_t b = uint8_t(input_[0]);
    const Utf8Lead lead = Utf8LeadOf(b);
    const size_t length = lead.length;
    if (length == 0) return 1;  // a stray continuation byte or no lead byte at all
    uint32_t cp = b & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        if (i >= input_.size()) return timedOut ? i : kNeedMore;
        const uint8_t c = uint8_t(input_[i]);
        const bool fits = i == 1 ? c >= lead.low && c <= lead.high : c >= 0x80 && c <= 0xBF;
        if (!fits) return i;  // cut short
        cp = cp << 6 | (c & 0x3F);
    }
    uint8_t bytes[2];
    size_t n = EncodeSjis(cp, bytes);
    for (size_t i = 0; i < n; ++i) PushTyped(bytes[i]);
    return length;
}

// One EUC-JP character: a JIS X 0208 pair becomes its Shift-JIS pair, 8Eh xx its katakana byte.
size_t KeyDecoder::DecodeEucJp(bool timedOut) {
    const uint8_t b = uint8_t(input_[0]);
    size_t length = b == 0x8F ? 3 : b == 0x8E || (b >= 0xA1 && b <= 0xFE) ? 2 : 0;
    if (length == 0) return 1;
    for (size_t i = 1; i < length; ++i) {
        if (i >= input_.size()) return timedOut ? i : kNeedMore;
        uint8_t c = uint8_t(input_[i]);
        if (!(b == 0x8E ? IsHalfWidthKana(c) : c >= 0xA1 && c <= 0xFE)) return i;
    }
    if (b == 0x8E) {
        PushTyped(uint8_t(input_[1]));
    } else if (b != 0x8F) {  // JIS X 0212 has no Shift-JIS form
        JisPosition at{b - 0xA0, uint8_t(input_[1]) - 0xA0};
        uint8_t pair[2];
        SjisOfJis(at, pair);
        if (IsJisX0208Row(at.row) && DecodeSjisPair(pair[0], pair[1]) != 0) {
            PushTyped(pair[0]);
            PushTyped(pair[1]);
        }
    }
    return length;
}

// One Shift-JIS character, passed through as it came.
size_t KeyDecoder::DecodeShiftJis(bool timedOut) {
    const uint8_t b = uint8_t(input_[0]);
    if (IsHalfWidthKana(b)) {
        PushTyped(b);
        return 1;
    }
    if (!IsSjisLead(b)) return 1;
    if (input_.size() < 2) return timedOut ? 1 : kNeedMore;
    const uint8_t trail = uint8_t(input_[1]);
    if (!IsSjisTrail(trail)) return 1;
    if (DecodeSjisPair(b, trail) != 0) {
        PushTyped(b);
        PushTyped(trail);
    }
    return 2;
}

// A character typed in the terminal's codeset; the front byte is 80h or above.
size_t KeyDecoder::DecodeText(bool timedOut) {
    switch (typed_.codeset) {
    case Codeset::kUtf8: return DecodeUtf8(timedOut);
    case Codeset::kEucJp: return DecodeEucJp(timedOut);
    case Codeset::kShiftJis: return DecodeShiftJis(timedOut);
    case Codeset::kEightBit:
        if (uint8_t mapped = typed_.eightBit[uint8_t(input_[0]) - 0x80]) PushTyped(mapped);
        return 1;
    case Codeset::kAscii: return 1;
    }
    return 1;
}

bool KeyDecoder::DecodeOne(bool timedOut) {
    uint8_t b = uint8_t(input_[0]);
    size_t used;
    if (b == 0x1B) {
        used = DecodeEscape(timedOut);
    } else if (b >= 0x80) {
        used = DecodeText(timedOut);
    } else {
        ready_.push_back(CharacterEvent(b, 0));
        used = 1;
    }
    if (used == kNeedMore) return false;
    input_.erase(0, used);
    return true;
}

void KeyDecoder::Decode(uint64_t nowMs) {
    bool timedOut = nowMs >= lastByteMs_ + escapeTimeoutMs_;
    while (!input_.empty() && DecodeOne(timedOut)) {
    }
}

bool KeyDecoder::Ready(uint64_t nowMs) {
    if (ready_.empty()) Decode(nowMs);
    return !ready_.empty();
}

bool KeyDecoder::Peek(uint64_t nowMs, KeyEvent* out) {
    if (!Ready(nowMs)) return false;
    *out = ready_.front();
    return true;
}

bool KeyDecoder::Next(uint64_t nowMs, KeyEvent* out) {
    if (!Ready(nowMs)) return false;
    *out = ready_.front();
    ready_.pop_front();
    return true;
}

int64_t KeyDecoder::MsUntilTimeout(uint64_t nowMs) const {
    if (input_.empty()) return -1;
    uint64_t due = lastByteMs_ + escapeTimeoutMs_;
    return due > nowMs ? int64_t(due - nowMs) : 0;
}

}  // namespace zq::term
