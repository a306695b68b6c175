// A fresh scripted machine for each test, installed, with the program's global state reset; a
// test that ends with part of its script unused fails.
#pragma once

#include <gtest/gtest.h>

#include "platform/scripted/scripted_machine.h"

namespace zq {

class ScriptedTest : public ::testing::Test {
protected:
    ScriptedTest();
    ~ScriptedTest() override;
    // Fails the test when keys, idle polls or probes of the script are left: a probe left never
    // checked anything, a key left shows the program stopped reading sooner than the test
    // meant. A test that leaves keys on purpose checks them and drops them (DropScript).
    void TearDown() override;

    // Detects the display and sets it up as start-up does.
    void SetUpScreen();

    ScriptedMachine machine;
};

}  // namespace zq
