/*
 * Checks how the player's options are read at launch, changed and written back, using an in-memory
 * store. Launch builds a DataManager on that store, and the static PlayerOptions calls then answer
 * for it. Setters take the DataManager and report success, while getters take nothing and read
 * shared static state. A restart is therefore played by resetting that state and launching again
 * on the same store, so that a value seen afterwards has come from the store.
 */
#include "data/player_options.h"

#include <gtest/gtest.h>

#include <string>

#include "data/data_manager.h"
#include "platform/core/static_state.h"
#include "platform/store/settings_store.h"
#include "support/test_world.h"

namespace keyrain {
namespace {

using platform::Key;

// Members are destroyed in reverse order, so the world and its DataManager go before the store
// that was handed to them.
struct OptionsTest : ::testing::Test {
    platform::MemorySettingsStore store;
    testing::TestWorld tw;
    // Belongs to the world, and is null until the first Launch. A further Launch destroys the
    // object, so a reference from an earlier one must not be used after it.
    DataManager* data = nullptr;

    void SetUp() override {
        // Static state outlives a test, so options set by one case would otherwise show up in the
        // next.
        platform::ResetStaticState();
        // Saved progress of this version, so the launch check keeps what a case stores first.
        ASSERT_TRUE(store.SetInt("KEY_OPENGAME", 102));
    }
    // A launch on the store as it is.
    DataManager& Launch() {
        // The old object is destroyed and a frame run before the new one is made, so that two
        // managers are not started side by side on one store.
        if (data) tw.world.Destroy(data->gameObject());
        tw.Frame();
        data = &tw.world.CreateObject("Data").AddComponent<DataManager>(store, 102, 2);
        return *data;
    }
    // Joins the key names in lane order with nothing between them, so one string compares all the
    // lanes: "KFJSpace" is K, F, J and Space.
    std::string Lanes() const {
        std::string out;
        for (int lane = 0; lane < PlayerOptions::kLanes; ++lane)
            out += platform::KeyName(PlayerOptions::laneKey(lane));
        return out;
    }
};

TEST_F(OptionsTest, NothingStoredPlaysAsEverAndDamagedValuesReadAsTheDefaults) {
    Launch();
    EXPECT_EQ(PlayerOptions::musicVolume(), 100);
    EXPECT_EQ(PlayerOptions::sfxVolume(), 100);
    EXPECT_FALSE(ReducedMotion());
    EXPECT_FALSE(PlayerOptions::strictMode());
    EXPECT_FALSE(PlayerOptions::endlessMode());
    EXPECT_EQ(Lanes(), "DFJK");
    // Lanes count from 0, so J in "DFJK" is lane 2; a key without a lane gives -1.
    EXPECT_EQ(PlayerOptions::LaneOfKey(Key::J), 2);
    EXPECT_EQ(PlayerOptions::LaneOfKey(Key::Left), -1) << "the arrows are not the player's to set";

    const struct {
        const char* key;
        int value;
    } damaged[] = {
        {"KEY_MUSIC_VOLUME", 101},
        {"KEY_SFX_VOLUME", -5},
        {"KEY_LANE_KEY0", static_cast<int>(Key::Escape)},  // a key with a job of its own
        {"KEY_LANE_KEY1", static_cast<int>(Key::K)},       // the same key as lane 4
        {"KEY_LANE_KEY2", 9999},
    };
    // Written straight to the store, past the setters, which would clamp or refuse such values.
    for (const auto& d : damaged)
        ASSERT_TRUE(store.SetInt(d.key, d.value));
    Launch();
    EXPECT_EQ(PlayerOptions::musicVolume(), 100);
    EXPECT_EQ(PlayerOptions::sfxVolume(), 100);
    EXPECT_EQ(Lanes(), "DFJK");
}

TEST_F(OptionsTest, EachChangeIsStoredAndKeptForTheNextLaunch) {
    DataManager& d = Launch();
    ASSERT_TRUE(PlayerOptions::SetMusicVolume(d, 0));
    ASSERT_TRUE(PlayerOptions::SetSfxVolume(d, 250));  // clamped
    ASSERT_TRUE(PlayerOptions::SetReducedMotion(d, true));
    ASSERT_TRUE(PlayerOptions::SetStrictMode(d, true));
    ASSERT_TRUE(PlayerOptions::SetEndlessMode(d, true));
    ASSERT_TRUE(PlayerOptions::SetLaneKey(d, 0, Key::A));
    ASSERT_TRUE(d.SaveRun(0, 3, 10, 0, /*iLaps=*/2));  // an endless run's laps, kept alike
    EXPECT_EQ(store.GetInt("KEY_MUSIC_VOLUME"), 0) << "silent is a choice, not 'unset'";
    EXPECT_EQ(store.GetInt("KEY_SFX_VOLUME"), 100);
    // Without this the getters could answer from what the setters left in memory, and the launch
    // would prove nothing about the store.
    platform::ResetStaticState();
    Launch();
    EXPECT_EQ(PlayerOptions::musicVolume(), 0);
    EXPECT_EQ(PlayerOptions::sfxVolume(), 100);
    EXPECT_TRUE(ReducedMotion());
    EXPECT_TRUE(PlayerOptions::strictMode());
    EXPECT_TRUE(PlayerOptions::endlessMode());
    EXPECT_EQ(data->GetLevel_BestLaps(0), 2);
    EXPECT_EQ(data->dataError, "");
    EXPECT_EQ(Lanes(), "AFJK");
}

// A key another lane has swaps the two; a key that may not play is refused; a failed write
// changes nothing.
TEST_F(OptionsTest, ALaneKeyIsSwappedRefusedOrKeptWhole) {
    DataManager& d = Launch();
    // Each row starts from the lanes the row before left. From DFJK, giving K to lane 0 hands its
    // D to lane 3, which makes KFJD; Space was free, so it just replaces that D. Lane 4 is refused
    // because lanes end at 3.
    const struct {
        int lane;
        Key key;
        bool taken;
        const char* lanes;
    } cases[] = {
        {0, Key::K, true, "KFJD"},          {3, Key::Space, true, "KFJSpace"},
        {1, Key::Enter, false, "KFJSpace"}, {2, Key::Left, false, "KFJSpace"},
        {4, Key::A, false, "KFJSpace"},     {1, Key::Digit7, true, "K7JSpace"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<bool>(PlayerOptions::SetLaneKey(d, c.lane, c.key)), c.taken)
            << c.lanes;
        EXPECT_EQ(Lanes(), c.lanes);
    }
    store.failWrites = "disk full";
    // J is lane 2's, so this would be a swap of two lanes; the failed write must leave both as
    // they were.
    EXPECT_FALSE(PlayerOptions::SetLaneKey(d, 0, Key::J));
    EXPECT_FALSE(PlayerOptions::SetMusicVolume(d, 50));
    EXPECT_EQ(Lanes(), "K7JSpace");
    EXPECT_EQ(PlayerOptions::musicVolume(), 100);
    store.failWrites.clear();
    platform::ResetStaticState();
    Launch();
    EXPECT_EQ(Lanes(), "K7JSpace") << "as stored before the failed write";
}

}  // namespace
}  // namespace keyrain
