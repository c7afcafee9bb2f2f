#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

// Records trigger exits as "<own tag> left <other tag> @<frame>" and moves its
// object by a fixed step every Update.
struct Mover : Behaviour {
    std::vector<std::string>* log;
    Vec3 step;
    Mover(std::vector<std::string>* l, Vec3 s) : log(l), step(s) {}
    void Update(float) override { transform().Translate(step); }
    void OnTriggerExit2D(BoxCollider& other) override {
        log->push_back(gameObject().tag() + " left " + other.tag() + " @" +
                       std::to_string(world().frameCount()));
    }
};

struct PhysicsTest : ::testing::Test {
    testing::TestWorld tw;
    std::vector<std::string> log;

    BoxCollider& Box(const char* tag, Vec2 centre, Vec2 size, GameObject* parent = nullptr,
                     Vec3 step = {}) {
        GameObject& o = tw.world.CreateObject(tag, parent);
        o.SetTag(tag);
        o.transform().SetLocalPosition(Vec3{centre});
        o.AddComponent<Mover>(&log, step);
        return o.AddComponent<BoxCollider>(size);
    }
    Physics2D& physics() { return tw.world.system<Physics2D>(); }
};

TEST_F(PhysicsTest, OverlapPointHonoursEdgesStateOffsetAndScale) {
    BoxCollider& plain = Box("plain", {0, 0}, {100, 100});
    BoxCollider& disabled = Box("disabled", {300, 0}, {100, 100});
    disabled.SetEnabled(false);
    GameObject& hidden = tw.world.CreateObject("hidden");
    hidden.SetActive(false);
    Box("inactive", {0, 300}, {100, 100}, &hidden);
    // Parent scaled 2x at (-300, 0); the box sits 10 units right of its object:
    // world centre (-300 + 2 * 10, 0), world size 40 x 20.
    GameObject& scaled = tw.world.CreateObject("scaled");
    scaled.transform().SetLocalPosition({-300, 0});
    scaled.transform().SetLocalScale(2);
    BoxCollider& offset = Box("offset", {0, 0}, {20, 10}, &scaled);
    offset.SetOffset({10, 0});

    struct Case {
        Vec2 point;
        const BoxCollider* expected;
    };
    const Case cases[] = {
        {{0, 0}, &plain},      {{49, -49}, &plain},  {{50, 50}, &plain},  // corner is inside
        {{50.5f, 0}, nullptr}, {{300, 0}, nullptr},  {{0, 300}, nullptr},
        {{-280, 0}, &offset},  {{-261, 9}, &offset}, {{-259, 0}, nullptr},
        {{-300, 0}, &offset},  {{-301, 0}, nullptr}, {{-280, 11}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(physics().OverlapPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
}

TEST_F(PhysicsTest, OverlapPointPrefersTheBoxDrawnOnTop) {
    GameObject& column = tw.world.CreateObject("column");
    BoxCollider& under = Box("under", {0, 0}, {100, 100}, &column);
    BoxCollider& child = Box("child", {0, 0}, {50, 50}, &under.gameObject());
    BoxCollider& laterRoot = Box("laterRoot", {40, 0}, {30, 30});
    EXPECT_EQ(physics().OverlapPoint({0, 0}), &child);       // a child is drawn over its parent
    EXPECT_EQ(physics().OverlapPoint({40, 0}), &laterRoot);  // a later root over an earlier tree
    EXPECT_EQ(physics().OverlapPoint({-40, 0}), &under);
    // Tree order, not creation order: moved to the last root, the branch comes out on top.
    under.gameObject().SetParent(nullptr);
    EXPECT_EQ(physics().OverlapPoint({40, 0}), &under);
    EXPECT_EQ(physics().OverlapPoint({0, 0}), &child);
}

TEST_F(PhysicsTest, ExitFiresOnceOnBothSidesWhenAFallingBoxLeaves) {
    // The wall spans y -250..-150. The tile starts touching it from above
    // (not an overlap), overlaps after one step down and, falling 10 a frame,
    // leaves when its top reaches -250: after 20 steps, seen at frame 21.
    Box("Wall", {0, -200}, {720, 100});
    Box("Tile", {0, -100}, {100, 100}, nullptr, {0, -10, 0});
    tw.Frames(20);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics().overlappingPairCount(), 1u);
    tw.Frame();
    // The box created first hears first.
    EXPECT_EQ(log, (std::vector<std::string>{"Wall left Tile @21", "Tile left Wall @21"}));
    tw.Frames(10);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(PhysicsTest, TouchingOnlyNeverOverlapsSoNeverExits) {
    Box("Wall", {0, -200}, {720, 100});
    Box("Tile", {0, -100}, {100, 100}, nullptr, {0, 10, 0});  // touching, then rising away
    tw.Frames(5);
    EXPECT_EQ(physics().overlappingPairCount(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, BoxesThatDropOutLeaveSilently) {
    // Each case takes one of two overlapping boxes out, then separates them.
    enum class Out { Disable, Deactivate, Destroy };
    for (Out out : {Out::Disable, Out::Deactivate, Out::Destroy}) {
        testing::TestWorld w;
        std::vector<std::string> exits;
        auto make = [&](const char* tag, float x) -> BoxCollider& {
            GameObject& o = w.world.CreateObject(tag);
            o.SetTag(tag);
            o.transform().SetLocalPosition({x, 0});
            o.AddComponent<Mover>(&exits, Vec3{});
            return o.AddComponent<BoxCollider>(Vec2{100, 100});
        };
        BoxCollider& a = make("a", 0);
        make("b", 50);
        w.Frame();
        ASSERT_EQ(w.world.system<Physics2D>().overlappingPairCount(), 1u);
        if (out == Out::Disable) a.SetEnabled(false);
        if (out == Out::Deactivate) a.gameObject().SetActive(false);
        if (out == Out::Destroy) w.world.Destroy(a.gameObject());
        w.Frame();
        EXPECT_EQ(w.world.system<Physics2D>().overlappingPairCount(), 0u);
        if (out != Out::Destroy) {
            a.transform().SetLocalPosition({-500, 0});
            a.SetEnabled(true);
            a.gameObject().SetActive(true);
            w.Frames(2);
        }
        EXPECT_TRUE(exits.empty()) << static_cast<int>(out);
    }
}

TEST_F(PhysicsTest, BoxesOnOneObjectNeverPair) {
    BoxCollider& first = Box("Tile", {0, 0}, {100, 100});
    first.gameObject().AddComponent<BoxCollider>(Vec2{50, 50});
    tw.Frame();
    EXPECT_EQ(physics().overlappingPairCount(), 0u);
}

TEST_F(PhysicsTest, PairsFollowEveryWayABoxCanMoveOrChange) {
    // A hangs under grandparent G and parent P (a 100 x 100 rectangle at the
    // origin), anchored to P's right edge; B stands still at x 250..350. Each
    // case makes one change, after a frame that saw the pair as it started,
    // and the next stage must see the pair as it is after the change.
    struct Scene {
        testing::TestWorld w;
        std::vector<std::string> log;
        GameObject* g = nullptr;
        GameObject* p = nullptr;
        BoxCollider* a = nullptr;
        BoxCollider* b = nullptr;
    };
    struct Case {
        const char* name;
        bool overlapBefore;
        void (*change)(Scene&);
        bool overlapAfter;
    };
    const Case cases[] = {
        {"parent moved", false,
         [](Scene& s) {
             s.p->transform().SetLocalPosition({250, 0});
         },
         true},
        {"grandparent moved", true,
         [](Scene& s) {
             s.g->transform().Translate({-400, 0, 0});
         },
         false},
        {"parent scaled", false, [](Scene& s) { s.p->transform().SetLocalScale(6); }, true},
        {"parent resized, the box on its edge", false,
         [](Scene& s) {
             s.p->transform().SetSize({600, 100});
         },
         true},
        {"own position", true,
         [](Scene& s) {
             s.a->transform().SetAnchoredPosition({-400, 0});
         },
         false},
        {"box resized", false,
         [](Scene& s) {
             s.a->SetSize({700, 100});
         },
         true},
        {"box offset", true,
         [](Scene& s) {
             s.a->SetOffset({-300, 0});
         },
         false},
        {"other box moved away", true,
         [](Scene& s) {
             s.b->transform().SetLocalPosition({900, 0});
         },
         false},
        {"moved under another parent", false,
         [](Scene& s) {
             GameObject& q = s.w.world.CreateObject("Q");
             q.transform().SetLocalPosition({300, 0});
             s.a->gameObject().SetParent(&q);
         },
         true},
        {"hidden, moved, shown again", false,
         [](Scene& s) {
             s.a->gameObject().SetActive(false);
             s.w.Frame();
             s.p->transform().SetLocalPosition({250, 0});
             s.a->gameObject().SetActive(true);
         },
         true},
        {"disabled, resized, enabled again", false,
         [](Scene& s) {
             s.a->SetEnabled(false);
             s.w.Frame();
             s.a->SetSize({700, 100});
             s.a->SetEnabled(true);
         },
         true},
        {"destroyed, a new box in its place", false,
         [](Scene& s) {
             s.w.world.Destroy(s.a->gameObject());
             s.w.Frame();
             GameObject& n = s.w.world.CreateObject("N", s.p);
             n.AddComponent<BoxCollider>(Vec2{100, 100});
             n.transform().SetLocalPosition({250, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        Scene s;
        s.g = &s.w.world.CreateObject("G");
        s.p = &s.w.world.CreateObject("P", s.g);
        s.p->transform().MakeRect({100, 100});
        GameObject& a = s.w.world.CreateObject("A", s.p);
        a.SetTag("A");
        a.transform().SetAnchor({1, 0.5f});
        a.transform().SetAnchoredPosition({c.overlapBefore ? 200.f : -50.f, 0});
        a.AddComponent<Mover>(&s.log, Vec3{});
        s.a = &a.AddComponent<BoxCollider>(Vec2{100, 100});
        GameObject& b = s.w.world.CreateObject("B");
        b.SetTag("B");
        b.transform().SetLocalPosition({300, 0});
        s.b = &b.AddComponent<BoxCollider>(Vec2{100, 100});
        Physics2D& physics = s.w.world.system<Physics2D>();
        s.w.Frames(2);
        ASSERT_EQ(physics.overlappingPairCount(), c.overlapBefore ? 1u : 0u) << c.name;
        c.change(s);
        s.w.Frame();
        EXPECT_EQ(physics.overlappingPairCount(), c.overlapAfter ? 1u : 0u) << c.name;
        // A pair that came apart by moving, not by dropping out, tells A.
        const bool exited = c.overlapBefore && !c.overlapAfter;
        EXPECT_EQ(s.log.size(), exited ? 1u : 0u) << c.name;
        if (exited && !s.log.empty()) {
            EXPECT_EQ(s.log[0].rfind("A left B", 0), 0u) << c.name;
        }
    }
}

}  // namespace
}  // namespace keyrain::platform
