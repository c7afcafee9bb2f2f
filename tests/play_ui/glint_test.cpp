// The glint on a button that invites a press: one sweep across it, then its own pause, again
// and again, on the simulated clock; switched off, or under reduced motion, it stays hidden.
#include <gtest/gtest.h>

#include <vector>

#include "data/player_options.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "platform/store/settings_store.h"
#include "play_ui/partice_control.h"
#include "support/test_world.h"

namespace keyrain {
namespace {

// A button with its glint, wired by hand. Members initialise in declaration order, so the static
// state is reset before the world and its objects exist; moving that member down would let an
// earlier test's switch leak in.
struct GlintWorld {
    // Whatever switch or option an earlier world left.
    bool reset = (platform::ResetStaticState(), true);
    testing::TestWorld tw;
    platform::GameObject& button = tw.world.CreateObject("Button");
    platform::GameObject& glass = tw.world.CreateObject("Glint", &button);
    GlassButton* glint = nullptr;

    GlintWorld() {
        tw.world.system<platform::Tweens>();
        glass.transform().SetLocalX(-40);
        glint = &button.AddComponent<GlassButton>();
        // Set before any frame runs, so the component has its glass by the time it starts.
        glint->Glass = &glass.transform();
    }
    float x() const { return glass.transform().localPosition().x; }
    // The simulated times a sweep began, over `seconds`.
    std::vector<double> SweepStarts(double seconds) {
        // Records each change from hidden to shown, sampled after every frame, so a time is exact
        // to one frame. A sweep already under way at the call counts as a start on the first
        // frame.
        std::vector<double> starts;
        bool was = false;
        const double end = tw.world.time() + seconds;
        while (tw.world.time() < end) {
            tw.Frame();
            const bool shown = glass.activeSelf();
            if (shown && !was) starts.push_back(tw.world.time());
            was = shown;
        }
        return starts;
    }
};

TEST(Glint, SweepsAcrossInHalfASecondThenWaitsItsOwnPause) {
    GlintWorld w;
    w.tw.Frame();  // started: the first sweep runs at once
    ASSERT_TRUE(w.glass.activeSelf());
    // Read once and used for all later intervals, so the test also requires the pause to stay the
    // same from sweep to sweep.
    const float pause = w.glint->timeRandom;
    EXPECT_GE(pause, 1.f);
    EXPECT_LE(pause, 3.f);
    w.tw.Run(0.25);
    EXPECT_NEAR(w.x(), 0, 3) << "half way across";
    // 0.55 s in total: past the half-second sweep, yet well inside a pause of at least 1 s.
    w.tw.Run(0.3);
    EXPECT_FLOAT_EQ(w.x(), -40) << "back at its start";
    EXPECT_FALSE(w.glass.activeSelf()) << "hidden during the pause";
    // Four full periods. With a pause of 1 s that is 6 s, enough for the three starts that give at
    // least two intervals to compare.
    const std::vector<double> starts = w.SweepStarts(4 * (0.5 + pause));
    ASSERT_GE(starts.size(), 3u);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 0.5 + pause, 1.5 / 60) << "sweep " << i;
}

TEST(Glint, SwitchedOffOrUnderReducedMotionItStaysHiddenAndSweepsAgainOnceOn) {
    platform::MemorySettingsStore reduced;
    ASSERT_TRUE(reduced.SetInt(PlayerOptions::KEY_REDUCED_MOTION, 1));
    // Left empty, so loading it puts the option back to its default, full motion.
    const platform::MemorySettingsStore full;
    struct Case {
        const char* what;
        void (*off)(const platform::SettingsStore& reduced);
        void (*on)(const platform::SettingsStore& full);
    };
    const Case cases[] = {
        {"the switch", [](const platform::SettingsStore&) { GlassButton::isSweeping = false; },
         [](const platform::SettingsStore&) { GlassButton::isSweeping = true; }},
        {"reduced motion", [](const platform::SettingsStore& s) { PlayerOptions::Load(s); },
         [](const platform::SettingsStore& s) { PlayerOptions::Load(s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built before the switch is thrown, since its constructor resets static state and would
        // undo it.
        GlintWorld w;
        c.off(reduced);
        // Already off on the first frame, so not even the immediate first sweep may show.
        w.tw.Frame();
        // The longest period is 0.5 + 3 = 3.5 s, so 8 s would catch at least two sweeps.
        EXPECT_TRUE(w.SweepStarts(8).empty());
        EXPECT_FALSE(w.glass.activeSelf());
        c.on(full);
        // 4 s covers that longest period, whatever pause was drawn.
        EXPECT_FALSE(w.SweepStarts(4).empty());
    }
}

}  // namespace
}  // namespace keyrain
