#include <gtest/gtest.h>

#include "data/player_options.h"
#include "platform/render/image.h"
#include "platform/render/particles.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/partice_control.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

bool Bursting(const ParticeControl* group) {
    for (const platform::ParticleEmitter* e : group->childrenParticleSytems)
        if (e->isPlaying()) return true;
    return false;
}

// The star bar's first star: with full motion it fades over to lit and bursts; with reduced
// motion it is lit at once and nothing bursts. A Great shows its word, and its sparks only
// with full motion.
TEST(ReducedMotion, TheStarBarLightsAtOnceAndNothingBursts) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        testing::GameFixture g{{testing::ChartText(100, testing::SingleTiles(6))}};
        ASSERT_TRUE(PlayerOptions::SetReducedMotion(*g.scene.data, reduced));
        g.scene.gameplay->SetActive(true);
        EffectOnGame& fx = *g.scene.effects;
        fx.ResetData();
        fx.LineOnUp(1, 0.34f);
        g.tw.Frame();
        EXPECT_EQ(fx.lstImgStarOff[0]->sprite() == fx.sprStarOn, reduced) << "lit at once";
        EXPECT_EQ(Bursting(fx.lstParStar[0]), !reduced);
        g.tw.Run(0.3);
        EXPECT_EQ(fx.lstImgStarOff[0]->sprite(), fx.sprStarOn);
        EXPECT_EQ(fx.lstImgStarOff[0]->alpha(), 1);

        // Past the Perfect distance: a Great.
        fx.ShowStatusTap(static_cast<float>(fx.PosPerfect) + fx.distancePer + 1);
        g.tw.Frame();
        const auto& emitters = fx.Great->childrenParticleSytems;
        ASSERT_EQ(emitters.size(), 2u) << "its sparks and its word";
        int playing = 0;
        for (const platform::ParticleEmitter* e : emitters)
            playing += e->isPlaying() ? 1 : 0;
        EXPECT_EQ(playing, reduced ? 1 : static_cast<int>(emitters.size()));
    }
}

}  // namespace
}  // namespace keyrain
