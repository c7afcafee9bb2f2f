#include "platform/audio/voice_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace keyrain::platform {
namespace {

std::shared_ptr<const PcmClip> Steady(std::int16_t level, std::size_t samples) {
    return std::make_shared<PcmClip>("steady", std::vector<std::int16_t>(samples, level), nullptr);
}

// Mixes `frames` and returns the left channel (the right is the same).
std::vector<std::int16_t> MixOut(VoiceMixer& mixer, int frames, int buffer = 256) {
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> stereo(static_cast<std::size_t>(2 * buffer));
    for (int done = 0; done < frames; done += buffer) {
        std::fill(stereo.begin(), stereo.end(), std::int16_t{0});
        mixer.Mix(stereo.data(), buffer);
        for (int i = 0; i < buffer; ++i) {
            EXPECT_EQ(stereo[static_cast<std::size_t>(2 * i)],
                      stereo[static_cast<std::size_t>(2 * i + 1)]);
            left.push_back(stereo[static_cast<std::size_t>(2 * i)]);
        }
    }
    return left;
}

int FirstSound(const std::vector<std::int16_t>& left, int from = 0) {
    for (int i = from; i < static_cast<int>(left.size()); ++i)
        if (left[static_cast<std::size_t>(i)] != 0) return i;
    return -1;
}

// A voice starts on its sample, inside a buffer or several buffers on; one
// asked for a sample already played starts with the next buffer. A delayed
// note starts its delay after its tap note, to the sample.
TEST(VoiceMixer, VoicesStartOnTheirSample) {
    struct Case {
        std::int64_t at;
        int heardAt;
    };
    for (const Case c :
         {Case{300, 300 - 256}, Case{256 + 1000, 1000}, Case{100, 0}, Case{256, 0}}) {
        VoiceMixer mixer;
        MixOut(mixer, 256);  // the stream is at sample 256
        const VoiceId v = mixer.Start(1, Steady(1000, 50), 1, false, c.at);
        EXPECT_EQ(mixer.StartOf(v), std::max<std::int64_t>(c.at, 256));
        EXPECT_EQ(FirstSound(MixOut(mixer, 2048)), c.heardAt) << "asked for " << c.at;
    }
    VoiceMixer mixer;
    const VoiceId tap = mixer.Start(1, Steady(1000, 100), 1, false, mixer.nextSample());
    const std::int64_t delay = 20449;  // 0.426 s
    mixer.Start(1, Steady(2000, 100), 1, false, mixer.StartOf(tap) + delay);
    const std::vector<std::int16_t> out = MixOut(mixer, 24000);
    EXPECT_EQ(FirstSound(out), 0);
    EXPECT_EQ(FirstSound(out, 100), delay);
    EXPECT_EQ(out[static_cast<std::size_t>(delay)], out[0] * 2) << "its own level, undistorted";
}

// A sum under the ceiling passes as it is; a loud chord is held at the
// ceiling rather than clipped, and the voice's level comes back afterwards.
TEST(VoiceMixer, TheLimiterHoldsLoudChordsUnderTheCeiling) {
    VoiceMixer mixer;
    mixer.Start(1, Steady(8000, 2000), 1, false, 0);
    std::vector<std::int16_t> out = MixOut(mixer, 2048);
    EXPECT_EQ(out[10], 8000);
    for (int i = 0; i < 7; ++i)
        mixer.Start(1, Steady(20000, 4800), 1, false, mixer.nextSample());
    out = MixOut(mixer, 4864);
    const int ceiling = static_cast<int>(VoiceMixer::kCeiling * 32767) + 1;
    for (std::int16_t s : out)
        ASSERT_LE(std::abs(s), ceiling);
    EXPECT_GE(out[100], ceiling - 2) << "held at the ceiling, not pulled far under it";
    mixer.Start(1, Steady(8000, 48000), 1, false, mixer.nextSample());
    out = MixOut(mixer, 48000);
    EXPECT_NEAR(out[47000], 8000, 40) << "the limiter lets go";
}

TEST(VoiceMixer, StealsTheFirstStartedAndStopsOnlyWhatIsAsked) {
    VoiceMixer mixer;
    std::vector<VoiceId> voices;
    for (int i = 0; i < VoiceMixer::kVoices + 1; ++i)
        voices.push_back(mixer.Start(1 + i % 2, Steady(10, 48000), 1, false, 0));
    EXPECT_FALSE(mixer.IsPlaying(voices[0])) << "the first started was cut";
    EXPECT_TRUE(mixer.IsPlaying(voices[1]));
    EXPECT_TRUE(mixer.IsPlaying(voices.back())) << "never the new one";

    mixer.StopSource(2);
    EXPECT_FALSE(mixer.IsPlaying(voices[1]));
    EXPECT_TRUE(mixer.IsPlaying(voices[2]));
    MixOut(mixer, 256);
    const VoiceId pending = mixer.Start(1, Steady(10, 100), 1, false, 10000);
    mixer.StopIfPending(voices[4]);  // sounding already: goes on
    mixer.StopIfPending(pending);
    EXPECT_TRUE(mixer.IsPlaying(voices[4]));
    EXPECT_FALSE(mixer.IsPlaying(pending));
    EXPECT_EQ(mixer.playingCount(), 32) << "source 1's voices but the first";
}

// The stream clock on a fake device: 256-frame buffers asked for on a steady
// pace from t0, each heard one buffer after it was asked for.
struct FakeDevice {
    static constexpr int kFrames = 256;
    static constexpr double kT0 = 100.0;
    StreamClock clock;
    std::int64_t next = 0;  // the first sample not handed yet

