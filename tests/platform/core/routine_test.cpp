/*
 * Checks when coroutines and delayed calls run, and what ends them, by counting frames in a test
 * world that steps 1/60 s at a time. Routines write their text with the frame number into a log,
 * so one comparison covers order and timing. A routine runs at once up to its first wait and is
 * then resumed by the world's frames; a stop by name, a stop of all or the end of its object cuts
 * it short.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

struct Recorder : Behaviour {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}

    // The text is taken by value because the coroutine outlives the call: a reference to the
    // caller's temporary would dangle once the first wait suspends.
    Routine WaitThenLog(float seconds, std::string what) {
        co_await WaitSeconds{seconds};
        log->push_back(what + "@" + std::to_string(world().frameCount()));
    }
    // Logs before it waits, so the first entry carries the frame in which it was started. It has
    // no end of its own and runs until it is stopped or its object goes.
    Routine Ticker(std::string what) {
        for (;;) {
            log->push_back(what + "@" + std::to_string(world().frameCount()));
            co_await NextFrame{};
        }
    }
};

struct RoutineTest : ::testing::Test {
    testing::TestWorld tw;
    std::vector<std::string> log;
    Recorder& Make() { return tw.world.CreateObject("r").AddComponent<Recorder>(&log); }
};

TEST_F(RoutineTest, WaitResumesOnFirstFrameItsTimeHasPassed) {
    // Started before frame 1 at time 0: 0.1 s has passed at frame 6 (6/60 s), not before.
    struct Case {
        float seconds;
        const char* expected;
    };
    // 0.5 s is 30 frames of 1/60 s, and 0.01 s is less than one frame, so it ends at frame 1. A
    // wait of zero also gives frame 1: it still suspends and is never resumed within the starting
    // call.
    for (Case c : {Case{0.1f, "w@6"}, Case{0.5f, "w@30"}, Case{0.0f, "w@1"}, Case{0.01f, "w@1"}}) {
        testing::TestWorld w;
        std::vector<std::string> out;
        auto& r = w.world.CreateObject("r").AddComponent<Recorder>(&out);
        r.StartRoutine(r.WaitThenLog(c.seconds, "w"));
        w.Frames(40);
        ASSERT_EQ(out.size(), 1u) << c.seconds;
        EXPECT_EQ(out[0], c.expected) << c.seconds;
    }
}

TEST_F(RoutineTest, RunsAtOnceUpToFirstWaitAndNextFrameMeansNextFrame) {
    auto& r = Make();
    tw.Frames(2);
    r.StartRoutine("tick", r.Ticker("t"));
    EXPECT_EQ(log, (std::vector<std::string>{"t@2"}));
    tw.Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"t@2", "t@3", "t@4"}));
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatName) {
    auto& r = Make();
    r.StartRoutine("a", r.WaitThenLog(0.1f, "a"));
    r.StartRoutine("b", r.WaitThenLog(0.1f, "b"));
    r.StartRoutine(r.WaitThenLog(0.1f, "unnamed"));
    auto& other = Make();
    other.StartRoutine("a", other.WaitThenLog(0.1f, "other-a"));
    // Names belong to the behaviour that started the routine, so the "a" of the other object goes
    // on. The three survivors fall due in the same frame and resume in the order they were
    // started.
    r.StopRoutine("a");
    EXPECT_FALSE(r.IsRoutineRunning("a"));
    EXPECT_TRUE(r.IsRoutineRunning("b"));
    tw.Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"b@6", "unnamed@6", "other-a@6"}));
}

TEST_F(RoutineTest, StopAllRoutinesFromInsideARoutine) {
    struct SelfStopper : Behaviour {
        int resumed = 0;
        Routine Run() {
            co_await NextFrame{};
            ++resumed;
            StopAllRoutines();  // stops itself too; its frame is freed after it suspends
            co_await NextFrame{};
            ++resumed;
        }
        Routine Other() {
            co_await WaitSeconds{1};
            ++resumed;
        }
    };
    auto& s = tw.world.CreateObject("s").AddComponent<SelfStopper>();
    s.StartRoutine(s.Run());
    s.StartRoutine(s.Other());
    // Two seconds, well past the one-second wait in Other, so a count of 1 proves that both
    // routines were stopped. The count of zero shows that the one that stopped itself was released
    // as well.
    tw.Frames(120);
    EXPECT_EQ(s.resumed, 1);
    EXPECT_EQ(tw.world.routines().count(), 0u);
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    struct Waiter : Behaviour {
        bool flag = false;
        std::uint64_t doneAt = 0;
        Routine Run() {
            co_await WaitUntil{[this] { return flag; }};
            doneAt = world().frameCount();
        }
    };
    auto& w = tw.world.CreateObject("w").AddComponent<Waiter>();
    w.StartRoutine(w.Run());
    tw.Frames(5);
    EXPECT_EQ(w.doneAt, 0u);
    // Set between frames 5 and 6, so the check made in frame 6 is the first to see it.
    w.flag = true;
    tw.Frame();
    EXPECT_EQ(w.doneAt, 6u);
}

TEST_F(RoutineTest, DestroyingTheObjectEndsRoutinesAndDelayedCalls) {
    auto& parent = tw.world.CreateObject("p");
    auto& child = tw.world.CreateObject("c", &parent);
    auto& r = child.AddComponent<Recorder>(&log);
    r.StartRoutine(r.WaitThenLog(0.1f, "late"));
    // The callback holds a reference to the behaviour and may not run once that is freed. Both
    // this call and the routine are due at frame 6, after the object has gone at the end of frame
    // 2.
    r.Invoke("call", 0.1f, [&r] { r.log->push_back("invoked"); });
    const ObjectHandle h = child.handle();
    tw.Frame();
    tw.world.Destroy(parent);
    EXPECT_NE(tw.world.Resolve(h), nullptr) << "destroy is deferred to the end of the frame";
    tw.Frame();
    EXPECT_EQ(tw.world.Resolve(h), nullptr);
    tw.Frames(20);  // ASan proves nothing touches the freed behaviour
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tw.world.routines().count(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunOnceAndCancelByName) {
    auto& r = Make();
    int a = 0, b = 0;
    r.Invoke("a", 0.5f, [&] { ++a; });
    r.Invoke("b", 0.5f, [&] { ++b; });
    r.CancelInvoke("b");
    EXPECT_TRUE(r.IsInvoking("a"));
    EXPECT_FALSE(r.IsInvoking("b"));
    // 0.5 s is 30 frames: nothing may happen after 29, and the next one makes the call. The
    // further 60 show that it does not repeat.
    tw.Frames(29);
    EXPECT_EQ(a, 0);
    tw.Frame();
    EXPECT_EQ(a, 1);
    tw.Frames(60);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(RoutineTest, ADelayedCallCanScheduleTheNextOne) {
    auto& r = Make();
    int n = 0;
    // Declared with its type spelled out so that the lambda can name itself. The scheduled calls
    // refer to it by reference, so it has to outlive them; the third call schedules nothing, which
    // ends the chain well within the second that is run.
    std::function<void()> again = [&] {
        // Reuses the name of the call that is running at this moment, so a finished call must not
        // block or cancel its successor.
        if (++n < 3) r.Invoke("again", 0.1f, [&] { again(); });
    };
    r.Invoke("again", 0.1f, [&] { again(); });
    tw.Run(1.0);
    EXPECT_EQ(n, 3);
}

}  // namespace
}  // namespace keyrain::platform
