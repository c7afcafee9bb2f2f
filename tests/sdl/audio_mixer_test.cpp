#include "platform/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_recording.h"
#include "platform/core/clock.h"
#include "support/audio_files.h"
#include "support/wav_bytes.h"

namespace keyrain::platform {
namespace {

using testing::CapturedLog;
using testing::TempDir;
using testing::WriteWav;

TEST(MixerBackend, StealsTheOldestVoiceWhenEveryChannelIsBusy) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real device in tests
    TempDir dir;
    WriteWav(dir.path() / "tone.wav", 4.0);  // outlasts the test, so nothing ends by itself

    auto opened = MixerBackend::Open();
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<MixerBackend> mixer = std::move(opened).value();
    AudioClipPtr clip = mixer->LoadFile(dir.path() / "tone.wav", "tone");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 4.0, 1e-3);

    const SourceId music = mixer->AddSource("Music");
    const VoiceId loop = mixer->Play(music, clip, 1, true);
    const SourceId taps = mixer->AddSource("Taps");
    std::vector<VoiceId> voices;
    for (int i = 0; i < 70; ++i)
        voices.push_back(mixer->Play(taps, clip, 1, false));

    const int stolen = 70 - MixerBackend::kPoolChannels;
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(mixer->IsPlaying(voices[i]), i >= stolen) << i;
    EXPECT_TRUE(mixer->IsPlaying(loop));  // loops have channels of their own
    EXPECT_EQ(mixer->playingCount(), MixerBackend::kPoolChannels + 1);

    // Gain reaches the channels already sounding, and only the source's own.
    const int newest = static_cast<int>(voices.back().slot);
    mixer->SetSourceGain(taps, {0.5f, false});
    EXPECT_EQ(Mix_Volume(newest, -1), MIX_MAX_VOLUME / 2);
    mixer->SetSourceGain(taps, {0.5f, true});
    EXPECT_EQ(Mix_Volume(newest, -1), 0);
    EXPECT_TRUE(mixer->IsPlaying(voices.back()));
    EXPECT_EQ(Mix_Volume(static_cast<int>(loop.slot), -1), MIX_MAX_VOLUME);

    mixer->RemoveSource(taps);
    EXPECT_EQ(mixer->playingCount(), 1);
    mixer.reset();

    // Closed cleanly: the mixer opens again.
    auto again = MixerBackend::Open();
    EXPECT_TRUE(again) << again.error();
}

// Long sounds in several channels stream from their file (the menu music);
// mono ones play on our voice mixer; both follow their source's gain.
TEST(MixerBackend, LongStereoSoundsStreamAndMonoOnesPlayOnTheVoiceMixer) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    WriteWav(dir.path() / "music.wav", 21.0);
    const std::vector<std::int16_t> blip(4800, 3000);
    testing::WriteBytes(dir.path() / "note.wav", testing::WavBytes(1, blip));
    auto opened = MixerBackend::Open();
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<MixerBackend> mixer = std::move(opened).value();
    AudioClipPtr music = mixer->LoadFile(dir.path() / "music.wav", "music");
    AudioClipPtr note = mixer->LoadFile(dir.path() / "note.wav", "note");
    ASSERT_TRUE(music && note);
    EXPECT_NEAR(music->length(), 21.0, 1e-3);
    EXPECT_NEAR(note->length(), 0.1, 1e-6);
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    const SourceId source = mixer->AddSource("Music");
    const VoiceId playing = mixer->Play(source, music, 1, true);
    EXPECT_TRUE(mixer->IsPlaying(playing));
    EXPECT_NE(Mix_PlayingMusic(), 0) << "streamed, not on a channel";
    const VoiceId tap = mixer->Play(source, note, 1, false);
    const VoiceId later = mixer->PlayAfter(source, note, 1, tap, 5.0);
    EXPECT_TRUE(mixer->IsPlaying(tap) && mixer->IsPlaying(later));
    EXPECT_EQ(mixer->playingCount(), 3);
    mixer->SetSourceGain(source, {0.5f, false});
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    mixer->StopIfPending(later);
    EXPECT_FALSE(mixer->IsPlaying(later)) << "a delayed note let go before it sounded";
    mixer->Stop(playing);
    EXPECT_FALSE(mixer->IsPlaying(playing));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// Each frame lets go of the clips that stopped sounding, and of none still sounding: a clip
