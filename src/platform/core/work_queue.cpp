/*
 * Runs submitted jobs on worker threads that share one mutex-guarded queue and sleep while it is
 * empty.
 */
#include "platform/core/work_queue.h"

#include <algorithm>

namespace keyrain::platform {

WorkQueue::WorkQueue(unsigned threads) {
    threads = std::max(threads, 1u);
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Every sleeping worker must wake to see the flag, or join would wait forever.
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void WorkQueue::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

unsigned WorkQueue::LoaderThreads(unsigned most) {
    const unsigned cores = std::thread::hardware_concurrency();
    // An unknown core count reads 0 and gives 1; 8 cores with most 4 give 4.
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, std::max(most, 1u));
}

void WorkQueue::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The lock is released first, so jobs can overlap and may call Submit themselves.
        job();
    }
}

}  // namespace keyrain::platform
