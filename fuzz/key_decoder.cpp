// Fuzz target for the key decoder: any bytes, split into reads at any points and arriving at any
// times, must decode without fault into events a BIOS could give, and leave nothing pending once
// the timeout has passed, for each family of terminals and each codeset typed text may come in
// (in ASCII no typed character above 7Fh may come out), with and without key strings of a
// terminal's own that overlap each other and the built-in forms. The first byte picks how the
// rest is cut up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal/key_decoder.h"

namespace {

using zq::term::Codeset;

// What a key event may be: known shift flags, and in ASCII no typed byte above 7Fh.
void Check(const zq::term::KeyEvent& e, Codeset codeset) {
    constexpr uint8_t kKnownFlags = zq::kBiosLeftShift | zq::kBiosCtrl | zq::kBiosAlt;
    if ((e.flags & ~kKnownFlags) != 0) std::abort();
    if (codeset == Codeset::kAscii && e.scan == 0 && e.character >= 0x80) std::abort();
}

// VT52 keys, one string the start of another, and one the built-in forms also read.
const std::vector<zq::term::KeyString> kStrings = {
    {"\x1b" "A", {0x48, 0, 0}}, {"\x1bH", {0x47, 0, 0}}, {"\x1bHX", {0x3B, 0, 0}},
    {"\x1b[1;2P", {0x54, 0, zq::kBiosLeftShift}}, {"\x1b[", {0x01, 0x1B, 0}},
};

void Decode(const uint8_t* data, size_t size, zq::term::KeyFamily family, Codeset codeset,
            bool strings) {
    zq::term::KeyDecoder decoder;
    decoder.SetFamily(family);
    if (strings) decoder.SetKeyStrings(kStrings);
    zq::term::TypedCharacters typed{codeset, {}};
    for (size_t i = 0; i < typed.eightBit.size(); ++i)
        typed.eightBit[i] = i >= 0x20 ? uint8_t(0x80 + i) : 0;  // as Latin-1 on the plain display
    decoder.SetTypedCharacters(typed);
    const uint64_t timeout = decoder.EscapeTimeoutMs();
    uint8_t pattern = data[0];
    uint64_t now = 1000;
    zq::term::KeyEvent e;
    for (size_t i = 1; i < size;) {
        size_t chunk = 1 + (pattern & 7u) + (data[i] & 3u);
        if (chunk > size - i) chunk = size - i;
        decoder.Feed(data + i, chunk, now);
        i += chunk;
        now += (pattern >> 3) * ((data[i - 1] & 1u) ? 7u : 1u);  // sometimes past the timeout
        while (decoder.Next(now, &e)) Check(e, codeset);
    }
    while (decoder.Next(now + timeout, &e)) Check(e, codeset);
    if (decoder.MsUntilTimeout(now + timeout) != -1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    for (Codeset codeset : {Codeset::kUtf8, Codeset::kEucJp, Codeset::kShiftJis,
                            Codeset::kEightBit, Codeset::kAscii}) {
        for (bool strings : {false, true}) {
            Decode(data, size, zq::term::KeyFamily::kCommon, codeset, strings);
            Decode(data, size, zq::term::KeyFamily::kRxvt, codeset, strings);
        }
    }
    return 0;
}
