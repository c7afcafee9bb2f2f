// A few threads that run jobs handed to them in order: loading work that is
// pure CPU (decoding pictures and sounds) leaves the main thread with it. A
// job must touch nothing the main thread uses until the main thread has seen
// it finish (each job's own result says so, under its own lock).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace keyrain::platform {

class WorkQueue {
public:
    // `threads` workers (at least one).
    explicit WorkQueue(unsigned threads);
    // Runs the jobs handed in (so every result a job owes is made), then joins the workers.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void Submit(std::function<void()> job);

    // The number of workers for loading on this machine: the cores but the main thread's, up to
    // `most`, and at least one.
    static unsigned LoaderThreads(unsigned most);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// A result one job makes and the main thread takes: Take waits for the job if it has not
// finished.
template <class T>
class Pending {
public:
    void Set(T value) {
        {
            std::lock_guard lock(mutex_);
            value_ = std::move(value);
            done_ = true;
        }
        doneSignal_.notify_all();
    }
    bool done() const {
        std::lock_guard lock(mutex_);
        return done_;
    }
    T Take() {
        std::unique_lock lock(mutex_);
        doneSignal_.wait(lock, [this] { return done_; });
        return std::move(value_);
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable doneSignal_;
    T value_{};
    bool done_ = false;
};

}  // namespace keyrain::platform