    static double AskedAt(std::int64_t buffer) {
        return kT0 + static_cast<double>(buffer * kFrames) / VoiceMixer::kRate;
    }
    // Hands out the next buffer, `late` seconds after its due time.
    void Ask(double late = 0) {
        clock.Handed(next, kFrames, AskedAt(next / kFrames) + late);
        next += kFrames;
    }
};

double SampleSeconds(std::int64_t samples) {
    return static_cast<double>(samples) / VoiceMixer::kRate;
}

TEST(StreamClock, MapsTimesToTheSampleHeardThenAndKeepsToTheDevicesPace) {
    FakeDevice device;
    EXPECT_EQ(device.clock.SampleHeardAt(FakeDevice::kT0), -1);  // no buffer yet
    EXPECT_LT(device.clock.HeardAt(0), 0);
    device.Ask();
    device.Ask(0.004);  // a late callback
    device.Ask();
    // Buffer 0 is heard from t0 + one buffer; times between samples round.
    struct Case {
        double at;
        std::int64_t sample;
    };
    const double heard0 = FakeDevice::kT0 + SampleSeconds(256);
    for (const Case c : {Case{heard0, 0}, Case{heard0 + SampleSeconds(700), 700},
                         Case{heard0 + SampleSeconds(10) + 0.4 / VoiceMixer::kRate, 10},
                         Case{heard0 - SampleSeconds(256), -256}}) {
        EXPECT_EQ(device.clock.SampleHeardAt(c.at), c.sample) << "at t0 + " << c.at - 100.0;
        // And back: within the rounding of a sample.
        EXPECT_NEAR(device.clock.HeardAt(c.sample), c.at, 0.5 / VoiceMixer::kRate)
            << "sample " << c.sample;
    }
    // A device that fell behind for good (an underrun): once the buffers
    // kept are all at the new pace, the clock follows it.
    for (int i = 0; i < StreamClock::kKept; ++i)
        device.Ask(0.010);
    EXPECT_EQ(device.clock.SampleHeardAt(heard0 + 0.010 + SampleSeconds(700)), 700);
}

TEST(StreamClock, StartsNeitherInWhatIsMixedNorFarAhead) {
    FakeDevice device;
    const std::int64_t next = 3 * FakeDevice::kFrames;
    EXPECT_EQ(device.clock.StartFor(FakeDevice::kT0, next), next);  // no buffer asked for yet
    for (int i = 0; i < 3; ++i)
        device.Ask();
    const double heard0 = FakeDevice::kT0 + SampleSeconds(256);
    const auto ahead =
        static_cast<std::int64_t>(std::llround(StreamClock::kMaxAheadSeconds * VoiceMixer::kRate));
    struct Case {
        double at;
        std::int64_t start;
    };
    for (const Case c : {
             Case{heard0 + SampleSeconds(next + 37), next + 37},  // not mixed yet: its sample
             Case{heard0 + SampleSeconds(next - 5), next},        // mixed already: at once
             Case{heard0 - 30.0, next},                           // long past
             Case{heard0 + 30.0, next + ahead},                   // a clock far off
         })
        EXPECT_EQ(device.clock.StartFor(c.at, next), c.start) << "at t0 + " << c.at - 100.0;
}

}  // namespace
}  // namespace keyrain::platform
