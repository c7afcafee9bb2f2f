/*
 * Drives a test world frame by frame to check how its systems are made and in what order they run.
 * Probe systems and a probe behaviour append to a shared log, which shows the order of the stages
 * within a frame. Another test clicks a button whose handler adds components in mid-frame, relying
 * on CreateSystems having run before the first frame. The death tests cover the two rules for
 * making systems: none once frames have run, and one to a stage.
 */
#include "platform/app/systems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "platform/input/ui_input.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "support/pointer_driver.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

// Shared by all the probes, so entries appear in the order the calls happened. A test clears it
// before the frames it wants to read.
std::vector<std::string> gFrameLog;

// A system that only notes when its stage ran.
template <FrameStage Stage>
class StageProbe final : public WorldSystem {
public:
    // The world makes a system from its type alone and passes itself in, so a probe needs this
    // constructor even though it ignores the argument.
    explicit StageProbe(World&) {}
    FrameStage stage() const override { return Stage; }
    void OnFrame(World&, float) override {
        gFrameLog.push_back("stage " + std::to_string(int(Stage)));
    }
};

class UpdateProbe : public Behaviour {
    void Update(float) override { gFrameLog.push_back("update"); }
};

TEST(Systems, StagesRunInTheirOrderWhateverOrderTheyWereMadeIn) {
    gFrameLog.clear();
    testing::TestWorld tw;
    // Made backwards on purpose.
    tw.world.system<StageProbe<FrameStage::Particles>>();
    tw.world.system<StageProbe<FrameStage::Tweens>>();
    tw.world.system<StageProbe<FrameStage::Physics>>();
    tw.world.system<StageProbe<FrameStage::Audio>>();
    tw.world.system<StageProbe<FrameStage::UiEvents>>();
    tw.world.system<StageProbe<FrameStage::Input>>();
    tw.world.system<StageProbe<FrameStage::Render>>();
    // The behaviour places Update among the stages: the expected log has it after Physics and
    // before Tweens.
    tw.world.CreateObject("probe").AddComponent<UpdateProbe>();
    tw.Frame();
    auto stage = [](FrameStage s) { return "stage " + std::to_string(int(s)); };
    EXPECT_EQ(gFrameLog, (std::vector<std::string>{
                             stage(FrameStage::Input), stage(FrameStage::UiEvents),
                             stage(FrameStage::Audio), stage(FrameStage::Physics), "update",
                             stage(FrameStage::Tweens), stage(FrameStage::Particles)}))
        << "render waits for World::Render";
    // Emptied so that the next comparison sees only what World::Render runs, which is the Render
    // stage and none of the others.
    gFrameLog.clear();
    tw.world.Render();
    EXPECT_EQ(gFrameLog, std::vector<std::string>{stage(FrameStage::Render)});
}

// A click is delivered inside the frame, while the frame goes through its
// systems. A handler that makes the first box, emitter and sound source of the
// world only finds the systems made at set-up; nothing is added under the
// running frame (under the address sanitizer this was a use after free).
TEST(Systems, AClickHandlerCanMakeTheFirstComponentsOfTheirKind) {
    testing::TestWorld tw;
    CreateSystems(tw.world);
    Input& input = tw.world.system<Input>();
    input.SetDeviceKind(DeviceKind::Android);
    ASSERT_NE(tw.world.findSystem<Renderer>(), nullptr);

    GameObject& canvas = tw.world.CreateObject("Canvas");
    canvas.transform().MakeRect({720, 1280});
    GameObject& buttonObj = tw.world.CreateObject("Button", &canvas);
    buttonObj.transform().MakeRect({200, 100});
    // The handler fills these through its reference capture, so they are still null if the click
    // never arrives. That is what the null check after the tap detects.
    BoxCollider* box = nullptr;
    ParticleEmitter* sparks = nullptr;
    buttonObj.AddComponent<Button>().AddOnClick([&] {
        GameObject& made = tw.world.CreateObject("Made");
        made.transform().SetPosition({0, 300, 0});
        box = &made.AddComponent<BoxCollider>(Vec2{100, 100});
        sparks = &made.AddComponent<ParticleEmitter>(16);
        // With no steady rate, the burst of 5 at time 0 is the only source of particles. Lifetimes
        // of 5 seconds keep them alive through the frames below, so the count must be exactly 5.
        sparks->settings().rateOverTime = 0;
        sparks->settings().startLifetime = {5, 5};
        sparks->settings().AddBurst(0, 5);
        sparks->Play();
        made.AddComponent<AudioSource>();
        tw.world.system<Tweens>().Scale(made, 2.f, 0.1f);
    });

    testing::PointerDriver{input}.Tap(tw, {0, 0});
    ASSERT_NE(box, nullptr) << "the click went through";
    // These frames let the systems pick up what the handler made: the 0.1 s tween has to reach its
    // full scale of 2 and the burst has to be emitted.
    tw.Frames(10);
    EXPECT_EQ(tw.world.system<Physics2D>().OverlapPoint({0, 300}), box);
    EXPECT_EQ(sparks->particleCount(), 5);
    EXPECT_FLOAT_EQ(box->transform().localScale().x, 2.f);
}

TEST(SystemsDeathTest, MakingASystemOnceFramesRunSaysWhichAndWhere) {
    testing::TestWorld tw;
    // One frame is enough to close the world to new systems. Without it, the call below would
    // simply create Physics2D.
    tw.Frame();
    EXPECT_DEATH(tw.world.system<Physics2D>(), "system<Physics2D>.*create it at start-up");
}

TEST(SystemsDeathTest, TwoSystemsCannotShareAStage) {
    testing::TestWorld tw;
    tw.world.system<Tweens>();
    // The probe is a different type from Tweens but reports the same stage, so it is the stage
    // that clashes and not the type.
    EXPECT_DEATH(tw.world.system<StageProbe<FrameStage::Tweens>>(),
                 "StageProbe<.*Tweens> runs at the stage Tweens already has");
}

}  // namespace
}  // namespace keyrain::platform
