#pragma once
// Fixtures of the tests that need OLE on their thread, and of those that use what a desktop has
// only one of.
#include "platform/Win.h"

#include <gtest/gtest.h>

#include <optional>

namespace ostrel::test {

// OLE initialised on the test's thread for the test.
class OleThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        ole_.emplace();
        ASSERT_TRUE(ole_->Succeeded());
    }
    void TearDown() override { ole_.reset(); }

private:
    std::optional<win::ScopedOleInit> ole_;
};

// The clipboard, the cursor and the foreground window are one per desktop: the suites of these
// tests run one at a time (tests/win/CMakeLists.txt gives them CTest's resource lock "desktop").
class SharedDesktop : public OleThread {};

}  // namespace ostrel::test
