/*
 * Pins down three contracts of the platform core on a simulated clock: the order and reach of
 * per-frame hooks, handles that go stale with their object, and child transforms derived from
 * their parents. Hook tests let components append to a string log, then compare or search that log
 * after each frame. Destruction is observed only after a further frame has run, so the tests step
 * the clock between a Destroy and the checks that follow it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

// The log is borrowed, not owned. A probe writes to it even from OnDestroy, so the vector has to
// exist for as long as any probe can still be torn down.
struct Probe : Behaviour {
    std::vector<std::string>* log;
    std::string id;
    Probe(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void Awake() override { log->push_back(id + ".awake"); }
    void Start() override { log->push_back(id + ".start"); }
    void Update(float) override { log->push_back(id + ".update"); }
    void OnDestroy() override { log->push_back(id + ".destroy"); }
};

TEST(World, HooksRunInCreationOrderAndSkipInactiveObjects) {
    testing::TestWorld tw;
    std::vector<std::string> log;
    auto& a = tw.world.CreateObject("a");
    auto& b = tw.world.CreateObject("b", &a);
    // The child gets its component first although its parent was created first. The expected logs
    // therefore show that hooks follow the order in which components were added, not object
    // creation or hierarchy depth.
    b.AddComponent<Probe>(&log, "b");
    a.AddComponent<Probe>(&log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"b.awake", "a.awake"}));
    log.clear();
    tw.Frame();
    // Start runs right before a component's own first update, not in a separate round for all
    // components.
    EXPECT_EQ(log, (std::vector<std::string>{"b.start", "b.update", "a.start", "a.update"}));
    log.clear();
    a.SetActive(false);  // b is inactive in the hierarchy too
    tw.Frame();
    EXPECT_TRUE(log.empty());
    a.SetActive(true);
    tw.world.Destroy(a);
    // Destroying the parent takes the child along. Reactivating beforehand does not bring back an
    // update, as the log holds the two destroy entries alone.
    tw.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b.destroy", "a.destroy"}));
    EXPECT_EQ(tw.world.objectCount(), 0u);
}

// What an update changes takes effect within the same pass, for the
// updatables after it: hidden, shown, disabled, destroyed, or a parent hidden.
struct Changer : Behaviour {
    std::function<void()> change;
    void Update(float) override {
        if (change) change();
        // One shot: clearing the function keeps later frames from repeating the change.
        change = nullptr;
    }
};

TEST(World, ChangesMadeDuringTheUpdatesReachTheRestOfThePass) {
    struct Case {
        const char* what;
        std::function<void(GameObject& later, GameObject& parent, Probe& probe)> change;
        bool startsHidden;
        bool updatesThisFrame;
    };
    const Case cases[] = {
        {"hidden", [](GameObject& o, GameObject&, Probe&) { o.SetActive(false); }, false, false},
        {"shown", [](GameObject& o, GameObject&, Probe&) { o.SetActive(true); }, true, true},
        {"disabled", [](GameObject&, GameObject&, Probe& p) { p.SetEnabled(false); }, false, false},
        {"destroyed", [](GameObject& o, GameObject&, Probe&) { o.world().Destroy(o); }, false,
         false},
        {"parent hidden", [](GameObject&, GameObject& p, Probe&) { p.SetActive(false); }, false,
         false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;  // outlives the world, whose objects log as they go
        testing::TestWorld tw;
        // Created ahead of the probe so that its update comes first in the pass; otherwise the
        // change could only be seen a frame later.
        auto& changer = tw.world.CreateObject("changer").AddComponent<Changer>();
        auto& parent = tw.world.CreateObject("parent");
        auto& later = tw.world.CreateObject("later", &parent);
        Probe& probe = later.AddComponent<Probe>(&log, "later");
        // Hidden after the probe was added, so the "shown" case covers a component that has yet to
        // have its first update.
        later.SetActive(!c.startsHidden);
        tw.Frame();  // a frame with no change: the world's list of live updates stands
        log.clear();
        changer.change = [&] { c.change(later, parent, probe); };
        tw.Frame();
        // Searched rather than compared whole, because a case may also log a start or a destroy in
        // this frame.
        const bool updated = std::find(log.begin(), log.end(), "later.update") != log.end();
        EXPECT_EQ(updated, c.updatesThisFrame) << c.what;
    }
}

TEST(World, HandlesOutliveTheirObjects) {
    testing::TestWorld tw;
    auto& a = tw.world.CreateObject("a");
    ObjectHandle h = a.handle();
    tw.world.Destroy(a);
    tw.Frame();
    auto& reused = tw.world.CreateObject("b");  // likely takes the same slot
    // The old handle must not resolve to the new object even when both use the same slot.
    EXPECT_EQ(tw.world.Resolve(h), nullptr);
    EXPECT_EQ(tw.world.Resolve(reused.handle()), &reused);
}

TEST(Transform, WorldPositionAndScaleFollowTheParentChain) {
    testing::TestWorld tw;
    auto& parent = tw.world.CreateObject("p");
    parent.transform().SetLocalPosition({100, 50});
    parent.transform().SetLocalScale(2);
    auto& child = tw.world.CreateObject("c", &parent);
    child.transform().SetLocalPosition({10, -5});
    // Parent offset plus scaled local offset: 100 + 2 * 10 = 120 and 50 + 2 * -5 = 40.
    EXPECT_EQ(child.transform().position(), (Vec3{120, 40, 0}));
    child.transform().SetPosition({0, 0});
    // The inverse: (0 - 100) / 2 = -50 and (0 - 50) / 2 = -25.
    EXPECT_EQ(child.transform().localPosition(), (Vec3{-50, -25, 0}));
    // With true the world position is kept; keeping the local one would put the child at -50, -25.
    child.SetParent(nullptr, true);
    EXPECT_EQ(child.transform().position(), (Vec3{0, 0, 0}));
}

TEST(Transform, RectAnchorsFollowTheParentSize) {
    testing::TestWorld tw;
    auto& canvas = tw.world.CreateObject("canvas");
    canvas.transform().MakeRect({720, 1280});
    auto& bar = tw.world.CreateObject("bar", &canvas);
    bar.transform().MakeRect({720, 100});
    bar.transform().SetAnchors({0, 1}, {1, 1});  // stretch across the top
    bar.transform().SetPivot({0.5f, 1});
    bar.transform().SetAnchoredPosition({0, 0});
    // The bar's pivot is its own top edge, which sits on the canvas top, half of 1280 above the
    // centre.
    EXPECT_EQ(bar.transform().localPosition(), (Vec3{0, 640, 0}));
    canvas.transform().SetSize({800, 1400});
    EXPECT_EQ(bar.transform().localPosition(), (Vec3{0, 700, 0}));
    // Stretched anchors pass the 80 units of added width on to the bar, while its height stays 100
    // because both anchors share the same y.
    EXPECT_EQ(bar.transform().size(), (Vec2{800, 100}));
}

}  // namespace
}  // namespace keyrain::platform