// the game dropped is freed then, not when its channel or the music is next used.
TEST(MixerBackend, AFrameLetsGoOfTheClipsThatEndedAndOnlyThose) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    WriteWav(dir.path() / "tone.wav", 4.0);    // on a channel
    WriteWav(dir.path() / "music.wav", 21.0);  // streamed
    auto opened = MixerBackend::Open();
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<MixerBackend> mixer = std::move(opened).value();
    const SourceId source = mixer->AddSource("Music");
    std::weak_ptr<const AudioClip> tone, first, second;
    VoiceId toneVoice, musicVoice;
    {
        AudioClipPtr t = mixer->LoadFile(dir.path() / "tone.wav", "tone");
        AudioClipPtr a = mixer->LoadFile(dir.path() / "music.wav", "first");
        AudioClipPtr b = mixer->LoadFile(dir.path() / "music.wav", "second");
        ASSERT_TRUE(t && a && b);
        tone = t, first = a, second = b;
        toneVoice = mixer->Play(source, t, 1, false);
        mixer->Play(source, a, 1, true);
        musicVoice = mixer->Play(source, b, 1, true);  // the first stream ends for it
    }
    mixer->Advance(0, 1);
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(second.expired()) << "the stream that replaced it still plays";
    EXPECT_FALSE(tone.expired());

    mixer->Stop(toneVoice);
    mixer->Advance(0, 2);
    EXPECT_TRUE(tone.expired());
    EXPECT_FALSE(second.expired());

    mixer->Stop(musicVoice);
    mixer->Advance(0, 3);
    EXPECT_TRUE(second.expired());
}

// The timing page schedules its clicks ahead and compares them with input events: a mono
// voice's time is on the steady clock, later ones to the sample from it.
TEST(MixerBackend, ScheduledMonoVoicesSoundAtTimesOnTheSteadyClock) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    testing::WriteBytes(dir.path() / "note.wav",
                        testing::WavBytes(1, std::vector<std::int16_t>(480, 3000)));
    WriteWav(dir.path() / "stereo.wav", 0.5);
    auto opened = MixerBackend::Open();
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<MixerBackend> mixer = std::move(opened).value();
    AudioClipPtr note = mixer->LoadFile(dir.path() / "note.wav", "note");
    AudioClipPtr stereo = mixer->LoadFile(dir.path() / "stereo.wav", "stereo");
    ASSERT_TRUE(note && stereo);
    const SourceId source = mixer->AddSource("Clicks");
    SDL_Delay(30);  // a few callbacks, so the stream's clock is placed
    const double before = SteadySeconds();
    const VoiceId first = mixer->Play(source, note, 1, false);
    const VoiceId tenth = mixer->PlayAfter(source, note, 1, first, 9 * 0.6);
    const double at = mixer->SoundsAt(first);
    EXPECT_GE(at, before - 0.02) << "not before it was asked for (a callback's late)";
    EXPECT_LT(at, before + 0.1) << "within a few buffers";
    // The clock's estimate follows each callback, so compare the two under one estimate: the
    // first voice read the same before and after the tenth.
    bool steady = false;
    for (int tries = 0; tries < 100 && !steady; ++tries) {
        const double from = mixer->SoundsAt(first), tenthAt = mixer->SoundsAt(tenth);
        steady = mixer->SoundsAt(first) == from;
        if (steady) {
            EXPECT_NEAR(tenthAt - from, 5.4, 0.5 / VoiceMixer::kRate);
        }
    }
    EXPECT_TRUE(steady) << "no two reads under one estimate of the stream's clock";
    EXPECT_EQ(mixer->SoundsAt(mixer->Play(source, stereo, 1, false)), -1)
        << "SDL_mixer's channels keep no sample clock";
    EXPECT_EQ(mixer->SoundsAt({}), -1);
    EXPECT_NEAR(mixer->clockNow(), SteadySeconds(), 0.05);
}

TEST(AudioBackendChoice, TheMixerWhenADeviceOpensOtherwiseARecordingWithALogLine) {
    CapturedLog log;
    ::setenv("SDL_AUDIODRIVER", "keyrain-no-such-driver", 1);
    const std::string without = std::string(OpenAudioBackend()->name());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(without, "recording");
    EXPECT_NE(log.Take().find("no sound device"), std::string::npos);
    EXPECT_EQ(OpenAudioBackend()->name(), "mixer");
}

}  // namespace
}  // namespace keyrain::platform
