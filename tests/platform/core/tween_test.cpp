/*
 * Checks easing curves and the tweens that use them, from their start values to their exact ends.
 * A tween reads and writes one property through a channel and is advanced in the tweens stage of a
 * frame, after Update. Its handle configures, completes or kills it, and goes dead once the tween
 * ends. Frames last 1/60 s, so a duration times 60 gives the frame count used in the tests. End
 * values are mostly compared exactly, and values on the way with a tolerance.
 */
#include "platform/core/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/behaviour.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

// A component with properties the engine does not know, bound through channels.
struct Fader : Component {
    float volume = 1;
    Color tint = Color::White();
    // Getter and setter form one pair for Channel::Bind, while volume is reached as a bare field;
    // the two ways of binding are tested side by side.
    Color color() const { return tint; }
    void SetColor(Color c) { tint = c; }
};

// Runs a hook during Update, before the tweens stage of the same frame.
struct Hook : Behaviour {
    InplaceFunction<void()> onUpdate;
    void Update(float) override {
        // Calling an empty InplaceFunction stops the program, so a hook that is unset or has
        // cleared itself has to be skipped.
        if (onUpdate) onUpdate();
    }
};

struct TweenTest : ::testing::Test {
    // Declared first because the two references below point into this world and are bound while
    // the fixture is built.
    testing::TestWorld tw;
    Tweens& tweens = tw.world.system<Tweens>();
    GameObject& obj = tw.world.CreateObject("obj");

    float y() const { return obj.transform().localPosition().y; }
};

TEST(EaseTest, KnownValuesAndClampedProgress) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Mostly values that can be worked out by hand: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125,
    // and InExpo at 0.5 is 2 to the power -5 = 0.03125. Unset gives the same 0.75 as OutQuad.
    // InBack goes below 0 and OutBack above 1, so results are not clamped; progress is, as the
    // last two rows show with 1.5 and -0.5.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::Unset, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InSine, 0.5f, 0.2928932f},    {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},       {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::OutQuad, 1.5f, 1.f},          {Ease::InQuad, -0.5f, 0.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(EaseTest, CurvesInterpolateThroughTheirKeysAndClamp) {
    const AnimationCurve linear({{0, 0}, {0.5f, 1}, {1, 0}}, AnimationCurve::Interpolation::Linear);
    const AnimationCurve smooth({{0, 0}, {0.5f, 1}, {1, 0}});
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.5f);
    // The slope at the first key is that of its segment, 1 / 0.5 = 2, and at the middle key 2 and
    // -2 average to 0. Halfway along a segment 0.5 long this gives 0.5 + 0.5 * (2 - 0) / 8 =
    // 0.625.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.625f);  // Hermite with slopes 2 and 0
    for (const AnimationCurve* c : {&linear, &smooth}) {
        EXPECT_EQ(c->Evaluate(0.5f), 1.f);
        EXPECT_EQ(c->Evaluate(-1.f), 0.f);
        EXPECT_EQ(c->Evaluate(2.f), 0.f);
    }
    // With two keys both slopes equal that of the line between them, so the smooth curve is a
    // straight line.
    EXPECT_FLOAT_EQ(AnimationCurve({{0, 0}, {1, 1}}).Evaluate(0.3f), 0.3f);
}

