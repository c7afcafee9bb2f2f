/*
 * Tests the timing page, which measures a tap offset from taps along to metronome clicks and lets
 * the player step a sound-and-picture offset by hand. SetUp opens the page from the settings card,
 * so each test starts with it showing. The tests advance the world frame by frame and place taps
 * and colour checks against the start times recorded for clicks and notes. Results are read back
 * as whole milliseconds from the settings store and as text from the status label.
 */
#include <gtest/gtest.h>

#include "data/data_manager.h"
#include "menu/menu_fixture.h"
#include "menu/timing_manager.h"
#include "platform/app/window.h"
#include "platform/core/clock.h"
#include "platform/render/label.h"
#include "shell/back_router.h"

namespace keyrain {
namespace {

using testing::MenuFixture;
using Key = platform::Key;

constexpr std::string_view kCard = "Menu/SettingsPage/TimingCard";

struct TimingTest : ::testing::Test, MenuFixture {
    // The MenuFixture base is constructed before these members, so the world is already there when
    // the two Get() calls run.
    TimingManager& timing = TimingManager::Get();
    platform::SettingsStore& store = DataManager::Get().store();

    void SetUp() override {
        Press("Menu/SettingsPage/Card/Timing");
        ASSERT_TRUE(timing.isOpen());
    }
    std::int32_t Stored(const std::string& key) const { return store.GetInt(key); }
    std::string Status() const {
        return std::string(g.scene.root->Find(std::string(kCard) + "/Pad/Status")
                               ->GetComponent<platform::Label>()
                               ->text());
    }
    // Includes clicks that are scheduled but have not sounded yet; started() tells them apart. The
    // pointers refer to the backend's own records.
    std::vector<const platform::RecordingBackend::Playback*> Clicks() const {
        std::vector<const platform::RecordingBackend::Playback*> out;
        for (const auto& p : audio.playbacks())
            if (p.clip && p.clip->name() == "Sfx/Metronome") out.push_back(&p);
        return out;
    }
    // Runs the test through, tapping `late` seconds after the clicks from `firstTap` on: a
    // key, or with `fingerAge` a finger on the pad whose event came that long before.
    void TapAlong(double late, int firstTap = 0, double fingerAge = -1) {
        const auto clicks = Clicks();
        ASSERT_EQ(clicks.size(), static_cast<std::size_t>(LatencyMeter::kClicks));
        for (std::size_t i = static_cast<std::size_t>(firstTap); i < clicks.size(); ++i) {
            // Time moves a whole frame at a time, so a tap lands at or up to a frame after the
            // moment asked for.
            while (audio.clockNow() < clicks[i]->startTime + late)
                g.tw.Frame();
            if (fingerAge < 0) {
                timing.OnKey({Key::Other, true, false, 0});
                continue;
            }
            // Touches are injected in screen coordinates, so the pad's world position goes through
            // the camera first.
            const platform::Vec2 pad = g.input().camera().WorldToScreen(
                g.scene.root->Find(std::string(kCard) + "/Pad")->transform().position().xy());
            // The event is dated back by fingerAge, the frame delivers it, and the release lets
            // the next tap count as a new touch.
            g.input().InjectTouchDown(3, pad, platform::SteadySeconds() - fingerAge);
            g.tw.Frame();
            g.input().InjectTouchUp(3, pad);
        }
        // Runs on past the last tap so that the test can finish and work out its result.
        g.tw.Run(1);
    }
};

TEST_F(TimingTest, TheClicksAreScheduledAtOnceAndSteadyAndStopWhenThePageCloses) {
    EXPECT_FALSE(g.scene.root->Find("Menu/SettingsPage/Card")->activeSelf());
    Press(std::string(kCard) + "/Start");
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), static_cast<std::size_t>(LatencyMeter::kClicks));
    // Each click is measured from the first and not from its neighbour, so small errors that add
    // up would show. The tolerance is half a sample at 48 kHz, about 0.01 ms.
    for (std::size_t i = 1; i < clicks.size(); ++i)
        EXPECT_NEAR(clicks[i]->startTime - clicks[0]->startTime, i * TimingManager::kClickPeriod,
                    0.5 / 48000)
            << "to the sample";
    g.tw.Run(2);
    // Back leaves the page through the router; the clicks still to come never sound.
    ASSERT_TRUE(BackRouter::Get().Back());
    EXPECT_EQ(BackRouter::Get().lastTaken(), "timing");
    EXPECT_FALSE(timing.isOpen());
    EXPECT_TRUE(g.scene.root->Find("Menu/SettingsPage/Card")->activeSelf());
    // Gives clicks that closing failed to cancel the time to sound and push the count past its
    // upper bound.
    g.tw.Run(1);
    int sounded = 0;
    for (const auto* c : Clicks())
        sounded += c->started();
    EXPECT_GT(sounded, 2);
    EXPECT_LT(sounded, 6);
    // Something else may take this second Back. lastTaken() is looked at only if Back() succeeded,
    // as it could still hold "timing" from the first.
    EXPECT_FALSE(BackRouter::Get().Back() && BackRouter::Get().lastTaken() == "timing");
}

