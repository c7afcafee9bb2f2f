/*
 * Exercises the particle emitter's playback controls, its capacity, its simulation space, the
 * sheet row it draws and its removal from the system that advances it. The playback tests build an
 * emitter in a small world, step time with Frame, Frames or Run, and compare the live particle
 * count with what rate, lifetime and burst predict. Time moves only through those calls, so a
 * check placed straight after Play, Clear or Emit sees that call's immediate effect. The sheet
 * test draws a picture as well and reads a pixel back.
 */
#include "platform/render/particles.h"

#include <gtest/gtest.h>

#include "support/render_world.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

// A steady stream: 100 particles a second living 0.5 s, plus a burst of 10 at the start.
ParticleEmitter& Stream(World& world) {
    // The stream settles at about 100 * 0.5 = 50 live particles, 60 with the burst, so a capacity
    // of 128 never shapes the counts.
    auto& emitter = world.CreateObject("fx").AddComponent<ParticleEmitter>(128);
    ParticleSettings& s = emitter.settings();
    s.rateOverTime = 100;
    s.startLifetime = {0.5f, 0.5f};
    s.AddBurst(0, 10);
    return emitter;
}

TEST(Particles, PlayRestartsFromTheBeginning) {
    testing::TestWorld tw;
    ParticleEmitter& fx = Stream(tw.world);
    EXPECT_FALSE(fx.isPlaying());
    tw.Frames(10);
    EXPECT_EQ(fx.particleCount(), 0) << "nothing before Play";
    fx.Play();
    tw.Frame();
    EXPECT_GE(fx.particleCount(), 10);  // the burst at 0 and the first of the stream
    tw.Run(0.3);
    // Nothing has reached 0.5 s yet, so this is about 30 from the stream plus 10 from the burst,
    // well above the 11 or so that one frame after a restart gives.
    const int running = fx.particleCount();
    fx.Play();
    // Play drops the old particles at once; the new burst only arrives with the next frame.
    EXPECT_EQ(fx.particleCount(), 0);
    tw.Frame();
    EXPECT_LT(fx.particleCount(), running) << "the cycle starts over, burst included";
    EXPECT_GE(fx.particleCount(), 10);
}

TEST(Particles, StopLetsLiveParticlesFinish) {
    testing::TestWorld tw;
    ParticleEmitter& fx = Stream(tw.world);
    fx.Play();
    tw.Run(0.3);
    fx.Stop();
    EXPECT_FALSE(fx.isPlaying());
    int last = fx.particleCount();
    // With no live particles here, the loop below would pass without testing anything.
    ASSERT_GT(last, 0);
    for (int i = 0; i < 40; ++i) {  // 0.66 s: longer than a lifetime
        tw.Frame();
        EXPECT_LE(fx.particleCount(), last) << "no new particles after Stop";
        last = fx.particleCount();
    }
    EXPECT_EQ(fx.particleCount(), 0);
}

TEST(Particles, ClearEmptiesButKeepsPlaying) {
    testing::TestWorld tw;
    ParticleEmitter& fx = Stream(tw.world);
    fx.Play();
    tw.Run(0.2);
    fx.Clear();
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_TRUE(fx.isPlaying());
    tw.Run(0.1);
    EXPECT_GT(fx.particleCount(), 0);
}

TEST(Particles, EmissionOffStopsNewParticlesUntilPlay) {
    testing::TestWorld tw;
    ParticleEmitter& fx = Stream(tw.world);
    fx.Play();
    fx.SetEmission(false);
    tw.Run(1.0);
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_TRUE(fx.isPlaying()) << "a looping effect plays on, silently";
    // Play also switches emission back on; no SetEmission(true) is needed.
    fx.Play();
    tw.Frame();
    EXPECT_GT(fx.particleCount(), 0);
}

// Built without Stream because its burst would return on Play and upset the count of 10 that the
// waking cases share. The trace number is the position in Wake, 0 for EmissionOn to 3 for Emit.
TEST(Particles, AFadedLoopLeavesTheFrameAndEmitsAgainWhenWoken) {
    enum class Wake { EmissionOn, Play, PauseResumeEmissionOn, Emit };
    for (Wake wake : {Wake::EmissionOn, Wake::Play, Wake::PauseResumeEmissionOn, Wake::Emit}) {
        SCOPED_TRACE(static_cast<int>(wake));
        testing::TestWorld tw;
        auto& fx = tw.world.CreateObject("fx").AddComponent<ParticleEmitter>(128);
        fx.settings().rateOverTime = 100;
        fx.settings().startLifetime = {0.5f, 0.5f};
        const Particles& system = *tw.world.findSystem<Particles>();
        fx.Play();
        tw.Run(0.3);
        fx.SetEmission(false);
        // Now at 0.6 s: particles born after 0.1 s are still alive. The youngest, born by 0.3 s,
        // are gone by about 0.8 s, before the next check at 0.9 s.
        tw.Run(0.3);
        EXPECT_GT(fx.particleCount(), 0) << "the live ones fade out first";
        EXPECT_EQ(system.busyCount(), 1u);
        tw.Run(0.3);
        EXPECT_EQ(fx.particleCount(), 0);
        EXPECT_EQ(system.busyCount(), 0u) << "nothing to do: not advanced each frame";
        EXPECT_TRUE(fx.isPlaying()) << "a looping effect plays on, silently";
        switch (wake) {
            case Wake::EmissionOn:
                fx.SetEmission(true);
                break;
            case Wake::Play:
                fx.Play();
                break;
            case Wake::PauseResumeEmissionOn:
                // Pausing an emitter that has already gone idle must not put it back among the
                // busy ones, nor stop it from waking later.
                fx.Pause();
                tw.Run(0.2);
                EXPECT_EQ(system.busyCount(), 0u);
                fx.Resume();
                fx.SetEmission(true);
                break;
            case Wake::Emit:
                fx.Emit(3);
                break;
        }
        // Checked before any frame runs: the waking call itself must make the emitter busy again.
        EXPECT_EQ(system.busyCount(), 1u);
        tw.Run(0.1);
        if (wake == Wake::Emit) {
            EXPECT_EQ(fx.particleCount(), 3) << "emission stays off";
        } else {
            // 100 a second for 0.1 s gives 10, give or take one for frame rounding. Catching up on
            // the silent time would give far more.
            EXPECT_NEAR(fx.particleCount(), 10, 1) << "the rate as before it faded";
        }
        EXPECT_TRUE(fx.isPlaying());
    }
}

