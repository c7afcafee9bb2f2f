// Downloads hand results to the frame at their stage, refuse what is not
// https before any request, and leave nothing running once released or gone.
#include "platform/net/downloads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "support/scripted_http.h"
#include "support/test_world.h"

namespace keyrain {
namespace {

using platform::Downloads;
using platform::HttpOutcome;

// Frames (with a little real time for the worker) until `done` holds; false after 2 s.
template <class F>
bool FramesUntil(testing::TestWorld& tw, F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        tw.Frame();
    }
    return done();
}

TEST(Downloads, ResultsArriveAtTheDownloadsStageOnly) {
    testing::ScriptedHttp http;
    http.AnswerBody("/a.txt", std::string_view("hello"));
    testing::TestWorld tw;
    tw.world.services().http = &http;
    auto& downloads = tw.world.system<Downloads>();
    const auto id = downloads.Get("https://files.test/a.txt", {});
    while (http.answered() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(downloads.Find(id), nullptr);  // answered on the worker, not yet handed over
    tw.Frame();
    const platform::HttpResponse* r = downloads.Find(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->body.begin(), r->body.end()), "hello");
    downloads.Release(id);
    EXPECT_EQ(downloads.Find(id), nullptr);
    EXPECT_EQ(downloads.liveCount(), 0u);
}

TEST(Downloads, WhatCannotBeFetchedFailsAtTheNextFrameWithoutARequest) {
    struct Case {
        const char* url;
        bool client;
        HttpOutcome outcome;
    };
    const Case cases[] = {
        {"http://files.test/a.txt", true, HttpOutcome::Refused},
        {"file:///etc/passwd", true, HttpOutcome::Refused},
        {"https://", true, HttpOutcome::Refused},
        {"HTTPS:///a.txt", true, HttpOutcome::Refused},
        {"https://files.test/a.txt", false, HttpOutcome::NetworkError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        testing::ScriptedHttp http;
        testing::TestWorld tw;
        if (c.client) tw.world.services().http = &http;
        auto& downloads = tw.world.system<Downloads>();
        const auto id = downloads.Get(c.url, {});
        EXPECT_EQ(downloads.Find(id), nullptr);
        tw.Frame();
        ASSERT_NE(downloads.Find(id), nullptr);
        EXPECT_EQ(downloads.Find(id)->outcome, c.outcome);
        EXPECT_FALSE(downloads.Find(id)->error.empty());
        EXPECT_TRUE(http.asked().empty());
    }
}

TEST(Downloads, ReleasingOrEndingTheWorldCancelsWhatIsRunning) {
    testing::ScriptedHttp http;
    http.Hold(true);
    {
        testing::TestWorld tw;
        tw.world.services().http = &http;
        auto& downloads = tw.world.system<Downloads>();
        {
            platform::DownloadTicket ticket(downloads, downloads.Get("https://files.test/a", {}));
            ASSERT_TRUE(FramesUntil(tw, [&] { return http.asked().size() == 1; }));
        }  // the ticket releases it: the held request is cancelled
        EXPECT_EQ(downloads.liveCount(), 0u);
        ASSERT_TRUE(FramesUntil(tw, [&] { return http.answered() == 1; }));
        // Queued behind a held one, then the world goes: neither waits for the server.
        downloads.Get("https://files.test/b", {});
        downloads.Get("https://files.test/c", {});
        ASSERT_TRUE(FramesUntil(tw, [&] { return http.asked().size() == 2; }));
    }
    EXPECT_EQ(http.answered(), 2);
    EXPECT_EQ(http.asked().size(), 2u);  // c was never started
}

}  // namespace
}  // namespace keyrain
