// Fuzz target for the key decoder: any bytes, split into reads at any points and arriving at any
// times, must decode without fault into events a BIOS could give, and leave nothing pending once
// the timeout has passed, for each family of terminals. The first byte picks how the rest is cut
// up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/terminal/key_decoder.h"

namespace {

void Decode(const uint8_t* data, size_t size, zq::term::KeyFamily family) {
    zq::term::KeyDecoder decoder;
    decoder.SetFamily(family);
    const uint64_t timeout = decoder.EscapeTimeoutMs();
    uint8_t pattern = data[0];
    uint64_t now = 1000;
    constexpr uint8_t kKnownFlags = zq::kBiosLeftShift | zq::kBiosCtrl | zq::kBiosAlt;
    zq::term::KeyEvent e;
    for (size_t i = 1; i < size;) {
        size_t chunk = 1 + (pattern & 7u) + (data[i] & 3u);
        if (chunk > size - i) chunk = size - i;
        decoder.Feed(data + i, chunk, now);
        i += chunk;
        now += (pattern >> 3) * ((data[i - 1] & 1u) ? 7u : 1u);  // sometimes past the timeout
        while (decoder.Next(now, &e))
            if ((e.flags & ~kKnownFlags) != 0) std::abort();
    }
    while (decoder.Next(now + timeout, &e))
        if ((e.flags & ~kKnownFlags) != 0) std::abort();
    if (decoder.MsUntilTimeout(now + timeout) != -1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Decode(data, size, zq::term::KeyFamily::kCommon);
    Decode(data, size, zq::term::KeyFamily::kRxvt);
    return 0;
}
