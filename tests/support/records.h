// The program's records for a test: the state record that ScriptedTest makes fresh for each test
// (ResetProgramState) and hands down, by short names.
#pragma once

#include "app/program_state.h"

namespace zq {

inline ConfigArea& Config() { return Program().config; }
inline LoadedFile& Loaded() { return Program().loaded; }

}  // namespace zq
