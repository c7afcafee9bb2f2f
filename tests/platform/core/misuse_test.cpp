// Misuse stops the program with a message naming what went wrong; static
// state goes back to its launch value with the world.
#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

class Radio : public Behaviour, public Singleton<Radio> {
protected:
    void Awake() override { RegisterInstance(); }
};

TEST(Singleton, GetReachesTheFirstManagerUntilItsObjectGoes) {
    testing::TestWorld tw;
    EXPECT_EQ(Radio::TryGet(), nullptr);
    GameObject& first = tw.world.CreateObject("first");
    Radio& radio = first.AddComponent<Radio>();
    tw.world.CreateObject("second").AddComponent<Radio>();
    EXPECT_EQ(&Radio::Get(), &radio) << "the first one created keeps the instance";
    tw.world.Destroy(first);
    tw.Frame();
    EXPECT_EQ(Radio::TryGet(), nullptr);
}

TEST(SingletonDeathTest, GetWithoutTheManagerNamesIt) {
    EXPECT_DEATH(Radio::Get(), "Radio::Get\\(\\): there is no Radio");
}

TEST(InplaceFunctionDeathTest, CallingAnEmptyOneSaysSo) {
    InplaceFunction<void()> set = [] {};
    InplaceFunction<void()> moved = std::move(set);
    EXPECT_DEATH(set(), "InplaceFunction: called while empty");
    EXPECT_DEATH(InplaceFunction<int(int)>{}(1), "InplaceFunction: called while empty");
}

TEST(TweensDeathTest, AChannelOverAnotherObjectIsRefused) {
    testing::TestWorld tw;
    Tweens& tweens = tw.world.system<Tweens>();
    GameObject& owner = tw.world.CreateObject("Owner");
    GameObject& other = tw.world.CreateObject("Other");
    tweens.To(owner, transform_channel::LocalX(owner.transform()), 5.f, 1.f);  // fine
    EXPECT_DEATH(tweens.To(owner, transform_channel::LocalX(other.transform()), 5.f, 1.f),
                 "belongs to \"Other\" but the tween to \"Owner\"; start it on \"Other\"");
}

int gSongCount = 0;
const StaticReset kResetSongCount{[] { gSongCount = 0; }};

TEST(StaticState, AWorldsTeardownPutsStaticsBackToTheirLaunchValues) {
    {
        testing::TestWorld tw;
        gSongCount = 12;
        tw.Frame();
        EXPECT_EQ(gSongCount, 12) << "kept while the world lives";
    }
    EXPECT_EQ(gSongCount, 0);
    gSongCount = 3;
    ResetStaticState();
    EXPECT_EQ(gSongCount, 0);
}

}  // namespace
}  // namespace keyrain::platform
