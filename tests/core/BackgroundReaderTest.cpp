// The reader's start, stop and hand-over with scans that block until the test lets them go: the
// starting thread never waits, only the latest reading's result is handed over, and threads never
// pile up. Also run under ThreadSanitizer (the native-tsan preset).
#include "core/BackgroundReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;
using ostrel::BackgroundReader;
using ostrel::ReadingStop;

namespace {

// A gate a scan waits at until the test opens it, and the record of what the reader announced.
struct Scene {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;  // scans that have reached the gate
    std::vector<std::pair<uint64_t, bool>> announced;

    void Open()
    {
        std::lock_guard<std::mutex> held(lock);
        open = true;
        changed.notify_all();
    }
    // Waits (bounded) until the condition holds; whether it does.
    template <typename Condition>
    bool WaitFor(Condition condition)
    {
        std::unique_lock<std::mutex> held(lock);
        return changed.wait_for(held, 10s, condition);
    }
    // A scan that makes value once the gate is open; stopped, it throws when the gate opens.
    // blockHard: it does not look at its stop while it waits (a read hung on a network share).
    BackgroundReader<int>::Scan Blocking(int value, bool blockHard = false)
    {
        return [this, value, blockHard](const ReadingStop& stop) {
            std::unique_lock<std::mutex> held(lock);
            ++entered;
            changed.notify_all();
            while (!open && (blockHard || !stop.Requested())) changed.wait_for(held, 1ms);
            if (stop.Requested()) throw ostrel::ReadingStopped{};
            return std::make_unique<int>(value);
        };
    }
    BackgroundReader<int>::Announce Announce()
    {
        return [this](uint64_t number, bool succeeded) {
            std::lock_guard<std::mutex> held(lock);
            announced.emplace_back(number, succeeded);
            changed.notify_all();
        };
    }
};

}  // namespace

TEST(BackgroundReader, HandsOverTheLatestReadingOnlyAndNeverWaitsForTheOneItAbandons)
{
    Scene scene;
    BackgroundReader<int> reader(scene.Announce());
    const uint64_t first = reader.Start(scene.Blocking(1, /*blockHard=*/true));
    ASSERT_TRUE(scene.WaitFor([&] { return scene.entered == 1; }));
    // A start while a scan blocks returns at once (this thread would hang otherwise).
    const uint64_t second = reader.Start(scene.Blocking(2));
    EXPECT_GT(second, first);
    EXPECT_TRUE(reader.Reading());
    scene.Open();
    ASSERT_TRUE(scene.WaitFor([&] { return !scene.announced.empty(); }));
    EXPECT_TRUE(reader.Stop(10s));
    // Only the second reading was announced; the first one's result was never handed over.
    EXPECT_EQ(scene.announced, (std::vector<std::pair<uint64_t, bool>>{{second, true}}));
    EXPECT_EQ(reader.Take(first), nullptr);
    auto taken = reader.Take(second);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 2);
    EXPECT_EQ(reader.Take(second), nullptr);  // handed over once
    EXPECT_FALSE(reader.Reading());
}

TEST(BackgroundReader, RepeatedStartsOnAHungReadingKeepAtMostTwoThreads)
{
    Scene scene;
    BackgroundReader<int> reader(scene.Announce());
    reader.Start(scene.Blocking(1, true));
    ASSERT_TRUE(scene.WaitFor([&] { return scene.entered == 1; }));
    uint64_t last = 0;
    for (int i = 2; i <= 20; ++i) last = reader.Start(scene.Blocking(i, true));
    EXPECT_LE(reader.Threads(), 2);
    scene.Open();
    ASSERT_TRUE(scene.WaitFor([&] { return !scene.announced.empty(); }));
    // The latest start ran, on a thread that an earlier reading left.
    auto taken = reader.Take(last);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 20);
    EXPECT_TRUE(reader.Stop(10s));
    EXPECT_EQ(reader.Threads(), 0);
    EXPECT_EQ(scene.announced.size(), 1u);
}

TEST(BackgroundReader, AReadingThatFailsIsAnnouncedAsFailedAndIsOver)
{
    Scene scene;
    BackgroundReader<int> reader(scene.Announce());
    const uint64_t number = reader.Start([](const ReadingStop&) -> std::unique_ptr<int> { throw std::bad_alloc(); });
    ASSERT_NE(number, 0u);
    ASSERT_TRUE(scene.WaitFor([&] { return !scene.announced.empty(); }));
    EXPECT_EQ(scene.announced.front(), std::pair(number, false));
    EXPECT_FALSE(reader.Reading());
    EXPECT_EQ(reader.Take(number), nullptr);
    EXPECT_TRUE(reader.Stop(10s));
}

TEST(BackgroundReader, DestroyedWhileAScanBlocksReturnsAtOnceAndAnnouncesNothing)
{
    Scene scene;
    std::atomic<bool> ended{false};
    {
        BackgroundReader<int> reader(scene.Announce());
        reader.Start([&, scan = scene.Blocking(1, true)](const ReadingStop& stop) {
            struct Ends {
                std::atomic<bool>& ended;
                ~Ends() { ended = true; }
            } ends{ended};
            return scan(stop);
        });
        ASSERT_TRUE(scene.WaitFor([&] { return scene.entered == 1; }));
    }
    // The reader is gone; its thread still waits, and ends once let go.
    scene.Open();
    for (int i = 0; i < 10000 && !ended; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(ended);
    std::lock_guard<std::mutex> held(scene.lock);
    EXPECT_TRUE(scene.announced.empty());
}

TEST(BackgroundReader, StopWaitsOnlyAsLongAsItIsAllowed)
{
    Scene scene;
    BackgroundReader<int> reader(scene.Announce());
    reader.Start(scene.Blocking(1, true));
    ASSERT_TRUE(scene.WaitFor([&] { return scene.entered == 1; }));
    EXPECT_FALSE(reader.Stop(20ms));  // the scan still hangs
    scene.Open();
    EXPECT_TRUE(reader.Stop(10s));
    std::lock_guard<std::mutex> held(scene.lock);
    EXPECT_TRUE(scene.announced.empty());
}
