// The save command of the main menu: asks for the file name, offering the one loaded at
// start-up, asks first about a file that changed or went on disk, writes the configuration and
// shows what failed, and from the menu says that it saved.
#pragma once

#include <cstdint>

namespace zq {

// The name field's width; the prompt over it is kTextPromptSave ("save file name? ([ESC]
// cancels)"), 31 bytes in either language.
constexpr uint16_t kSaveNameWidth = 64;

// How long a writer waits for another's lock before it says that it waits, and the steps in
// which the editor waits, looking at the keys between them.
constexpr int kLockNoticeMilliseconds = 1000;
constexpr int kLockStepMilliseconds = 100;

// WriteConfigurationFile with the failures shown: "ZQ.CFG error." with the key of a value that
// would not read back, a box saying a terminal is no file to save to, or the system-error box
// naming the file (in the program's characters). 1 when the file was written, else 0. A file
// put in place whose folder could not be flushed is written (1), and a box says so: "Saved,
// but not confirmed on the disk:" with the system's error.
int WriteConfiguration(const char* fileName);

// The program's critical-error handler: CriticalErrorHandler, but while a save holds the
// file's writer's lock the lock is given back as long as the box waits, so that other writers
// go on meanwhile. After Retry the save takes the lock again (in the box of a wait, which ESC
// gives up, failing the operation); when another writer has replaced the file meanwhile, the
// operation fails instead and SaveCommand looks at the disk again, asking about the file now
// before it writes over it.
int SaveDeviceErrorHandler(uint16_t deviceError, uint16_t errorCode);

// Offers ConfigFileName, in the program's characters, in a centred TextPrompt, where F2 shows the
// changes list (ShowChanges); ESC (or a dialog that cannot open) cancels without a word. Enter
// saves under the name exactly as edited, even an empty one, whose failure the system-error box
// shows: in the system's characters, or as it stands when it does not convert (an offered name
// that does not is saved under its own bytes). The save holds the file's update (Platform::
// LockFile) from before a look at the disk until the file is in place, so that no other writer
// comes in between, and looks at and writes the one target its name was resolved to; while
// another process holds it the save waits, after a second in a box that ESC closes, cancelling
// the save. A name that cannot be locked there, or that leads to no file a path reaches, is
// refused in a box, and nothing is written. No lock is held while a box waits for the user.
// When the name leads to the file loaded or last saved (FileChangedOnDisk: by name or by device
// and inode) and its bytes changed since, a box asks first, with the lock given back: M merges
// (merge.h): the file's own lines are kept with this side's changes written in, and the values
// being edited take the other side's changes too; keys both sides changed to different values
// are named (the first few, as the file writes them, and how many more) and keep this side's
// values, or with T, offered then, the file's. O overwrites, the box saying how many keys changed
// on disk that reverts; F2 lists those keys with their values at load, on disk and here. A file
// that does not load offers only O. When the file loaded or last saved is gone (FileDeletedOnDisk)
// R makes it again. C or ESC cancels and writes nothing. After an answer the save takes the lock
// again and looks again: the answer is carried out only on what the question was about, and a
// file that changed once more is asked about again. 1 when the file was written.
int SaveCommand();

// The main menu's save: SaveCommand, then after a successful save a line on the screen's last
// row naming the file, with how many keys the save changed in the file it replaced and how many
// of them it removed, which stays until the next key; that key is left to the menu.
void SaveFromMenu();

// Forgets the confirmation line without putting its row back, as at the program's start
// (ResetProgramState).
void ForgetSaveNote();

}  // namespace zq