TEST_F(TimingTest, TappingAlongStoresTheOffsetAndResetClearsBoth) {
    timing.OnKey({Key::Other, true, false, 0});  // any key starts the test too
    ASSERT_TRUE(timing.isTapTestRunning());
    TapAlong(0.08);
    EXPECT_FALSE(timing.isTapTestRunning());
    // Taps are seen a frame at a time: up to a frame later than asked.
    EXPECT_GE(Stored(DataManager::Get().KEY_TAP_OFFSET), 80);
    EXPECT_LE(Stored(DataManager::Get().KEY_TAP_OFFSET), 98);
    EXPECT_NE(Status().find("stored"), std::string::npos) << Status();
    timing.OnKey({Key::Other, true, false, 0});
    EXPECT_FALSE(timing.isTapTestRunning()) << "a tap run on past the end starts nothing";
    const std::string result = Status();
    g.tw.Run(TimingManager::kRestartPause + 1);
    // On a page with no result yet, this same press starts the test. Waiting past kRestartPause
    // first shows that the refusal does not wear off.
    Press(std::string(kCard) + "/Pad");
    EXPECT_FALSE(timing.isTapTestRunning()) << "nor a stray tap later: Start measures again";
    EXPECT_EQ(Status(), result) << "the result stays";
    // The arrows step the sound-and-picture offset, within its range.
    timing.OnKey({Key::Right, true, false, 0});
    timing.OnKey({Key::Right, true, false, 0});
    timing.OnKey({Key::Left, true, false, 0});
    // Two steps right and one left from 0 leave a single step.
    EXPECT_EQ(Stored(DataManager::Get().KEY_AV_OFFSET), TimingManager::kStepMs);
    // A value from a damaged store steps from the end of the range, never past it.
    ASSERT_TRUE(store.SetInt(DataManager::Get().KEY_AV_OFFSET, 2147483647));
    timing.Open();
    // The stored value is the largest 32-bit integer, so adding a step before limiting it to the
    // range would overflow.
    timing.OnKey({Key::Right, true, false, 0});
    EXPECT_EQ(Stored(DataManager::Get().KEY_AV_OFFSET), DataManager::kMaxOffsetMs);
    EXPECT_FALSE(timing.OnKey({Key::Escape, true, false, 0})) << "back is the router's";
    Press(std::string(kCard) + "/Reset");
    EXPECT_EQ(Stored(DataManager::Get().KEY_TAP_OFFSET), 0);
    EXPECT_EQ(Stored(DataManager::Get().KEY_AV_OFFSET), 0);
}

// A finger on the pad is a tap at its event's time, not at the frame that saw it.
TEST_F(TimingTest, AFingerOnThePadTapsAtItsEventsTime) {
    Press(std::string(kCard) + "/Pad");
    ASSERT_TRUE(timing.isTapTestRunning()) << "the pad starts the test";
    TapAlong(0.08, 0, 0.03);
    // A tap 80 ms after its click with an event 30 ms old counts as 80 - 30 = 50, and the 18 ms
    // above that allows for the frame wait. Timing by the frame would give 80 or more and fail.
    EXPECT_GE(Stored(DataManager::Get().KEY_TAP_OFFSET), 50);
    EXPECT_LE(Stored(DataManager::Get().KEY_TAP_OFFSET), 68);
}

