// BIOS keys as tests type them on the scripted machine: the character, scan code and shift flags
// a key read returns, the cursor keys, Enter and ESC by name, typed characters, and pushing a run
// of them onto the machine's script.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scripted/scripted_machine.h"

namespace zq {

struct BiosKey {
    uint8_t character, scan, flags;
};

inline constexpr BiosKey kUp{0, 0x48, 0}, kDown{0, 0x50, 0}, kLeft{0, 0x4B, 0},
    kRight{0, 0x4D, 0};
inline constexpr BiosKey kHome{0, 0x47, 0}, kEnd{0, 0x4F, 0}, kPgUp{0, 0x49, 0},
    kPgDn{0, 0x51, 0};
inline constexpr BiosKey kEnter{0x0D, 0x1C, 0}, kEsc{0x1B, 0x01, 0};
inline constexpr BiosKey kF1{0, 0x3B, 0};
// A typed character: no scan code, as typed text arrives.
constexpr BiosKey Typed(char c, uint8_t flags = 0) { return BiosKey{uint8_t(c), 0, flags}; }

inline void PushKeys(ScriptedMachine& machine, const std::vector<BiosKey>& keys) {
    for (const BiosKey& k : keys) machine.PushKey(k.character, k.scan, k.flags);
}

}  // namespace zq
