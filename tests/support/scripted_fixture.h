// A fresh scripted machine for each test, installed, with the program's global state reset.
#pragma once

#include <gtest/gtest.h>

#include "platform/scripted/scripted_machine.h"

namespace zq {

class ScriptedTest : public ::testing::Test {
protected:
    ScriptedTest();
    ~ScriptedTest() override;

    // Detects the display and sets it up as start-up does.
    void SetUpScreen();

    ScriptedMachine machine;
};

}  // namespace zq
