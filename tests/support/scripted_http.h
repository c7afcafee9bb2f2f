// An HttpClient for tests: answers by the end of the address from a table,
// records every address asked for, and can hold its answers until released
// (a server that has not answered yet). Thread-safe: the downloads' worker
// calls Get.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/http_client.h"

namespace keyrain::testing {

class ScriptedHttp final : public platform::HttpClient {
public:
    // The answer for addresses ending in `suffix` (anything else: a 404).
    void Answer(const std::string& suffix, platform::HttpResponse response) {
        std::lock_guard lock(mutex_);
        answers_[suffix] = std::move(response);
    }
    void AnswerBody(const std::string& suffix, std::string_view body) {
        platform::HttpResponse r;
        r.outcome = platform::HttpOutcome::Ok;
        r.status = 200;
        r.body.assign(body.begin(), body.end());
        Answer(suffix, std::move(r));
    }
    void AnswerBody(const std::string& suffix, std::vector<std::uint8_t> body) {
        platform::HttpResponse r;
        r.outcome = platform::HttpOutcome::Ok;
        r.status = 200;
        r.body = std::move(body);
        Answer(suffix, std::move(r));
    }
    void Hold(bool on) {
        {
            std::lock_guard lock(mutex_);
            held_ = on;
        }
        changed_.notify_all();
    }
    std::vector<std::string> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    // Requests that have returned from Get.
    int answered() const {
        std::lock_guard lock(mutex_);
        return answered_;
    }

    platform::HttpResponse Get(const std::string& url, const platform::HttpLimits& /*limits*/,
                               const std::atomic<bool>& cancel) override {
        std::unique_lock lock(mutex_);
        asked_.push_back(url);
        while (held_ && !cancel.load())
            changed_.wait_for(lock, std::chrono::milliseconds(2));
        ++answered_;
        platform::HttpResponse r;
        if (cancel.load()) {
            r.outcome = platform::HttpOutcome::Cancelled;
            return r;
        }
        for (const auto& [suffix, answer] : answers_)
            if (url.size() >= suffix.size() && url.ends_with(suffix)) return answer;
        r.outcome = platform::HttpOutcome::HttpError;
        r.status = 404;
        r.error = "the server answered 404";
        return r;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, platform::HttpResponse> answers_;
    std::vector<std::string> asked_;
    int answered_ = 0;
    bool held_ = false;
};

}  // namespace keyrain::testing
