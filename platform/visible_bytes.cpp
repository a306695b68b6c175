// Stand-ins for control bytes.
#include "platform/visible_bytes.h"

namespace zq {

void AppendStandIn(uint8_t c, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    // The high nibble comes first: 0x1B gives index 1, then 11, so "1b"; an unsigned byte keeps
    // both indices within 0 to 15.
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

std::string ControlBytesShown(std::string_view text) {
    std::string out;
    // A lower bound only: each control byte grows to four characters, so the string may still
    // reallocate.
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<uint8_t>(c);
        if (IsControlByte(b)) {
            AppendStandIn(b, out);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace zq
