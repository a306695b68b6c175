// Keyboard input and key codes: BIOS keys become the program's codes by polling (a poll answers 0
// when no key is there; a machine may sleep in the poll while idle, until something arrives).
// Cursor keys turn into the control codes of the classic editors and a function key into 0Fh
// plus a letter.
#pragma once

#include <cstdint>

namespace zq {

// High byte of a KeyCode: the shift state when the key was taken.
constexpr uint16_t KEY_SHIFT = 0x0100;
constexpr uint16_t KEY_CAPS = 0x0200;
constexpr uint16_t KEY_ALT = 0x0800;
constexpr uint16_t KEY_CTRL = 0x1000;

// Low bytes.
constexpr uint8_t KEY_FUNCTION = 0x0F;  // followed on the next read by 'A'-'J' or 'K'-'T'
constexpr uint8_t KEY_UP = 0x05, KEY_DOWN = 0x18, KEY_LEFT = 0x13, KEY_RIGHT = 0x04;
constexpr uint8_t KEY_HOME = 0x0B, KEY_END = 0x0A, KEY_PGUP = 0x12, KEY_PGDN = 0x03;
constexpr uint8_t KEY_INS = 0x16, KEY_DEL = 0x07;
constexpr uint8_t KEY_ENTER = 0x0D, KEY_SHIFT_ENTER = 0x0E, KEY_ESC = 0x1B, KEY_SHIFT_ESC = 0x1D;
constexpr uint8_t KEY_BACKSPACE = 0x08, KEY_TAB = 0x09;

// The key code: shift state in the high byte, code in the low; 0 when no key is waiting. Once
// the keyboard's input has ended (KeysEnded), every call answers KEY_ESC, so that every list
// and dialog closes as if cancelled and the program comes to its end.
uint16_t ReadKey();

// ReadKey for the loops that act on keys (lists, boxes, the line editor): a function key comes
// whole, its letter taken away with its lead code, so no loop ever takes the letter for a typed
// key. Whether a key was a function key is known from its decoding (only a function key's scan
// code leaves a letter behind), never from its code: a typed Ctrl+O gives 0Fh as well and is one
// key like any other. A letter left behind by an earlier ReadKey is discarded first.
uint16_t ReadWholeKey();

// ReadWholeKey that also says which function key it was: *functionLetter is 'A'-'J' for F1-F10
// and 'K'-'T' for Shift+F1-Shift+F10 (the letter ReadKey would have left behind), 0 for every
// other key, a typed Ctrl+O included.
uint16_t ReadWholeKey(uint8_t* functionLetter);

// F1, the help key, as ReadWholeKey(&letter) gave it.
constexpr bool IsHelpKey(uint16_t key, uint8_t functionLetter) {
    return (key & 0xFF) == KEY_FUNCTION && functionLetter == 'A';
}

// The next code 0-255 without shift state (a function key's letter comes from the pending slot
// on the call after its lead code); 0 when no key is waiting or the key is dropped. A change of
// the screen's size is taken here, on the way, for every loop: the new size goes into
// Display() and the relayout runs (RunRelayout); the loop that asked sees no key. While the
// screen is held, typed keys are dropped but ESC (without Shift), which does what it does in the
// window under the size notice, so that the user can always get back to a screen that fits and
// out; and the answers named (SetAnswersWhileHeld). A double-byte character goes whole.
uint16_t PollKey();

// The letters (either case) that also go through while the screen is held: the answers of a
// question that must stay within reach under the size notice. Null for none. Returns the letters
// named before, for the caller to put back.
const char* SetAnswersWhileHeld(const char* letters);

// The BIOS shift flags as bit 0 Shift, bit 1 CapsLock, bit 3 Alt, bit 4 Ctrl.
uint16_t ShiftState();

// 1 when no key will ever come again: the keyboard's input has ended and every key typed
// before, a pending function-key letter included, has been read.
int KeysEnded();

// Discards waiting keys: calls PollKey until it returns 0 (which it does at once, too, once the
// input has ended).
void DrainKeys();

// Runs `action` once, when ReadKey next hands out a key, before its caller sees the key; null
// takes back an action not yet run. For a note on the screen that lasts until the next key and
// must leave that key to whatever reads it.
void BeforeNextKey(void (*action)());

}  // namespace zq
