/*
 * Tests audio sources, clip loading, the SDL mixer backend and the choice between backends, with
 * its own helpers for temporary folders, WAV files and captured log lines. Source tests run in a
 * fixture whose world plays into a RecordingBackend, then read levels, start times and stops from
 * its log. The mixer tests open MixerBackend on SDL's dummy driver, picked through an environment
 * variable that has to be set before the backend opens. That variable belongs to the process and
 * stays set after the test.
 */
#include "platform/audio/audio.h"

#include <SDL_mixer.h>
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
#include "platform/sdl/audio_mixer.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the system temp folder, removed afterwards.
class TempDir {
public:
    // The test's name and the process id keep runs side by side apart, and leftovers under the
    // same name are cleared first. It works only inside a running test, where current_test_info is
    // not null. A second TempDir in the same test would get the same folder and empty it.
    TempDir() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("keyrain_audio_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Creates the folders above the file, so callers can write "Sfx/Tap.wav" straight away. The stream
// is a temporary that closes at the end of its statement, so the file can be read once this
// returns.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 48 kHz stereo 16-bit WAV of a quiet tone.
void WriteWav(const fs::path& file, double seconds) {
    // Part frames are cut off. For 0.25 s this is 12000 frames, and at 4 bytes each 48000 bytes of
    // data.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * 48000);
    const std::uint32_t dataBytes = frames * 4;
    std::string out;
    // Both lambdas write the low byte first, whatever the byte order of the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk, 8 for
    // the data header, then the samples.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(48000);
    // Bytes per second, from 2 channels of 2 bytes each; the 4 in the next field is the size of
    // one frame.
    u32(48000 * 4);
    u16(4);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(1000 * std::sin(i * 0.0576));  // ~440 Hz
        // The cast keeps the bits of negative samples. The same value goes out twice, for left and
        // right.
        u16(static_cast<std::uint16_t>(s));
        u16(static_cast<std::uint16_t>(s));
    }
    WriteBytes(file, out);
}

// Keeps the lines logged while it is installed.
class CapturedLog {
public:
    // Installs its sink and remembers the one it replaces, which the destructor puts back.
    // Captures that overlap must therefore end in reverse order.
    CapturedLog() : sink_(std::make_shared<Sink>()) { previous_ = Log::SetSink(sink_); }
    ~CapturedLog() { Log::SetSink(previous_); }
    // Hands over the text and empties it, so the next call returns only what was logged in
    // between.
    std::string Take() { return std::exchange(sink_->text, {}); }

private:
    struct Sink : LogSink {
        std::string text;
        // The level is dropped and each line ends in a newline, so a search sees the message text
        // alone.
        void Write(LogLevel, std::string_view line) override { text.append(line).append("\n"); }
    };
    std::shared_ptr<Sink> sink_;
    std::shared_ptr<LogSink> previous_;
};

// A world whose sources play through a recording backend.
class RecordedAudio : public ::testing::Test {
protected:
    RecordedAudio() { tw.world.services().audio = &rec; }

    AudioSource& NewSource(std::string name) {
        return tw.world.CreateObject(std::move(name)).AddComponent<AudioSource>();
    }
    // Looks at the end of the log, so something must have been played before.
    VoiceId LastVoice() const { return rec.playbacks().back().voice; }

    // The source plays music on its own voice and a tap at half volume over it.
    struct Voices {
        VoiceId own, shot;
    };
    Voices PlayMusicAndTap(AudioSource& source, bool loop) {
        source.SetClip(music);
        source.SetLoop(loop);
        source.Play();
        // Has to be taken before the one-shot, which adds an entry of its own.
        const VoiceId own = LastVoice();
        source.PlayOneShot(tap, 0.5f);
        return {own, LastVoice()};
    }

    RecordingBackend rec;  // outlives the world and its sources
    testing::TestWorld tw;
    AudioClipPtr tap = rec.MakeClip("Sfx/Tap", 0.5f);
    AudioClipPtr music = rec.MakeClip("Music/Menu", 1.0f);
};

TEST_F(RecordedAudio, OneShotsOverlapInsteadOfCuttingEachOtherOff) {
    AudioSource& source = NewSource("Tapper");
    source.PlayOneShot(tap);
    // Moves the world's time on, without which both taps would start at the same moment.
    tw.Frame();
    source.PlayOneShot(tap, 0.5f);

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
    // The tap lasts 0.5 s, so it is halfway through: muting does not hold a voice back or end it.
    tw.Run(0.25);
    EXPECT_TRUE(rec.IsPlaying(shot));

    source.SetMute(false);
    EXPECT_FLOAT_EQ(rec.LevelOf(loop), 1.0f);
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
    // Out of range values are pulled to 0 or 1, and NaN becomes 0. Going from 0.0 to 2.0 also
    // shows that a voice silenced by volume comes back at its full level.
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
        // Volume and one-shot scale multiply, so 0.8 leaves the tap at 0.4.
        EXPECT_FLOAT_EQ(rec.LevelOf(shot), c.volume * 0.5f);
        EXPECT_FLOAT_EQ(rec.LevelOf(untouched), 1.0f);
    }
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
    // The restart cut the first voice off; a voice that reaches its end by itself is not marked
    // this way.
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
    // Gives the world a frame to carry out the removal before the log is checked.
    tw.Frame();
    EXPECT_EQ(rec.playingCount(), 1);
    EXPECT_TRUE(rec.IsPlaying(survivor));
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
    tw.world.services().audio = &rec;
    tw.world.services().resources = &resources;
    auto& audio = tw.world.system<AudioSystem>();

