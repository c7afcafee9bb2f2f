// The frame loop of a busy scene: 200 objects (behaviours updating every
// frame, routines waiting on timers and scheduling delayed calls) and 50
// tweens that restart themselves from their completion callbacks, stepped on
// the fixed clock. Reports the time per frame and the heap allocations per
// frame after warm-up, counted by replacing the global operator new; the
// steady state must allocate nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/clock.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "support/alloc_counter.h"

namespace {

using namespace keyrain::platform;

// Moves every frame, as falling tiles do.
struct Drifter : Behaviour {
    float phase = 0;
    void Update(float dt) override {
        phase += dt;
        transform().SetLocalX(std::sin(phase) * 100.f);
    }
};

// Waits on a timer in a routine and schedules a delayed call every few beats.
struct Pulser : Behaviour {
    float period = 0.25f;
    int beats = 0, flashes = 0;
    void Start() override {
        StartRoutine("beat", Beat());
        // Every pulser flashes at once on its first frame, so the delayed-call
        // list reaches its peak size during warm-up rather than when beats align.
        Flash();
    }
    void Flash() {
        Invoke("flash", 0.05f, [this] { ++flashes; });
    }
    Routine Beat() {
        for (;;) {
            co_await WaitSeconds{period};
            if (++beats % 4 == 0) Flash();
        }
    }
};

// Tween loops: each completion starts the next leg, so 50 always run.
struct MoveLoop {
    Tweens* tweens;
    GameObject* obj;
    int leg;
    void operator()() const {
        tweens
            ->LocalMoveY(*obj, leg % 2 ? 300.f : -300.f,
                         0.37f + 0.01f * static_cast<float>(leg % 5))
            .SetEase(leg % 3 ? Ease::InOutQuad : Ease::OutBack)
            .OnComplete(MoveLoop{tweens, obj, leg + 1});
    }
};
struct ScaleLoop {
    Tweens* tweens;
    GameObject* obj;
    int leg;
    void operator()() const {
        tweens->Scale(*obj, leg % 2 ? 1.2f : 0.8f, 0.21f)
            .OnComplete(ScaleLoop{tweens, obj, leg + 1});
    }
};
struct PunchLoop {
    Tweens* tweens;
    GameObject* obj;
    void operator()() const {
        tweens->PunchScale(*obj, {0.25f, 0.25f, 0.25f}, 0.25f, 20, 1.f)
            .OnComplete(PunchLoop{tweens, obj});
    }
};
struct ShakeLoop {
    Tweens* tweens;
    GameObject* obj;
    void operator()() const {
        tweens->ShakePosition(*obj, 0.6f, 12.f, 10, 90.f, false, true)
            .OnComplete(ShakeLoop{tweens, obj});
    }
};
struct CountLoop {
    Tweens* tweens;
    GameObject* obj;
    int* shown;
    void operator()() const {
        int* out = shown;
        tweens->Counter(*obj, 0, 1000, 0.8f, [out](int v) { *out = v; })
            .OnComplete(CountLoop{tweens, obj, shown});
    }
};

struct Scene {
    World world;
    FixedClock clock;
    int shown[10] = {};

    Scene() {
        Tweens& tw = world.system<Tweens>();
        for (int i = 0; i < 200; ++i) {
            GameObject& o = world.CreateObject("object");
            if (i < 100) {
                o.AddComponent<Drifter>().phase = static_cast<float>(i);
            } else if (i < 160) {
                o.AddComponent<Pulser>().period = 0.1f + 0.01f * static_cast<float>(i % 20);
            }
            if (i < 20)
                MoveLoop{&tw, &o, i}();
            else if (i < 30)
                ScaleLoop{&tw, &o, i}();
            else if (i < 35)
                PunchLoop{&tw, &o}();
            else if (i < 40)
                ShakeLoop{&tw, &o}();
            else if (i < 50)
                CountLoop{&tw, &o, &shown[i - 40]}();
        }
    }
    void Frame() { world.Step(clock.NextFrame()); }
};

void BM_FrameLoop(benchmark::State& state) {
    auto scene = std::make_unique<Scene>();
    for (int i = 0; i < 600; ++i)
        scene->Frame();  // ten seconds: every pool has grown
    // Counted around each frame only, so the benchmark's own bookkeeping is left out.
    std::size_t allocations = 0;
    for (auto _ : state) {
        const long before = keyrain::testing::NewCount();
        scene->Frame();
        allocations += static_cast<std::size_t>(keyrain::testing::NewCount() - before);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tweens"] = static_cast<double>(scene->world.system<Tweens>().activeCount());
    state.counters["objects"] = static_cast<double>(scene->world.objectCount());
}
BENCHMARK(BM_FrameLoop);

}  // namespace