TEST(Particles, PauseFreezesAndANonLoopingEffectEnds) {
    testing::TestWorld tw;
    ParticleEmitter& fx = Stream(tw.world);
    fx.settings().looping = false;
    fx.settings().duration = 0.25f;
    fx.Play();
    tw.Run(0.1);
    fx.Pause();
    const int frozen = fx.particleCount();
    // Reading particle 0 needs a live one, which the burst guarantees.
    const float age = fx.particle(0).age;
    tw.Run(1.0);
    EXPECT_EQ(fx.particleCount(), frozen);
    EXPECT_EQ(fx.particle(0).age, age);
    EXPECT_FALSE(fx.isPlaying());
    fx.Resume();
    EXPECT_TRUE(fx.isPlaying());
    // 0.1 s of the cycle ran before the pause, so 0.15 + 0.5 = 0.65 s remain, and 0.8 s covers it.
    tw.Run(0.8);  // the cycle ends at 0.25 s and the last particle dies 0.5 s later
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isPlaying());
}

TEST(Particles, CapacityCapsLiveParticles) {
    testing::TestWorld tw;
    auto& fx = tw.world.CreateObject("fx").AddComponent<ParticleEmitter>(16);
    fx.settings().rateOverTime = 1000;
    fx.Play();
    // 1000 a second for 0.2 s asks for about 200 particles, far beyond the 16 slots.
    tw.Run(0.2);
    EXPECT_EQ(fx.particleCount(), 16);
}

TEST(Particles, WorldSpaceParticlesStayBehindAMovingEmitter) {
    testing::TestWorld tw;
    for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
        auto& fx = tw.world.CreateObject("fx").AddComponent<ParticleEmitter>();
        fx.settings().space = space;
        // With no speed of their own, particles can only shift through the emitter's move.
        fx.settings().startSpeed = {0, 0};
        fx.Emit(1);
        fx.transform().SetPosition({100, 0});
        tw.Frame();
        // A local particle's position is relative to the emitter, so the emitter's is added; a
        // world one is already absolute and stays at the origin where it was emitted.
        const Vec2 drawnAt = space == SimulationSpace::Local
                                 ? fx.transform().position().xy() + fx.particle(0).position
                                 : fx.particle(0).position;
        EXPECT_EQ(drawnAt.x, space == SimulationSpace::Local ? 100 : 0);
    }
}

TEST(Particles, SheetRowPicksTheRowDrawn) {
    testing::RenderWorld rw;
    // A sheet of 1 column and 3 rows: red, green, blue.
    PixelImage s = PixelImage::Filled(8, 24, {0, 0, 0, 0});
    const Rgba8 rows[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int r = 0; r < 3; ++r)
        s.Fill(0, r * 8, 8, 8, rows[r]);
    const Sprite* sheet = rw.assets.sprites.Register("sheet", s);

    auto& fx = rw.world().CreateObject("fx").AddComponent<ParticleEmitter>();
    fx.SetSprite(sheet);
    fx.settings().sheetRows = 3;
    fx.settings().startSpeed = {0, 0};
    fx.settings().startSize = {40, 40};
    for (int row : {1, 2}) {
        // Particles of the previous row would otherwise still be live and fail the row check.
        fx.Clear();
        fx.SetSheetRow(row);
        fx.Emit(3);
        for (int i = 0; i < fx.particleCount(); ++i)
            EXPECT_EQ(fx.particle(i).row, row);
        const Rgba8 centre = rw.Draw().At(100, 100);
        EXPECT_EQ(centre, Rgba8::From(Color::Hex(row == 1 ? 0x00FF00 : 0x0000FF))) << row;
    }
    fx.SetSheetRow(-1);  // random rows stay on the sheet
    fx.Emit(50);
    for (int i = 0; i < fx.particleCount(); ++i) {
        EXPECT_GE(fx.particle(i).row, 0);
        EXPECT_LT(fx.particle(i).row, 3);
    }
}

TEST(Particles, DestroyedEmittersLeaveTheSystem) {
    testing::TestWorld tw;
    ParticleEmitter& fx = Stream(tw.world);
    fx.Play();
    tw.Frame();
    // Destroyed while playing with live particles, when the system still has it to advance. The fx
    // reference must not be used after this.
    tw.world.Destroy(fx.gameObject());
    tw.Frames(3);  // ASan: the system must not touch the freed emitter
    EXPECT_EQ(tw.world.objectCount(), 0u);
}

}  // namespace
}  // namespace keyrain::platform
