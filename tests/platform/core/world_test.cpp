#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/behaviour.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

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
    b.AddComponent<Probe>(&log, "b");
    a.AddComponent<Probe>(&log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"b.awake", "a.awake"}));
    log.clear();
    tw.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b.start", "b.update", "a.start", "a.update"}));
    log.clear();
    a.SetActive(false);  // b is inactive in the hierarchy too
    tw.Frame();
    EXPECT_TRUE(log.empty());
    a.SetActive(true);
    tw.world.Destroy(a);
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
        change = nullptr;
    }
};

TEST(World, ChangesMadeDuringTheUpdatesReachTheRestOfThePass) {
    struct Case {
        const char* what;
        std::function<void(GameObject& later, GameObject& parent, Probe& probe)> change;
        bool startsHidden;
        bool updatesThisFrame;
        bool startsAsleep = false;
    };
    const Case cases[] = {
        {"hidden", [](GameObject& o, GameObject&, Probe&) { o.SetActive(false); }, false, false},
        {"shown", [](GameObject& o, GameObject&, Probe&) { o.SetActive(true); }, true, true},
        {"disabled", [](GameObject&, GameObject&, Probe& p) { p.SetEnabled(false); }, false, false},
        {"destroyed", [](GameObject& o, GameObject&, Probe&) { o.world().Destroy(o); }, false,
         false},
        {"parent hidden", [](GameObject&, GameObject& p, Probe&) { p.SetActive(false); }, false,
         false},
        {"sent to sleep", [](GameObject&, GameObject&, Probe& p) { p.Sleep(); }, false, false},
        {"woken", [](GameObject&, GameObject&, Probe& p) { p.Wake(); }, false, true, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;  // outlives the world, whose objects log as they go
        testing::TestWorld tw;
        auto& changer = tw.world.CreateObject("changer").AddComponent<Changer>();
        auto& parent = tw.world.CreateObject("parent");
        auto& later = tw.world.CreateObject("later", &parent);
        Probe& probe = later.AddComponent<Probe>(&log, "later");
        later.SetActive(!c.startsHidden);
        if (c.startsAsleep) probe.Sleep();
        tw.Frame();  // a frame with no change: the world's list of live updates stands
        log.clear();
        changer.change = [&] { c.change(later, parent, probe); };
        tw.Frame();
        const bool updated = std::find(log.begin(), log.end(), "later.update") != log.end();
        EXPECT_EQ(updated, c.updatesThisFrame) << c.what;
    }
}

// A sleeper is not called, not even Start, until woken; it can go back to
// sleep from its own Update, and an asleep one is skipped however the
// frame's list of live updates was made.
TEST(World, ASleepingComponentIsNotCalledUntilWoken) {
    struct Sleeper : Probe {
        using Probe::Probe;
        bool sleepAfterUpdate = false;
        void Awake() override { Sleep(); }
        void Update(float dt) override {
            Probe::Update(dt);
            if (sleepAfterUpdate) Sleep();
        }
    };
    std::vector<std::string> log;  // outlives the world, whose objects log as they go
    testing::TestWorld tw;
    auto& s = tw.world.CreateObject("s").AddComponent<Sleeper>(&log, "s");
    tw.world.CreateObject("other").AddComponent<Probe>(&log, "o");
    tw.Frame();
    tw.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"o.awake", "o.start", "o.update", "o.update"}));
    log.clear();
    s.Wake();
    tw.Frame();
    tw.Frame();
    EXPECT_EQ(
        log, (std::vector<std::string>{"s.start", "s.update", "o.update", "s.update", "o.update"}));
    log.clear();
    s.sleepAfterUpdate = true;
    tw.Frame();
    tw.Frame();
    tw.world.CreateObject("hidden").SetActive(false);  // a change: the list is made again
    tw.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"s.update", "o.update", "o.update", "o.update"}));
    EXPECT_TRUE(s.isAsleep());
}

// A behaviour that takes a known while, to find it in the step's parts.
struct Slow : Behaviour {
    void Update(float) override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
};

TEST(World, TimesTheStepsPartsOnlyWhileAskedTo) {
    testing::TestWorld tw;
    tw.world.CreateObject("slow").AddComponent<Slow>();
    tw.world.Step(1.f / 60);
    for (const double seconds : tw.world.lastStepSeconds())
        EXPECT_EQ(seconds, 0.0) << "not timed unless asked";
    tw.world.TimeSteps(true);
    tw.world.Step(1.f / 60);
    // The sleep falls in the updates' part, and only there.
    const auto& parts = tw.world.lastStepSeconds();
    EXPECT_GE(parts[static_cast<std::size_t>(StepPart::Updates)], 0.002);
    EXPECT_LT(parts[static_cast<std::size_t>(StepPart::Physics)], 0.002);
    EXPECT_LT(parts[static_cast<std::size_t>(StepPart::Routines)], 0.002);
    EXPECT_EQ(StepPartName(StepPart::Updates), "updates");
}