    AudioClipPtr good = audio.Load("Sfx/Tap");
    ASSERT_TRUE(good);
    EXPECT_NEAR(good->length(), 0.25, 1e-3);
    EXPECT_EQ(audio.Load("Sfx/Tap"), good);  // decoded once, shared

    CapturedLog log;
    // Take empties the log on each pass, so every failed load has to name its own path.
    for (const char* path : {"Sfx/Missing", "Sfx/Broken", "../Sfx/Tap"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(audio.Load(path), nullptr);
        const std::string lines = log.Take();
        EXPECT_NE(lines.find(path), std::string::npos) << lines;
    }

    AudioSource& source = tw.world.CreateObject("Tapper").AddComponent<AudioSource>();
    // Load returned null for this path; playing it is allowed and leaves no trace in the recorder.
    source.PlayOneShot(audio.Load("Sfx/Missing"));
    source.SetClip(nullptr);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(rec.playbacks().empty());
}

TEST(MixerBackend, StealsTheOldestVoiceWhenEveryChannelIsBusy) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real device in tests
    TempDir dir;
    WriteWav(dir.path() / "tone.wav", 4.0);  // outlasts the test, so nothing ends by itself

    // SDL reads SDL_AUDIODRIVER when its audio starts, so the variable above must be set by now.
    auto opened = MixerBackend::Open();
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<MixerBackend> mixer = std::move(opened).value();
    AudioClipPtr clip = mixer->LoadFile(dir.path() / "tone.wav", "tone");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 4.0, 1e-3);

    const SourceId music = mixer->AddSource("Music");
    // Started before all the taps, so it would be the first to go if loops shared the pool with
    // them.
    const VoiceId loop = mixer->Play(music, clip, 1, true);
    const SourceId taps = mixer->AddSource("Taps");
    std::vector<VoiceId> voices;
    for (int i = 0; i < 70; ++i)
        voices.push_back(mixer->Play(taps, clip, 1, false));

    // The count of 70 has to be larger than the pool for anything to be stolen. With a pool of 64,
    // say, taps 0 to 5 would be cut and 6 to 69 would still play.
    const int stolen = 70 - MixerBackend::kPoolChannels;
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(mixer->IsPlaying(voices[i]), i >= stolen) << i;
    EXPECT_TRUE(mixer->IsPlaying(loop));  // loops have channels of their own
    EXPECT_EQ(mixer->playingCount(), MixerBackend::kPoolChannels + 1);

    // Gain reaches the channels already sounding, and only the source's own.
    const int newest = static_cast<int>(voices.back().slot);
    mixer->SetSourceGain(taps, {0.5f, false});
    // The slot in a voice's id serves as the SDL_mixer channel number. Mix_Volume with -1 changes
    // nothing and returns the channel's volume.
    EXPECT_EQ(Mix_Volume(newest, -1), MIX_MAX_VOLUME / 2);
    mixer->SetSourceGain(taps, {0.5f, true});
    EXPECT_EQ(Mix_Volume(newest, -1), 0);
    // Muting only takes the volume to 0; the channel keeps running.
    EXPECT_TRUE(mixer->IsPlaying(voices.back()));
    // The loop belongs to the other source, so neither gain change reached it.
    EXPECT_EQ(Mix_Volume(static_cast<int>(loop.slot), -1), MIX_MAX_VOLUME);

    // Removing a source stops all its voices, which leaves just the loop.
    mixer->RemoveSource(taps);
    EXPECT_EQ(mixer->playingCount(), 1);
    // Closes the first backend, so that the Open below starts from a closed mixer.
    mixer.reset();

    // Closed cleanly: the mixer opens again.
    auto again = MixerBackend::Open();
    EXPECT_TRUE(again) << again.error();
}

TEST(AudioBackendChoice, TheMixerWhenADeviceOpensOtherwiseARecordingWithALogLine) {
    // In place before the first backend is opened, as the log line is written during that call.
    CapturedLog log;
    ::setenv("SDL_AUDIODRIVER", "keyrain-no-such-driver", 1);
    // The backend lives only until the end of this statement, so its name is copied into a string.
    const std::string without = std::string(OpenAudioBackend()->name());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(without, "recording");
    EXPECT_NE(log.Take().find("no sound device"), std::string::npos);
    EXPECT_EQ(OpenAudioBackend()->name(), "mixer");
}

}  // namespace
}  // namespace keyrain::platform