TEST_F(TweenTest, WritesTheExactEndValueThenCallsBackOnceWhateverTheEase) {
    // 0.3 s is not a whole number of frames, and several eases overshoot.
    const float end = 480.37f;
    // Walks the enum by number, so an ease is covered as long as its value lies between Unset and
    // InOutBounce. One added after InOutBounce would need this bound moved.
    for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        obj.transform().SetLocalPosition({0, 0, 0});
        int calls = 0;
        float atCall = 0, highest = 0;
        tweens.LocalMoveY(obj, end, 0.3f).SetEase(static_cast<Ease>(e)).OnComplete([&] {
            ++calls;
            // Read inside the callback to show that the end value is already in place when the
            // callback runs.
            atCall = y();
        });
        // 30 frames are 0.5 s, beyond the 18 frames the tween needs, so a second callback or a
        // late write would show.
        for (int f = 0; f < 30; ++f) {
            tw.Frame();
            highest = std::max(highest, y());
        }
        EXPECT_EQ(calls, 1) << e;
        // Compared without tolerance: computing start plus distance times an eased 1 could miss
        // 480.37 by a rounding error, so the end value has to be written as it was given.
        EXPECT_EQ(atCall, end) << e;
        EXPECT_EQ(y(), end) << e;
        if (static_cast<Ease>(e) == Ease::OutBack) {
            EXPECT_GT(highest, end * 1.05f) << "the table covers overshooting eases";
        }
    }
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, EveryTransformFormEndsExactly) {
    GameObject& panel = tw.world.CreateObject("panel");
    panel.transform().MakeRect({720, 1280});
    GameObject& box = tw.world.CreateObject("box", &panel);
    box.transform().MakeRect({100, 50});
    Transform& t = box.transform();
    tweens.LocalMove(box, {10, 20, 3}, 0.2f);
    tweens.Scale(box, {2, 3, 4}, 0.2f);
    tweens.Size(box, {300, 70}, 0.2f);
    // 0.2 s is 12 frames, so the three tweens end in the last of these. They run on one object at
    // the same time and must leave each other's property alone.
    tw.Frames(12);
    EXPECT_EQ(t.localPosition(), Vec3(10, 20, 3));
    EXPECT_EQ(t.localScale(), Vec3(2, 3, 4));
    EXPECT_EQ(t.size(), Vec2(300, 70));

    tweens.AnchorPos(box, {-5, 7}, 0.2f);
    tweens.Scale(box, 0.5f, 0.2f);
    tw.Frames(12);
    EXPECT_EQ(t.anchoredPosition(), Vec2(-5, 7));
    EXPECT_EQ(t.localScale(), Vec3(0.5f, 0.5f, 0.5f));

    tweens.AnchorPosX(box, 40, 0.2f);
    // The delay and the duration add up to the same 0.2 s as the tween on x. X and y share one
    // stored position, so each tween has to write its own half and keep the other's.
    tweens.AnchorPosY(box, -60, 0.1f).SetDelay(0.1f);
    tw.Frames(12);
    EXPECT_EQ(t.anchoredPosition(), Vec2(40, -60));

    panel.transform().SetLocalPosition({100, 0, 0});
    panel.transform().SetLocalScale(2);
    // Move works in world space. With the parent at x 100 and scale 2, the local target is ((300 -
    // 100) / 2, 400 / 2) = (100, 200). The way through the parent may round, hence the comparison
    // with float tolerance.
    tweens.Move(box, {300, 400, 0}, 0.2f);
    tw.Frames(12);
    EXPECT_FLOAT_EQ(t.position().x, 300);
    EXPECT_FLOAT_EQ(t.position().y, 400);
}

TEST_F(TweenTest, GenericChannelsReachPropertiesTheEngineDoesNotKnow) {
    auto& fader = obj.AddComponent<Fader>();
    const Color to{0.2f, 0.4f, 0.6f, 0};
    tweens.To(obj, Channel::Bind<&Fader::color, &Fader::SetColor>(fader), to, 0.5f)
        .SetEase(Ease::Linear);
    tweens.To(obj, Channel::Field<&Fader::volume>(fader), 0.f, 0.5f).SetEase(Ease::Linear);
    // Half of the 30 frames under a linear ease: red goes from 1 to 0.2 and stands at 0.6, while
    // alpha and volume go from 1 to 0 and stand at 0.5.
    tw.Frames(15);
    EXPECT_NEAR(fader.tint.r, 0.6f, 1e-5f);
    EXPECT_NEAR(fader.tint.a, 0.5f, 1e-5f);
    EXPECT_NEAR(fader.volume, 0.5f, 1e-5f);
    tw.Frames(15);
    EXPECT_EQ(fader.tint, to);
    EXPECT_EQ(fader.volume, 0.f);
}