// Woken during the pass, a component updates in it when its place comes
// later, and from the next frame when the pass is past it; however often it
// sleeps and wakes, the updates keep their creation order.
TEST(World, AWokenComponentKeepsItsPlaceInTheUpdates) {
    struct Napper : Probe {
        using Probe::Probe;
        Napper* wakes = nullptr;  // woken from this one's update
        bool nap = false;         // sleeps after its update
        void Update(float dt) override {
            Probe::Update(dt);
            if (wakes) wakes->Wake();
            wakes = nullptr;
            if (nap) Sleep();
        }
    };
    std::vector<std::string> log;  // outlives the world, whose objects log as they go
    testing::TestWorld tw;
    auto& a = tw.world.CreateObject("a").AddComponent<Napper>(&log, "a");
    auto& b = tw.world.CreateObject("b").AddComponent<Napper>(&log, "b");
    auto& c = tw.world.CreateObject("c").AddComponent<Napper>(&log, "c");
    tw.Frame();
    log.clear();
    b.nap = true;
    tw.Frame();  // b sleeps
    b.nap = false;
    a.wakes = &b;  // before b's place: this frame
    tw.Frame();
    a.nap = true;
    tw.Frame();  // a sleeps
    a.nap = false;
    c.wakes = &a;  // past a's place: from the next frame
    tw.Frame();
    tw.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "b.update", "c.update",  //
                                             "a.update", "b.update", "c.update",  //
                                             "a.update", "b.update", "c.update",  //
                                             "b.update", "c.update",              //
                                             "a.update", "b.update", "c.update"}));
}

TEST(World, HandlesOutliveTheirObjects) {
    testing::TestWorld tw;
    auto& a = tw.world.CreateObject("a");
    ObjectHandle h = a.handle();
    tw.world.Destroy(a);
    tw.Frame();
    auto& reused = tw.world.CreateObject("b");  // likely takes the same slot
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
    EXPECT_EQ(child.transform().position(), (Vec3{120, 40, 0}));
    child.transform().SetPosition({0, 0});
    EXPECT_EQ(child.transform().localPosition(), (Vec3{-50, -25, 0}));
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
    EXPECT_EQ(bar.transform().localPosition(), (Vec3{0, 640, 0}));
    canvas.transform().SetSize({800, 1400});
    EXPECT_EQ(bar.transform().localPosition(), (Vec3{0, 700, 0}));
    EXPECT_EQ(bar.transform().size(), (Vec2{800, 100}));
}

// The world pose worked out afresh, walking the parents, as a reference for
// the kept one.
Transform::Pose WalkedPose(const GameObject& o) {
    const Transform& t = o.transform();
    if (!o.parent()) return {t.localPosition(), t.localScale()};
    const Transform::Pose p = WalkedPose(*o.parent());
    return {p.position + p.scale * t.localPosition(), p.scale * t.localScale()};
}

TEST(Transform, KeptWorldPoseFollowsEveryChangeAbove) {
    struct Chain {
        testing::TestWorld tw;
        GameObject& root = tw.world.CreateObject("root");
        GameObject& other = tw.world.CreateObject("other");
        GameObject& mid = tw.world.CreateObject("mid", &root);
        GameObject& leaf = tw.world.CreateObject("leaf", &mid);
        Chain() {
            root.transform().MakeRect({400, 800});
            root.transform().SetLocalPosition({100, 50, 1});
            root.transform().SetLocalScale(2);
            other.transform().SetLocalPosition({-30, 7});
            other.transform().SetLocalScale(Vec3{0.5f, 3, 1});
            mid.transform().MakeRect({40, 20});
            mid.transform().SetAnchor({1, 1});  // placed by the root's size and pivot
            mid.transform().SetAnchoredPosition({-10, -5});
            leaf.transform().SetLocalPosition({3, 4, 2});
            leaf.transform().SetLocalScale(1.5f);
        }
    };
    const struct {
        const char* what;
        void (*change)(Chain&);
    } cases[] = {
        {"move the root",
         [](Chain& c) {
             c.root.transform().SetLocalPosition({7, 9});
         }},
        {"move the middle", [](Chain& c) { c.mid.transform().SetAnchoredX(11); }},
        {"move the middle in world space",
         [](Chain& c) {
             c.mid.transform().SetPosition({1, 2, 3});
         }},
        {"scale the root", [](Chain& c) { c.root.transform().SetLocalScale(3); }},
        {"scale the middle",
         [](Chain& c) {
             c.mid.transform().SetLocalScale(Vec3{2, 4, 1});
         }},
        {"resize the root",
         [](Chain& c) {
             c.root.transform().SetSize({600, 900});
         }},
        {"change the root's pivot",
         [](Chain& c) {
             c.root.transform().SetPivot({0, 0});
         }},
        {"change the middle's pivot",
         [](Chain& c) {
             c.mid.transform().SetPivot({0, 1});
         }},
        {"stretch the middle", [](Chain& c) { c.mid.transform().StretchToParent(); }},
        {"reparent the middle", [](Chain& c) { c.mid.SetParent(&c.other); }},
        {"make the leaf a root", [](Chain& c) { c.leaf.SetParent(nullptr); }},
        {"move the root while it is inactive",
         [](Chain& c) {
             c.root.SetActive(false);
             c.root.transform().Translate({5, 6, 0});
             c.root.SetActive(true);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Chain c;
        const Vec3 before =
            c.leaf.transform().position();  // fills the leaf's and its parents' poses
        ASSERT_EQ(before, WalkedPose(c.leaf).position);
        k.change(c);
        for (const GameObject* o : {&c.mid, &c.leaf}) {
            const Transform::Pose kept = o->transform().worldPose();
            const Transform::Pose walked = WalkedPose(*o);
            EXPECT_EQ(kept.position, walked.position) << o->name();
            EXPECT_EQ(kept.scale, walked.scale) << o->name();
            EXPECT_EQ(o->transform().lossyScale(), walked.scale) << o->name();
        }
        EXPECT_NE(c.leaf.transform().position(), before) << "the case changes nothing";
    }
}

}  // namespace
}  // namespace keyrain::platform
