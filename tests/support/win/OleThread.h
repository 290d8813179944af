#pragma once
// Fixtures of the tests that need OLE on their thread, and of those that use what a desktop has
// only one of.
#include "platform/Win.h"

#include <gtest/gtest.h>

namespace ostrel::test {

// OLE initialised on the test's thread for the test.
class OleThread : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    void TearDown() override { ::OleUninitialize(); }
};

// The clipboard, the cursor and the foreground window are one per desktop, and CTest runs
// test processes side by side: tests that use them hold this lock, which every process of
// the Wine prefix shares.
class SharedDesktop : public OleThread {
protected:
    void SetUp() override
    {
        OleThread::SetUp();
        lock_.reset(::CreateMutexW(nullptr, FALSE, L"Ostrel.Tests.SharedDesktop"));
        ASSERT_TRUE(lock_);
        DWORD got = ::WaitForSingleObject(lock_.get(), 60000);
        ASSERT_TRUE(got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) << "lock not acquired";
        owned_ = true;
    }
    void TearDown() override
    {
        if (owned_) ::ReleaseMutex(lock_.get());
        OleThread::TearDown();
    }

private:
    win::UniqueHandle lock_;
    bool owned_ = false;
};

}  // namespace ostrel::test
