// The one installed machine and the address arithmetic every machine shares.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace zq {

namespace {
Platform* installed = nullptr;
}

FarAddress AdvanceAddress(FarAddress a, uint32_t bytes) {
    uint32_t linear = LinearAddress(a) + bytes;
    FarAddress out;
    out.segment = uint16_t(linear >> 4);
    out.offset = uint16_t(linear & 0x0F);
    return out;
}

void InstallPlatform(Platform* machine) { installed = machine; }

Platform& Machine() {
    if (installed == nullptr) {
        // A programming error: nothing may run before a machine is installed.
        std::fputs("zqcust: no machine installed\n", stderr);
        std::abort();
    }
    return *installed;
}

}  // namespace zq