TEST_F(TimingTest, TooFewTapsStoreNothing) {
    // A value other than 0 tells an untouched offset from one that was reset.
    ASSERT_TRUE(store.SetInt(DataManager::Get().KEY_TAP_OFFSET, 42));
    Press(std::string(kCard) + "/Start");
    // Starting here leaves kMinTaps - 1 taps, one too few. With 10 clicks and a minimum of 6, taps
    // would fall on clicks 5 to 9, which is five.
    TapAlong(0.05, LatencyMeter::kClicks - LatencyMeter::kMinTaps + 1);
    EXPECT_FALSE(timing.isTapTestRunning());
    EXPECT_EQ(Stored(DataManager::Get().KEY_TAP_OFFSET), 42) << "the earlier value stays";
    EXPECT_NE(Status().find("try again"), std::string::npos) << Status();
}

// A store that refuses the write keeps the earlier value, and the page does not claim it stored.
TEST_F(TimingTest, AResultThatCannotBeStoredIsNotReportedAsStored) {
    auto* memory = dynamic_cast<platform::MemorySettingsStore*>(&store);
    ASSERT_NE(memory, nullptr);
    ASSERT_TRUE(store.SetInt(DataManager::Get().KEY_TAP_OFFSET, 42));
    Press(std::string(kCard) + "/Start");
    // Set only after the 42 is in the store, since that write has to succeed.
    memory->failWrites = "disk I/O error";
    TapAlong(0.05);
    memory->failWrites.clear();
    EXPECT_EQ(Stored(DataManager::Get().KEY_TAP_OFFSET), 42);
    EXPECT_NE(Status().find("not stored"), std::string::npos) << Status();
}

TEST_F(TimingTest, TheFlashFollowsTheNotesShiftedByTheOffset) {
    Press(std::string(kCard) + "/Later");
    Press(std::string(kCard) + "/Later");
    ASSERT_EQ(Stored(DataManager::Get().KEY_AV_OFFSET), 10);
    const platform::Image& flash =
        *g.scene.root->Find(std::string(kCard) + "/Flash")->GetComponent<platform::Image>();
    // Taken before Play, because any colour other than this one counts as lit below.
    const platform::Color idle = flash.color();
    Press(std::string(kCard) + "/Play");
    ASSERT_TRUE(timing.isAvRunning());
    g.tw.Run(3);
    // The newest note may be scheduled ahead of the clock, which lets the loop below watch the
    // flash from before it is due.
    const auto* note = Last("SoundNotes/72");
    ASSERT_NE(note, nullptr);
    int notes = 0;
    for (const auto& p : audio.playbacks())
        notes += p.clip && p.clip->name() == "SoundNotes/72";
    EXPECT_GE(notes, 4) << "one a beat, one ahead";
    // The flash lights from the note's time plus the offset, for a tenth of a second.
    bool litBefore = false, litAfter = false;
    const double t = note->startTime;
    while (audio.clockNow() < t + 0.3) {
        g.tw.Frame();
        const bool lit = !(flash.color() == idle);
        const double now = audio.clockNow();
        // The 0.01 here is the 10 ms offset stored above, and the 1e-9 keeps a frame exactly on
        // the edge out of the dark stretch.
        if (now > t - 0.3 && now < t + 0.01 - 1e-9) litBefore = litBefore || lit;
        // Leaves 20 ms free at both ends for frame steps: with a flash of 0.1 s, it checks from
        // 0.03 to 0.09 s after the note. litAfter turns true on a dark frame, so it has to end
        // false.
        if (now >= t + 0.01 + 0.02 && now < t + 0.01 + TimingManager::kFlashSeconds - 0.02)
            litAfter = litAfter || !lit;
    }
    EXPECT_FALSE(litBefore) << "dark until the offset has passed";
    EXPECT_FALSE(litAfter) << "lit while it lasts";
    // The same button stops the run when pressed again.
    Press(std::string(kCard) + "/Play");
    EXPECT_FALSE(timing.isAvRunning());
}

}  // namespace
}  // namespace keyrain
