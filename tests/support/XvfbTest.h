#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "XTestInput.h"
#include "XvfbServer.h"
#include "platform/window/WindowSystem.h"

namespace pelmo::test {

// A test against a private X server: the server, synthetic input through
// XTest, and window systems connected to it. A machine without Xvfb skips
// the test; where Xvfb is installed but does not start, or has no XTest, the
// test fails. `Base` is the fixture the test builds on (the in-process
// program's, say): its SetUp runs first, and its TearDown, which ends what it
// started, runs while the server is still there.
template <class Base = ::testing::Test>
class XvfbTest : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped())
            return;
        if (!xvfb.running()) {
            if (!XvfbServer::installed())
                GTEST_SKIP() << "Xvfb is not installed";
            FAIL() << "Xvfb did not start";
        }
        input = std::make_unique<XTestInput>(xvfb.display());
        ASSERT_TRUE(input->ready()) << "the server has no XTest extension";
    }

    // A window system on the server, for the test to own or hand on; none,
    // with the reason reported as a failure, when it cannot connect.
    std::unique_ptr<platform::WindowSystem> connect()
    {
        std::string error;
        std::unique_ptr<platform::WindowSystem> windows =
            platform::WindowSystem::open(platform::WindowSystem::Choice::X11, xvfb.display(), &error);
        if (!windows)
            ADD_FAILURE() << "cannot connect to " << xvfb.display() << ": " << error;
        return windows;
    }

    XvfbServer xvfb;
    // Made once the server runs: with no display name Xlib would reach for
    // $DISPLAY, the desktop the tests run on.
    std::unique_ptr<XTestInput> input;
};

} // namespace pelmo::test
