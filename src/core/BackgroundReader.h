#pragma once
// Readings of something slow (a folder tree, files on a network share) on threads of their own,
// so that the thread that starts them never waits: a new reading, or the reader's end, asks the
// one under way to stop and returns at once. Only the latest reading's result is ever handed over.
//
// The threads own what they share with the reader (a block held by both), not the reader: a
// reading that hangs in a call that cannot be interrupted outlives the reader harmlessly and ends
// when the call returns. At most two threads live at a time, the current reading's and one
// abandoned reading's; a start while both are busy runs on whichever of them ends first, so
// repeated starts on a hung share never pile threads up.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace ostrel {

// What a reading looks at between two steps: whether it has been abandoned.
class ReadingStop {
public:
    ReadingStop(const std::atomic<uint64_t>& latest, uint64_t number) noexcept : latest_(&latest), number_(number) {}
    bool Requested() const noexcept { return latest_->load(std::memory_order_relaxed) != number_; }

private:
    const std::atomic<uint64_t>* latest_;
    uint64_t number_;
};

// Thrown by a reading to end early when its stop is requested (any exception does; this one says
// it was no failure).
struct ReadingStopped {};

template <typename Result>
class BackgroundReader {
public:
    // Makes the result: runs on a reading's thread, looks at stop between steps, and throws when
    // it fails as a whole.
    using Scan = std::function<std::unique_ptr<Result>(const ReadingStop& stop)>;
    // Called on the reading's thread when the latest reading has ended, with its number and
    // whether it has a result to take; never after the reader's destructor has returned. It is
    // called with the reader's lock held: it must only post a message or set a flag.
    using Announce = std::function<void(uint64_t number, bool succeeded)>;

    // Starts body on a new thread of its own that nobody joins; throws when none can be started.
    // The default is a std::thread; a platform may give one with a smaller stack.
    using Launch = std::function<void(std::function<void()> body)>;

    explicit BackgroundReader(Announce announce, Launch launch = {})
        : shared_(std::make_shared<Shared>(std::move(announce))), launch_(std::move(launch))
    {
        if (!launch_) launch_ = [](std::function<void()> body) { std::thread(std::move(body)).detach(); };
    }
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Abandons every reading and returns at once; the threads end on their own.
    ~BackgroundReader()
    {
        std::lock_guard<std::mutex> held(shared_->lock);
        shared_->closing = true;
        shared_->pending.reset();
        shared_->latest.fetch_add(1);
        shared_->reading = false;
    }

    // Starts a new reading, abandoning the one under way. Its number (from 1), or 0 when no thread
    // could be started: then nothing is reading (a start that is queued behind busy threads
    // counts as started).
    uint64_t Start(Scan scan)
    {
        std::unique_lock<std::mutex> held(shared_->lock);
        const uint64_t number = shared_->latest.fetch_add(1) + 1;
        shared_->result.reset();
        if (shared_->threads >= kMaxThreads) {
            shared_->pending = Job{number, std::move(scan)};
            shared_->reading = true;
            return number;
        }
        shared_->pending.reset();
        try {
            launch_([shared = shared_, job = std::make_shared<Job>(Job{number, std::move(scan)})]() mutable {
                Run(std::move(shared), std::move(*job));
            });
        } catch (...) {
            shared_->reading = false;
            return 0;
        }
        ++shared_->threads;
        shared_->reading = true;
        return number;
    }

    // Whether the latest reading has not ended yet.
    bool Reading() const
    {
        std::lock_guard<std::mutex> held(shared_->lock);
        return shared_->reading;
    }

    // The result of the reading numbered number, once announced, handed over once; nothing for a
    // reading that was abandoned since, that failed, or whose result has been taken.
    std::unique_ptr<Result> Take(uint64_t number)
    {
        std::lock_guard<std::mutex> held(shared_->lock);
        if (!shared_->result || shared_->result->first != number) return nullptr;
        std::unique_ptr<Result> taken = std::move(shared_->result->second);
        shared_->result.reset();
        return taken;
    }

    // Abandons every reading and waits at most timeout for their threads to end; whether they all
    // have. Nothing is announced afterwards.
    bool Stop(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> held(shared_->lock);
        shared_->closing = true;
        shared_->pending.reset();
        shared_->latest.fetch_add(1);
        shared_->reading = false;
        return shared_->ended.wait_for(held, timeout, [&] { return shared_->threads == 0; });
    }

    // The threads that are alive, current and abandoned (for tests).
    int Threads() const
    {
        std::lock_guard<std::mutex> held(shared_->lock);
        return shared_->threads;
    }

private:
    static constexpr int kMaxThreads = 2;

    struct Job {
        uint64_t number;
        Scan scan;
    };
    struct Shared {
        explicit Shared(Announce a) : announce(std::move(a)) {}
        const Announce announce;
        std::mutex lock;
        std::condition_variable ended;
        std::atomic<uint64_t> latest{0};
        std::optional<Job> pending;  // a start that waits for a thread
        std::optional<std::pair<uint64_t, std::unique_ptr<Result>>> result;
        int threads = 0;
        bool reading = false;
        bool closing = false;
    };

    // A reading's thread: its job, then any start that waited for a thread meanwhile.
    static void Run(std::shared_ptr<Shared> shared, Job job)
    {
        for (;;) {
            const ReadingStop stop(shared->latest, job.number);
            std::unique_ptr<Result> made;
            bool succeeded = false;
            try {
                made = job.scan(stop);
                succeeded = made != nullptr;
            } catch (...) {
                // Failed as a whole, or stopped: either way there is nothing to hand over.
            }
            // What the scan holds goes here, on this thread, not under the lock.
            job.scan = nullptr;
            std::unique_lock<std::mutex> held(shared->lock);
            if (!shared->closing && job.number == shared->latest.load()) {
                if (succeeded) shared->result.emplace(job.number, std::move(made));
                shared->reading = false;
                shared->announce(job.number, succeeded);
            }
            if (shared->pending && !shared->closing) {
                job = std::move(*shared->pending);
                shared->pending.reset();
                held.unlock();
                made.reset();
                continue;
            }
            --shared->threads;
            shared->ended.notify_all();
            held.unlock();
            // An abandoned result is freed outside the lock, as the last thing this thread does.
            return;
        }
    }

    std::shared_ptr<Shared> shared_;
    Launch launch_;
};

}  // namespace ostrel
