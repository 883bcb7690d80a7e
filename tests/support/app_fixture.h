#pragma once

// A BApplication per test (headless Qt), and helpers to run Qt's loop from
// the test's main thread, which is the GUI thread.

#include <gtest/gtest.h>

#include <functional>

#include "platform/Application.h"
#include "platform/OS.h"
#include "tests/support/platform/TestSupport.h"
#include "tests/support/wait.h"

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override { fApp = new BApplication("application/x-vnd.gl_sp-platform-test"); }
    void TearDown() override { delete fApp; }

    // Runs Qt's loop until cond() holds; false after `ms` without it.
    static bool PumpUntil(const std::function<bool()>& cond, int ms = 5000)
    {
        return test_support::wait_until(cond, ms);
    }

    BApplication* fApp = nullptr;
};
