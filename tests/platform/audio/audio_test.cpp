/*
 * Tests how AudioSource and AudioSystem drive an audio backend, with a RecordingBackend that logs
 * playbacks in place of a sound device. The fixture points the world's audio service at the
 * recorder, so what a source plays ends up in its log, and the tests ask about it by VoiceId.
 * Stepping the world moves the recorder's time on, which ends the voices whose clip is over. The
 * loading test adds Resources on a temporary folder, and the last two tests call Play and Advance
 * on a recorder themselves.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_recording.h"
#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "support/audio_files.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

using testing::CapturedLog;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteWav;
namespace fs = std::filesystem;

// A world whose sources play into a recorder. Members are built in the order declared and
// destroyed in reverse, so rec exists before the clips are made from it and is the last to go.
class RecordedAudio : public ::testing::Test {
protected:
    // Set in the body, when tw is already built and no source exists yet.
    RecordedAudio() { tw.world.services().audio = &rec; }

    AudioSource& NewSource(std::string name) {
        return tw.world.CreateObject(std::move(name)).AddComponent<AudioSource>();
    }
    // The newest entry of the log, so it needs at least one playback and must be read before the
    // next one starts.
    VoiceId LastVoice() const { return rec.playbacks().back().voice; }

    // The source plays music on its own voice and a tap at half volume over it.
    struct Voices {
        VoiceId own, shot;
    };
    Voices PlayMusicAndTap(AudioSource& source, bool loop) {
        source.SetClip(music);
        source.SetLoop(loop);
        source.Play();
        // Read between the two plays, as the one-shot below becomes the newest entry.
        const VoiceId own = LastVoice();
        source.PlayOneShot(tap, 0.5f);
        return {own, LastVoice()};
    }

    RecordingBackend rec;  // outlives the world and its sources
    testing::TestWorld tw;
    // The second argument is the length in seconds, and the run times in the tests are chosen
    // against it: 0.25 s leaves a tap sounding, 0.6 s ends it.
    AudioClipPtr tap = rec.MakeClip("Sfx/Tap", 0.5f);
    AudioClipPtr music = rec.MakeClip("Music/Menu", 1.0f);
};

TEST_F(RecordedAudio, OneShotsOverlapInsteadOfCuttingEachOtherOff) {
    AudioSource& source = NewSource("Tapper");
    source.PlayOneShot(tap);
    // The frame in between gives the second tap a later start time than the first.
    tw.Frame();
    source.PlayOneShot(tap, 0.5f);

    // The second tap starts at the current world time, so the range has to include its upper end.
    auto played = rec.PlayedBetween(0, tw.world.time());
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0]->clip->name(), "Sfx/Tap");
    EXPECT_EQ(rec.SourceName(played[0]->source), "Tapper");
    EXPECT_LT(played[0]->startTime, played[1]->startTime);
    EXPECT_FLOAT_EQ(played[1]->startLevel, 0.5f);
    EXPECT_EQ(rec.playingCount(), 2);

    // The source's own voice does not cut them off either.
    source.SetClip(tap);
    source.Play();
    EXPECT_EQ(rec.playingCount(), 3);
    tw.Run(0.6);  // past the clip's length: all end by themselves
    EXPECT_EQ(rec.playingCount(), 0);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(RecordedAudio, MuteSilencesVoicesAlreadySoundingAndUnmuteBringsThemBack) {
    AudioSource& source = NewSource("Music");
    const auto [loop, shot] = PlayMusicAndTap(source, true);

    source.SetMute(true);
    EXPECT_FALSE(rec.IsAudible(loop));
    EXPECT_FALSE(rec.IsAudible(shot));
    EXPECT_TRUE(source.isPlaying());  // muted, not stopped
    // Half of the tap's 0.5 s. It goes on running while muted and is still there to be heard after
    // the unmute.
    tw.Run(0.25);
    EXPECT_TRUE(rec.IsPlaying(shot));

    source.SetMute(false);
    EXPECT_FLOAT_EQ(rec.LevelOf(loop), 1.0f);
    // The one-shot returns to the half volume it was started with, not to full.
    EXPECT_FLOAT_EQ(rec.LevelOf(shot), 0.5f);
}

TEST_F(RecordedAudio, VolumeReachesEveryPlayingVoiceAtOnce) {
    AudioSource& source = NewSource("Notes");
    AudioSource& other = NewSource("Other");
    const auto [own, shot] = PlayMusicAndTap(source, false);
    other.PlayOneShot(tap);
    const VoiceId untouched = LastVoice();

    struct Case {
        float set;
        float volume;  // what the source then reports
    };
    // Volumes are held to the range 0 to 1, and a NaN counts as 0. The order matters: 2.0 follows
    // 0.0, so levels must be worked out anew from each voice's own scale, since scaling the
    // current level of 0 could never bring the sound back.
    const Case cases[] = {{0.8f, 0.8f},
                          {0.0f, 0.0f},
                          {2.0f, 1.0f},
                          {-1.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        source.SetVolume(c.set);
        EXPECT_FLOAT_EQ(source.volume(), c.volume);
        EXPECT_FLOAT_EQ(rec.LevelOf(own), c.volume);
        // The one-shot's own scale of 0.5 stays a factor: a volume of 0.8 gives a level of 0.4.
        EXPECT_FLOAT_EQ(rec.LevelOf(shot), c.volume * 0.5f);
        EXPECT_FLOAT_EQ(rec.LevelOf(untouched), 1.0f);
    }
}

// The player's level multiplies the game's volume, which fades under it without touching it.
TEST_F(RecordedAudio, MasterVolumeScalesEveryVoiceAndOutlivesVolumeChanges) {
    AudioSource& source = NewSource("Music");
    const auto [own, shot] = PlayMusicAndTap(source, false);
    source.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(rec.LevelOf(own), 0.5f);
    // Three factors meet here: volume 1, master 0.5 and the tap's own 0.5 make 0.25.
    EXPECT_FLOAT_EQ(rec.LevelOf(shot), 0.25f);
    source.SetVolume(0.4f);
    // 0.4 times the master's 0.5. The new volume neither replaces the master level nor resets it.
    EXPECT_FLOAT_EQ(rec.LevelOf(own), 0.2f);
    EXPECT_FLOAT_EQ(source.masterVolume(), 0.5f);
    source.SetMasterVolume(3);
    EXPECT_FLOAT_EQ(rec.LevelOf(own), 0.4f) << "clamped to full";
}

TEST_F(RecordedAudio, PlayRestartsALoopingSourceOnItsOwnVoice) {
    AudioSource& source = NewSource("Music");
    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    const VoiceId first = LastVoice();
    tw.Run(2.5);  // well past the clip's length: a loop has no end
    EXPECT_TRUE(source.isPlaying());

    source.Play();
    const VoiceId second = LastVoice();
    ASSERT_NE(first, second);
    EXPECT_FALSE(rec.IsPlaying(first));
    // Tells a voice that was cut off from one that ran out. Find still knows it after its end
    // because this recorder keeps its whole log.
    EXPECT_TRUE(rec.Find(first)->stopped);
    EXPECT_DOUBLE_EQ(rec.Find(second)->startTime, tw.world.time());
    EXPECT_EQ(rec.playingCount(), 1);

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(rec.playingCount(), 0);
}

TEST_F(RecordedAudio, DestroyingTheSourceStopsItsVoicesOnly) {
    GameObject& object = tw.world.CreateObject("Doomed");
    PlayMusicAndTap(object.AddComponent<AudioSource>(), true);
    NewSource("Survivor").PlayOneShot(tap);
    const VoiceId survivor = LastVoice();

    tw.world.Destroy(object);
    // The checks wait for a frame, so they do not rest on Destroy taking effect at once.
    tw.Frame();
    EXPECT_EQ(rec.playingCount(), 1);
    EXPECT_TRUE(rec.IsPlaying(survivor));
    // Covers the whole log: the looping music and the tap of the destroyed source are marked as
    // stopped, the survivor's voice is not.
    for (const auto& p : rec.playbacks())
        EXPECT_EQ(p.stopped, p.voice != survivor) << p.clip->name();
}

TEST(AudioLoading, MissingOrBrokenClipsAreReportedAndPlaySilently) {
    TempDir dir;
    WriteWav(dir.path() / "Sfx/Tap.wav", 0.25);
    WriteBytes(dir.path() / "Sfx/Broken.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
    Resources resources(dir.path());
    RecordingBackend rec;
    testing::TestWorld tw;
    // Both services are in place before the audio system is asked to load anything.
    tw.world.services().audio = &rec;
    tw.world.services().resources = &resources;
    auto& audio = tw.world.system<AudioSystem>();

    AudioClipPtr good = audio.Load("Sfx/Tap");
    ASSERT_TRUE(good);
    EXPECT_NEAR(good->length(), 0.25, 1e-3);
    EXPECT_EQ(audio.Load("Sfx/Tap"), good);  // decoded once, shared

    // Installed after the good loads, so that it holds only what the failing ones report.
    CapturedLog log;
    for (const char* path : {"Sfx/Missing", "Sfx/Broken", "../Sfx/Tap"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(audio.Load(path), nullptr);
        const std::string lines = log.Take();
        EXPECT_NE(lines.find(path), std::string::npos) << lines;
    }

    AudioSource& source = tw.world.CreateObject("Tapper").AddComponent<AudioSource>();
    // A null clip is accepted by PlayOneShot and SetClip alike, and nothing reaches the backend:
    // the log stays empty.
    source.PlayOneShot(audio.Load("Sfx/Missing"));
    source.SetClip(nullptr);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(rec.playbacks().empty());
}

}  // namespace
}  // namespace keyrain::platform

namespace keyrain::platform {
namespace {

// A backend whose log nothing reads stays the same size however long it plays, and still
// answers for every voice that sounds: a loop started first keeps playing and an old voice
// is never taken for a new one.
TEST(RecordingBackendHistory, ALimitedLogReusesEndedSlotsOnly) {
    constexpr std::size_t kLimit = 8;
    RecordingBackend rec(kLimit);
    const SourceId source = rec.AddSource("sfx");
    // Started first and looping, so it is the oldest entry and the one a log that simply dropped
    // its oldest would lose.
    const VoiceId loop = rec.Play(source, rec.MakeClip("Music/Menu", 1.0f), 1, true);
    const AudioClipPtr tap = rec.MakeClip("Sfx/Tap", 0.1f);
    std::vector<VoiceId> taps;
    for (int i = 0; i < 1000; ++i) {
        taps.push_back(rec.Play(source, tap, 1, false));
        EXPECT_TRUE(rec.IsPlaying(taps.back())) << i;
        // Advance takes the time reached, not a step, and a frame number. Taps start 0.05 s apart
        // and last 0.1 s, so only two or three sound at once; with the loop they fit well within 8
        // slots.
        rec.Advance(0.05 * (i + 1), static_cast<std::uint64_t>(i + 1));
    }
    EXPECT_LE(rec.playbacks().size(), kLimit);
    EXPECT_TRUE(rec.IsPlaying(loop));
    // The last three taps are left out. The clock ends at 50.0 s and tap 998, started at 49.9 s,
    // ends right there, where rounding decides.
    for (std::size_t i = 0; i + 3 < taps.size(); ++i)
        ASSERT_FALSE(rec.IsPlaying(taps[i]))
            << i << ": a reused slot answers for its new voice only";
    EXPECT_TRUE(rec.IsPlaying(taps.back()));
    RecordingBackend all;
    const SourceId s = all.AddSource("sfx");
    for (int i = 0; i < 100; ++i) {
        all.Play(s, all.MakeClip("Sfx/Tap", 0.1f), 1, false);
        all.Advance(0.2 * (i + 1), static_cast<std::uint64_t>(i + 1));
    }
    EXPECT_EQ(all.playbacks().size(), 100u) << "without a limit every playback is kept";
}

// Without a device the clock is the world's, and a voice scheduled ahead has its time at once.
TEST(RecordingBackendClock, VoicesSoundAtTheirStartOnTheWorldsClock) {
    RecordingBackend rec;
    const SourceId source = rec.AddSource("sfx");
    rec.Advance(3.25, 10);
    EXPECT_EQ(rec.clockNow(), 3.25);
    const AudioClipPtr tick = rec.MakeClip("Sfx/Tick", 0.05f);
    const VoiceId first = rec.Play(source, tick, 1, false);
    // The delay counts from the start of the first voice: 3.25 + 1.2 = 4.45.
    const VoiceId later = rec.PlayAfter(source, tick, 1, first, 1.2);
    EXPECT_EQ(rec.SoundsAt(first), 3.25);
    EXPECT_DOUBLE_EQ(rec.SoundsAt(later), 4.45);
    // An empty id names no voice, and -1 stands for having no time.
    EXPECT_EQ(rec.SoundsAt({}), -1);
}

}  // namespace
}  // namespace keyrain::platform
