#pragma once
// Fixtures of the tests that need OLE on their thread, and of those that use what a desktop has
// only one of.
#include "platform/Win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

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

// The clipboard, the cursor and the foreground window are one per desktop, which every test process
// of the Wine prefix shares. A suite that uses any of them is named "Desktop..." (DesktopPalette,
// DesktopClipboardText), whether it takes this fixture or not: tests/win/CMakeLists.txt runs the
// tests of those suites one at a time (CTest's resource lock "desktop"), the others side by side.
// A suite of this fixture named otherwise fails rather than run unlocked.
class SharedDesktop : public OleThread {
protected:
    void SetUp() override
    {
        const std::string_view suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        ASSERT_TRUE(suite.starts_with("Desktop")) << suite << " uses the desktop: its name begins with Desktop";
        OleThread::SetUp();
    }
};

}  // namespace ostrel::test