TEST_F(TweenTest, FromIsWrittenAtOnceAndADelayedStartIsReadWhenTheDelayEnds) {
    // 30 frames of delay, then 30 of movement from 40 to 100. After 29 + 16 = 45 frames the
    // movement is half done, at 40 + 60 / 2 = 70.
    tweens.LocalMoveY(obj, 100, 0.5f).From(40.f).SetDelay(0.5f).SetEase(Ease::Linear);
    EXPECT_EQ(y(), 40) << "From applies when the tween is created";
    tw.Frames(29);
    EXPECT_EQ(y(), 40) << "nothing moves during the delay";
    obj.transform().SetLocalY(-999);  // From stays the start, whatever happens meanwhile
    tw.Frames(16);
    EXPECT_NEAR(y(), 70, 1e-3f);
    tw.Frames(15);
    EXPECT_EQ(y(), 100);

    GameObject& other = tw.world.CreateObject("other");
    // Has no From, so its start is read when the delay ends. It then goes from 50 to 100 and is
    // halfway, at 75, after 10 + 35 = 45 frames; had the start been read at creation, the value
    // would be 50.
    tweens.LocalMoveX(other, 100, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    tw.Frames(10);
    other.transform().SetLocalX(50);  // moved during the delay: that is the start
    tw.Frames(35);
    EXPECT_NEAR(other.transform().localPosition().x, 75, 1e-3f);
}

TEST_F(TweenTest, RelativeEndsAtStartPlusOffset) {
    obj.transform().SetLocalPosition({5, 0, 0});
    tweens.LocalMoveX(obj, 10, 0.2f).SetRelative();
    // The offset is added to the start given by From and not to the object's current scale: 2 + 1
    // = 3.
    tweens.Scale(obj, 1.f, 0.2f).From(2.f).SetRelative();
    tw.Frames(12);
    EXPECT_EQ(obj.transform().localPosition().x, 15);
    EXPECT_EQ(obj.transform().localScale(), Vec3(3, 3, 3));
}

TEST_F(TweenTest, StartsInTheFrameItWasCreatedUnlessCreatedDuringTheTweensStage) {
    // Created in Update: the same frame's tweens stage already advances it.
    auto& hook = obj.AddComponent<Hook>();
    hook.onUpdate = [&] {
        tweens.LocalMoveY(obj, 60, 1.f).SetEase(Ease::Linear);
        // Clears itself so that later frames do not start the same tween again.
        hook.onUpdate = nullptr;
    };
    tw.Frame();
    // 60 units over 60 frames is 1 per frame, so a value of 1 means that the tween already had one
    // step in the frame of its creation.
    EXPECT_NEAR(y(), 1, 1e-4f);

    // Duration 0 completes on the next tweens stage; Complete() sets it now.
    int done = 0;
    Tween zero = tweens.LocalMoveX(obj, 7, 0).OnComplete([&] { ++done; });
    EXPECT_EQ(obj.transform().localPosition().x, 0);
    tw.Frame();
    EXPECT_EQ(obj.transform().localPosition().x, 7);
    EXPECT_FALSE(zero.IsActive());
    // Complete writes the end value and runs the callback before it returns, so the second count
    // comes without another frame.
    tweens.Scale(obj, 3.f, 1.f).OnComplete([&] { ++done; }).Complete();
    EXPECT_EQ(obj.transform().localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, AChainFromCompletionCallbacksStaysExactAndLosesNoTime) {
    // Three 0.11 s steps: 0.33 s in all, so the chain ends at frame 20 (19.8
    // rounded up); dropping each step's leftover would end it at frame 21.
    std::vector<std::uint64_t> ends;
    const float targets[] = {100, -50, 33.3f};
    // A completion callback that carries its position in the chain and starts the next step with a
    // copy of itself. It holds plain pointers, so the fixture, the list and the targets have to
    // outlive the chain.
    struct Step {
        TweenTest* test;
        std::vector<std::uint64_t>* ends;
        const float* targets;
        int i;
        void operator()() const {
            ends->push_back(test->tw.world.frameCount());
            // The new tween starts from the value the last one wrote, so the end has to be exact
            // at the moment of the callback, before the next step moves it.
            EXPECT_EQ(test->y(), targets[i]);
            if (i < 2)
                test->tweens.LocalMoveY(test->obj, targets[i + 1], 0.11f)
                    .OnComplete(Step{test, ends, targets, i + 1});
        }
    };
    tweens.LocalMoveY(obj, targets[0], 0.11f).OnComplete(Step{this, &ends, targets, 0});
    tw.Frames(40);
    // One step is 0.11 * 60 = 6.6 frames, so the ends fall at 6.6, 13.2 and 19.8, each rounded up
    // to the next whole frame.
    EXPECT_EQ(ends, (std::vector<std::uint64_t>{7, 14, 20}));
    EXPECT_EQ(y(), 33.3f);
}

TEST_F(TweenTest, KillingWithAndWithoutCompletion) {
    struct Case {
        const char* what;
        bool complete;
        bool byHandle;
        int calls;
        float y;
    };
    // A y of -1 stands for staying wherever the kill found the object. With completion it has to
    // jump to the target, 200, and call back once.
    for (Case c : {Case{"target, no complete", false, false, 0, -1},
                   Case{"target, complete", true, false, 1, 200},
                   Case{"handle, no complete", false, true, 0, -1},
                   Case{"handle, complete", true, true, 1, 200}}) {
        testing::TestWorld w;
        Tweens& tws = w.world.system<Tweens>();
        GameObject& a = w.world.CreateObject("a");
        GameObject& b = w.world.CreateObject("b");
        int calls = 0;
        Tween t = tws.LocalMoveY(a, 200, 1).SetDelay(0.1f).OnComplete([&] { ++calls; });
        tws.LocalMoveX(a, 5, 1);
        tws.LocalMoveY(b, 300, 1);
        // Half a second: the tween on y is past its delay of 0.1 s and still under way, so a kill
        // without completion leaves a value between start and end.
        w.Frames(30);
        const float before = a.transform().localPosition().y;
        if (c.byHandle) {
            t.Kill(c.complete);
            // The handle ends its own tween and no other, so the one on x keeps this object busy.
            // Killing by object, below, ends both and returns 2.
            EXPECT_TRUE(tws.IsTweening(a)) << c.what;
        } else {
            EXPECT_EQ(tws.Kill(a, c.complete), 2) << c.what;
            EXPECT_FALSE(tws.IsTweening(a)) << c.what;
        }
        EXPECT_FALSE(t.IsActive()) << c.what;
        EXPECT_TRUE(tws.IsTweening(b)) << c.what;
        // Runs past the time at which the killed tween would have ended, so one that was merely
        // paused, or called back late, would be caught.
        w.Frames(90);
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(a.transform().localPosition().y, c.y < 0 ? before : c.y) << c.what;
        t.Kill(true);  // a dead handle does nothing
        EXPECT_EQ(calls, c.calls) << c.what;
    }
}

TEST_F(TweenTest, KillWithCompleteKeepsTweensItsCallbacksStart) {
    // The callback starts a tween on the very object being killed. Kill must deal with the tweens
    // it found and leave the new one alone, hence the result of 1; otherwise the chain would be
    // cut or completed in turn.
    tweens.LocalMoveY(obj, 10, 1).OnComplete([&] { tweens.LocalMoveY(obj, 20, 0.1f); });
    EXPECT_EQ(tweens.Kill(obj, true), 1);
    EXPECT_EQ(y(), 10);
    EXPECT_TRUE(tweens.IsTweening(obj));
    tw.Frames(6);
    EXPECT_EQ(y(), 20);
}

TEST_F(TweenTest, DestroyedTargetsEndTheirTweensWithoutCallbacks) {
    // Destroyed before the frame, during Update, and as the child of a destroyed parent.
    GameObject& parent = tw.world.CreateObject("parent");
    GameObject& child = tw.world.CreateObject("child", &parent);
    GameObject& early = tw.world.CreateObject("early");
    auto& fader = child.AddComponent<Fader>();
    int calls = 0;
    auto count = [&] { ++calls; };
    tweens.LocalMoveY(obj, 100, 0.5f).OnComplete(count);
    // The channel points into the component, which goes when the parent takes the child down. The
    // tween must be dropped before anything is written through it.
    tweens.To(child, Channel::Field<&Fader::volume>(fader), 0.f, 0.1f).OnComplete(count);
    int lastCount = -1;
    // Reports 0 at once, and that replaces the -1. The object goes in frame 3 of the 6 the counter
    // needs, so the last report lies between the two ends.
    tweens.Counter(child, 0, 10, 0.1f, [&](int v) { lastCount = v; });
    // Would complete in the first tweens stage, but the object is destroyed before that, so even a
    // tween that is due immediately gets no callback.
    tweens.Scale(early, 2.f, 0).OnComplete(count);
    tw.world.Destroy(early);
    auto& hook = obj.AddComponent<Hook>();
    hook.onUpdate = [&] {
        if (tw.world.frameCount() == 3) {
            tw.world.Destroy(obj);
            tw.world.Destroy(parent);
        }
    };
    tw.Frames(60);  // ASan: nothing reads the freed objects
    EXPECT_EQ(calls, 0);
    EXPECT_GT(lastCount, 0);
    EXPECT_LT(lastCount, 10) << "a destroyed counter never reports its end";
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, ACallbackMayDestroyTheTargetOfAnotherTween) {
    GameObject& other = tw.world.CreateObject("other");
    int otherCalls = 0;
    // Both tweens end in the same stage, and this one was started first, so its callback runs
    // before the other is handled. The other object is freed only at the end of the frame, yet its
    // tween must already count as dead.
    tweens.LocalMoveY(obj, 10, 0.1f).OnComplete([&] { tw.world.Destroy(other); });
    tweens.LocalMoveY(other, 10, 0.1f).OnComplete([&] { ++otherCalls; });
    tw.Frames(10);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, HandlesSurvivePoolGrowthAndNeverReachAReusedSlot) {
    Tween first = tweens.LocalMoveY(obj, 100, 1);
    std::vector<GameObject*> many;
    // Enough new tweens to make the pool grow while an older handle is held. The handle therefore
    // cannot rely on the tween staying at one address, and SetEase below has to reach the right
    // one.
    for (int i = 0; i < 300; ++i) {
        many.push_back(&tw.world.CreateObject("m"));
        tweens.LocalMoveX(*many.back(), 1, 1);
    }
    first.SetEase(Ease::Linear);
    tw.Frames(30);
    EXPECT_NEAR(y(), 50, 1e-3f);
    first.Kill();

    // A copy refers to the same tween, so it goes dead along with the original. If a handle
    // remembered nothing but its slot, killing through this one would complete the fresh tween.
    Tween stale = first;
    Tween fresh = tweens.LocalMoveY(obj, -100, 0.5f);  // takes the slot just freed
    stale.Kill(true);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(stale.IsActive());
    tweens.KillAll();
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, CustomCurveIsCopiedSoTheCallerMayDropIt) {
    {
        // Ends at the closing brace, before the first frame runs, so a tween that kept a pointer
        // to it would read a dead object.
        const AnimationCurve there({{0, 0}, {0.5f, 1}, {1, 1}},
                                   AnimationCurve::Interpolation::Linear);
        tweens.LocalMoveY(obj, 100, 1).SetEase(there);
    }
    // The curve reaches 1 at half time and stays there, so the object arrives after 30 frames
    // although the tween lasts 60. Any built-in ease that ends at 1 gradually would not hold this
    // value through frame 45.
    tw.Frames(30);
    EXPECT_NEAR(y(), 100, 1e-3f);
    tw.Frames(15);
    EXPECT_NEAR(y(), 100, 1e-3f);
    tw.Frames(15);
    EXPECT_EQ(y(), 100);
}

TEST_F(TweenTest, PunchSwingsAroundTheStartAndReturnsExactly) {
    for (float elasticity : {1.f, 0.f}) {
        obj.transform().SetLocalScale(Vec3{1.3f, 0.7f, 1});
        float lowest = 10, highest = 0;
        // The duration of 0.25 s is 15 frames, just what the loop runs, so the last step has to
        // put the start back. With elasticity 1 the scale swings to both sides of 1.3; with 0 it
        // stays at or above it.
        tweens.PunchScale(obj, {0.25f, 0.25f, 0.25f}, 0.25f, 20, elasticity);
        for (int f = 0; f < 15; ++f) {
            tw.Frame();
            lowest = std::min(lowest, obj.transform().localScale().x);
            highest = std::max(highest, obj.transform().localScale().x);
        }
        EXPECT_EQ(obj.transform().localScale(), Vec3(1.3f, 0.7f, 1)) << elasticity;
        EXPECT_GT(highest, 1.4f) << elasticity;
        if (elasticity == 0) {
            EXPECT_GE(lowest, 1.3f) << "no swing back past the start";
        } else {
            EXPECT_LT(lowest, 1.25f) << "swings back past the start";
        }
    }
}

TEST_F(TweenTest, ShakeJumpsWithinItsStrengthAndReturnsExactly) {
    for (bool snapping : {false, true}) {
        // Fractional on purpose: snapped steps are whole numbers, so coming back to 10.25 and -3.5
        // shows that the start itself is restored and not a rounded copy.
        const Vec3 start{10.25f, -3.5f, 2};
        obj.transform().SetLocalPosition(start);
        float farthest = 0;
        bool allWhole = true;
        tweens.ShakePosition(obj, 1.f, 12.f, 10, 90.f, snapping, true);
        for (int f = 0; f < 60; ++f) {
            tw.Frame();
            const Vec3 p = obj.transform().localPosition();
            // The last frame puts the fractional start back, so it is left out of the check for
            // whole values and judged after the loop.
            if (f == 59) break;
            // Measured in the plane because x and y shake together while z stays put. The strength
            // of 12 limits the length of the offset and not each axis by itself.
            farthest = std::max(farthest, std::hypot(p.x - start.x, p.y - start.y));
            allWhole = allWhole && p.x == std::round(p.x) && p.y == std::round(p.y);
            EXPECT_EQ(p.z, start.z);
        }
        EXPECT_EQ(obj.transform().localPosition(), start) << snapping;
        EXPECT_GT(farthest, 3.f) << snapping;
        // Snapping rounds x and y by at most 0.5 each, which can add about 0.71 to the distance;
        // the allowance of 1 covers that.
        EXPECT_LE(farthest, 12.f + (snapping ? 1.f : 0.f)) << snapping;
        EXPECT_EQ(allWhole, snapping);
    }
}

TEST_F(TweenTest, CounterPassesThroughWholeValuesAndEndsExactly) {
    struct Case {
        int from, to;
        Ease ease;
    };
    // The cases count up, count down, overshoot the end and go nowhere. In the last, 3 to 3, the
    // start is the one report ever made, since the end brings no change.
    for (Case c : {Case{0, 10, Ease::Linear}, Case{500, 37, Ease::OutQuad},
                   Case{0, 7, Ease::OutBack}, Case{3, 3, Ease::Linear}}) {
        std::vector<int> seen;
        tweens.Counter(obj, c.from, c.to, 0.4f, [&seen](int v) { seen.push_back(v); })
            .SetEase(c.ease);
        ASSERT_EQ(seen, std::vector<int>{c.from}) << "the start is written at once";
        tw.Frames(30);
        EXPECT_EQ(seen.back(), c.to) << c.from << "->" << c.to;
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_NE(seen[i], seen[i - 1]) << "only changes are reported";
        if (c.ease == Ease::Linear && c.to > c.from) {
            // 10 units over 24 frames is less than half a unit per frame, so no whole value can be
            // skipped: 0 to 10 gives 11 reports. With more units than frames some would be passed
            // over.
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.to - c.from + 1)) << "every step";
        }
    }
}

}  // namespace
}  // namespace keyrain::platform
