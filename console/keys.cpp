// Keyboard input: BIOS keys to the program's key codes, the pending function-key letter, the
// shift state and the drain.
#include "console/keys.h"

#include "console/display.h"
#include "console/draw.h"
#include "platform/platform.h"

namespace zq {

namespace {

uint8_t Capital(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

// Whether a typed key goes on while the screen is held: ESC without Shift, and the answers
// named. A double-byte character is dropped whole, so that its second byte is never taken for
// a letter.
bool ActsWhileHeld(uint16_t key) {
    const uint8_t character = uint8_t(key & 0xFF);
    if (character == 0) return false;
    if (IsLeadByte(character)) {
        Console().dropSecondByte = true;
        return false;
    }
    if (character == KEY_ESC) return (ShiftState() & 0x01) == 0;
    for (const char* a = Console().answersWhileHeld; a != nullptr && *a != 0; ++a)
        if (Capital(uint8_t(*a)) == Capital(character)) return true;
    return false;
}

// Hands out a key: the action waiting for the next key runs first, once.
uint16_t HandOut(uint16_t key) {
    if (void (*action)() = Console().beforeNextKey) {
        Console().beforeNextKey = nullptr;
        action();
    }
    return key;
}

// What a key without a character becomes, by scan code; 0 drops the key.
uint8_t CodeForScan(uint8_t scan) {
    switch (scan) {
    case 0x47: return 0x0B;  // Home
    case 0x48: return 0x17;  // Up
    case 0x49: return 0x12;  // PgUp
    case 0x4B: return 0x01;  // Left
    case 0x4D: return 0x06;  // Right
    case 0x4F: return 0x0A;  // End
    case 0x50: return 0x1A;  // Down
    case 0x51: return 0x03;  // PgDn
    case 0x52: return 0x16;  // Ins
    case 0x53: return 0x07;  // Del
    case 0x73: return 0x01;  // Ctrl+Left
    case 0x74: return 0x06;  // Ctrl+Right
    default: return 0;
    }
}

}  // namespace

uint16_t PollKey() {
    if (Console().pendingKey != 0) {
        uint16_t k = Console().pendingKey;
        Console().pendingKey = 0;
        return k;
    }
    Platform& m = Machine();
    if (!m.KeyWaiting()) return 0;
    uint16_t key = m.ReadKeyboard();
    if (key == kScreenSizeKey) {
        ReadScreenSize();
        RunRelayout();
        return 0;
    }
    // The second byte of a character whose first was dropped goes with it, held screen or not.
    const bool secondByte = Console().dropSecondByte && (key & 0xFF) != 0;
    Console().dropSecondByte = false;
    if (secondByte || (ScreenHeld() && !ActsWhileHeld(key))) return 0;
    uint8_t character = uint8_t(key & 0xFF);
    uint8_t scan = uint8_t(key >> 8);
    if (character != 0) return character;
    if (scan >= 0x3B && scan <= 0x44) {
        Console().pendingKey = uint16_t('A' + (scan - 0x3B));
        return KEY_FUNCTION;
    }
    if (scan >= 0x54 && scan <= 0x5D) {
        Console().pendingKey = uint16_t('K' + (scan - 0x54));
        return KEY_FUNCTION;
    }
    return CodeForScan(scan);
}

uint16_t ShiftState() {
    uint8_t f = Machine().ShiftFlags();
    uint16_t s = 0;
    if (f & (kBiosRightShift | kBiosLeftShift)) s |= 0x01;
    if (f & kBiosCapsLock) s |= 0x02;
    if (f & kBiosAlt) s |= 0x08;
    if (f & kBiosCtrl) s |= 0x10;
    return s;
}

uint16_t ReadKey() {
    // Asked before the poll, so that a dropped key still gives its 0 first.
    if (KeysEnded()) return HandOut(KEY_ESC);
    uint16_t k = PollKey();
    if (k == 0) return 0;
    uint16_t s = ShiftState();
    if (s & 0x01) {
        if (k == KEY_ENTER) return HandOut(uint16_t(s << 8 | KEY_SHIFT_ENTER));
        if (k == KEY_ESC) return HandOut(uint16_t(s << 8 | KEY_SHIFT_ESC));
    }
    if (!(s & 0x10)) {
        // The scan table gives the arrows as Ctrl+W, Ctrl+Z, Ctrl+A and Ctrl+F; without Ctrl
        // held they become the cursor codes Ctrl+E, Ctrl+X, Ctrl+S and Ctrl+D.
        switch (k) {
        case 0x1A: k = KEY_DOWN; break;
        case 0x01: k = KEY_LEFT; break;
        case 0x06: k = KEY_RIGHT; break;
        case 0x17: k = KEY_UP; break;
        default: break;
        }
    }
    return HandOut(uint16_t(s << 8 | k));
}

uint16_t ReadWholeKey(uint8_t* functionLetter) {
    // The slot holds a letter only when a function key's scan code was decoded: before the
    // read, one whose lead code another reader took; after it, the letter of this very key.
    Console().pendingKey = 0;
    const uint16_t key = ReadKey();
    if (functionLetter != nullptr) *functionLetter = uint8_t(Console().pendingKey);
    Console().pendingKey = 0;
    return key;
}

uint16_t ReadWholeKey() { return ReadWholeKey(nullptr); }

int KeysEnded() { return Console().pendingKey == 0 && Machine().InputEnded() ? 1 : 0; }

void DrainKeys() {
    while (PollKey() != 0) {
    }
}

void BeforeNextKey(void (*action)()) { Console().beforeNextKey = action; }

const char* SetAnswersWhileHeld(const char* letters) {
    const char* before = Console().answersWhileHeld;
    Console().answersWhileHeld = letters;
    return before;
}

}  // namespace zq
