// Per-frame cost of the interaction layer in a running song and in menus:
// physics boxes (trigger pairs and tap queries over ~100 boxes) and a
// recycling list being dragged. "allocs/frame" must stay 0 once warm.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/clock.h"
#include "platform/input/list_view.h"
#include "platform/physics/physics.h"
#include "support/alloc_counter.h"

namespace keyrain::platform {
namespace {

// Falls one lane's speed and wraps to the top, as tiles recycle in a song.
struct Faller : Behaviour {
    void Update(float dt) override {
        Vec3 p = transform().localPosition();
        p.y -= 900 * dt;
        // Adding the lap height rather than setting a position keeps the overshoot, so a tile at
        // -805 re-enters at 795 and the rows stay evenly phased.
        if (p.y < -800) p.y += 1600;
        transform().SetLocalPosition(p);
    }
    void OnTriggerExit2D(BoxCollider&) override { ++exits; }
    int exits = 0;
};

// 96 tiles in four lanes, a wall across the bottom and a few coins.
void BuildField(World& world) {
    GameObject& column = world.CreateObject("Column");
    for (int i = 0; i < 96; ++i) {
        GameObject& tile = world.CreateObject("Tile", &column);
        tile.SetTag("Tile");
        // The remainder picks the lane (x of -270, -90, 90 or 270) and the quotient one of 24
        // rows. Rows span 24 * 66 = 1584, just under the 1600 a tile wraps by, so a wrapped tile
        // lands above the top row and not on it.
        tile.transform().SetLocalPosition({-270.f + 180.f * static_cast<float>(i % 4),
                                           -800.f + 66.f * static_cast<float>(i / 4)});
        tile.AddComponent<Faller>();
        tile.AddComponent<BoxCollider>(Vec2{178, 60});
    }
    GameObject& wall = world.CreateObject("Wall");
    wall.SetTag("Wall");
    wall.transform().SetLocalPosition({0, -600});
    wall.AddComponent<BoxCollider>(Vec2{720, 40});
}

void BM_PhysicsFrame(benchmark::State& state) {
    World world;
    BuildField(world);
    FixedClock clock;
    for (int i = 0; i < 120; ++i)
        world.Step(clock.NextFrame());  // warm up
    const long before = testing::NewCount();
    for (auto _ : state)
        world.Step(clock.NextFrame());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(testing::NewCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsFrame);

void BM_OverlapPoint(benchmark::State& state) {
    World world;
    BuildField(world);
    Physics2D& physics = world.system<Physics2D>();
    float x = -360;
    for (auto _ : state) {
        // The world is never stepped here, so the tiles stay where BuildField put them. A y of
        // -300 falls inside the row centred at -272, and x sweeps across all four lanes.
        benchmark::DoNotOptimize(physics.OverlapPoint({x, -300}));
        x = x > 360 ? -360 : x + 7;
    }
}
BENCHMARK(BM_OverlapPoint);

struct RowAdapter : ListAdapter {
    // Must be set before the list asks for a holder, since CreateViewsHolder builds each row under
    // this view's content.
    RecyclingListView* view = nullptr;
    float rowHeight() const override { return 120; }
    std::unique_ptr<ListViewsHolder> CreateViewsHolder(int) override {
        auto h = std::make_unique<ListViewsHolder>();
        h->root = &view->world().CreateObject("Row", &view->content());
        h->root->AddComponent<Button>();
        return h;
    }
    // Left empty so that the measured cost is the list's recycling, without any work to fill rows.
    void UpdateViewsHolder(ListViewsHolder&) override {}
};

void BM_ListScrollFrame(benchmark::State& state) {
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.transform().MakeRect({720, 1280});
    GameObject& list = world.CreateObject("List", &canvas);
    list.transform().MakeRect({720, 1000});
    RecyclingListView& view = list.AddComponent<RecyclingListView>();
    RowAdapter adapter;
    adapter.view = &view;
    view.SetAdapter(&adapter);
    view.SetItemCount(1000);
    FixedClock clock;
    float offset = 0;
    auto frame = [&] {
        offset = offset > 100000 ? 0 : offset + 37;  // a steady drag down the list
        view.SetScrollOffset(offset);
        world.Step(clock.NextFrame());
    };
    for (int i = 0; i < 120; ++i)
        frame();
    const long before = testing::NewCount();
    for (auto _ : state)
        frame();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(testing::NewCount() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["holders"] = static_cast<double>(view.holderCount());
}
BENCHMARK(BM_ListScrollFrame);

}  // namespace
}  // namespace keyrain::platform
