// Tap to sound, measured end to end in the paced app loop: a thread pushes
// mouse presses into the window's event queue at random moments (so at any
// point of a frame); a behaviour plays a note on each press, and a second one
// after a delay, as a tile plays its delayed notes. The real mixer plays on
// SDL's dummy audio driver, which asks for buffers at the device's pace; the
// output is watched as it is made, and a note's first sample is heard one
// buffer after the device asked for it. Reports tap -> first sample and the
// delayed note's error against its scheduled time (after the tap's own note,
// counted in stream samples, and in the driver's buffer times), p50 and p99 in ms,
// and the tap's p1, so p1 to p99 is its spread. The second argument: 0 the
// tap's note starts with the next buffer, 1 at the sample of its press (the
// game's way, AudioSource::PlayOneShotAt).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/backend.h"
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"
#include "platform/input/input.h"
#include "platform/sdl/audio_mixer.h"
#include "support/wav_bytes.h"

namespace keyrain::platform {
namespace {

using Clock = std::chrono::steady_clock;

double Now() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// 10 ms of a steady level, mono: its start is unmistakable in the output.
void WriteBlip(const std::filesystem::path& file) {
    const std::vector<std::int16_t> samples(480, 8000);
    const std::string out = testing::WavBytes(1, samples);
    std::ofstream(file, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
}

// Where each note began to be heard, from the audio thread.
struct Onsets {
    static constexpr int kMax = 4096;
    std::array<double, kMax> at{};            // when heard (the device's buffer times)
    std::array<std::int64_t, kMax> sample{};  // its place in the stream
    std::atomic<int> count{0};
    bool sounding = false;
    std::int64_t streamed = 0;

    static void Observe(void* user, const std::int16_t* stereo, int frames, double askedAt) {
        auto& self = *static_cast<Onsets*>(user);
        // The device plays the buffer before this one first.
        const double heardFrom = askedAt + static_cast<double>(frames) / 48000.0;
        for (int i = 0; i < frames; ++i) {
            const bool on = stereo[2 * i] > 100;
            if (on && !self.sounding) {
                const int n = self.count.load(std::memory_order_relaxed);
                if (n < kMax) {
                    self.at[static_cast<std::size_t>(n)] = heardFrom + i / 48000.0;
                    self.sample[static_cast<std::size_t>(n)] = self.streamed + i;
                    self.count.store(n + 1, std::memory_order_release);
                }
            }
            self.sounding = on;
        }
        self.streamed += frames;
    }
};

// Plays the blip on a press, and again the press's delay after it, as a
// tile plays its delayed notes.
struct Tapper : Behaviour {
    AudioSource* source = nullptr;
    AudioClipPtr clip;
    const std::vector<double>* delays = nullptr;
    std::size_t presses = 0;
    bool atEvent = false;

    void Update(float) override {
        const Input& input = world().system<Input>();
        if (!input.mouseWentDown()) return;
        const VoiceId tap = atEvent ? source->PlayOneShotAt(clip, input.mouseDownTime())
                                    : source->PlayOneShot(clip);
        const double delay = (*delays)[std::min(presses++, delays->size() - 1)];
        source->PlayOneShotAfter(clip, tap, static_cast<float>(delay));
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(k, 1, v.size()) - 1];
}

void BM_TapLatency(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int taps = static_cast<int>(state.range(0));
    const auto dir =
        std::filesystem::temp_directory_path() / ("keyrain-latency-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    WriteBlip(dir / "blip.wav");
    // The delayed note's error two ways: from the stream's samples (what a
    // device playing at a steady rate makes of it) and from the times the
    // dummy driver asked for the buffers (which adds its own timer's jitter).
    std::vector<double> tapLatency, delayError, delayErrorAsked;
    for (auto _ : state) {
        AppOptions options;
        options.width = 540;
        options.height = 960;
        ServiceOptions serviceOptions;
        serviceOptions.realAudio = true;
        auto services = backend::CreateServices(serviceOptions);
        auto window = backend::OpenWindow(options);
        if (!services || !window) {
            state.SkipWithError("no app");
            return;
        }
        App app(options, std::move(window).value(), std::move(services).value());
        auto* mixer = dynamic_cast<MixerBackend*>(app.services().audio.get());
        if (!mixer) {
            state.SkipWithError("no mixer on the dummy audio driver");
            return;
        }
        Onsets onsets;
        mixer->SetOutputObserver(&Onsets::Observe, &onsets);

        std::mt19937 random(12345);
        std::vector<double> gaps, delays;
        for (int i = 0; i < taps; ++i) {
            gaps.push_back(std::uniform_real_distribution<double>(0.22, 0.30)(random));
            delays.push_back(std::uniform_real_distribution<double>(0.04, 0.15)(random));
        }
        GameObject& o = app.world().CreateObject("Tapper");
        Tapper& tapper = o.AddComponent<Tapper>();
        tapper.source = &o.AddComponent<AudioSource>();
        tapper.clip = mixer->LoadFile(dir / "blip.wav", "blip");
        tapper.delays = &delays;
        tapper.atEvent = state.range(1) != 0;

        std::vector<double> pressedAt(static_cast<std::size_t>(taps));
        std::atomic<bool> done{false};
        std::thread finger([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (int i = 0; i < taps; ++i) {
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(gaps[static_cast<std::size_t>(i)]));
                pressedAt[static_cast<std::size_t>(i)] = Now();
                app.window().PostPointer(true, {270, 480});
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                app.window().PostPointer(false, {270, 480});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            done = true;
        });
        app.SetFrameHook([&app, &done] {
            if (done) app.RequestQuit();
        });
        app.Run();
        finger.join();
        mixer->SetOutputObserver(nullptr, nullptr);

        // Each press: its own note, then its delayed one.
        const int heard = onsets.count.load(std::memory_order_acquire);
        int next = 0;
        for (int i = 0; i < taps; ++i) {
            const double p = pressedAt[static_cast<std::size_t>(i)];
            while (next < heard && onsets.at[static_cast<std::size_t>(next)] < p)
                ++next;
            if (next + 1 >= heard) break;
            const auto a = static_cast<std::size_t>(next), b = a + 1;
            const double delay = delays[static_cast<std::size_t>(i)];
            const auto samples = static_cast<double>(onsets.sample[b] - onsets.sample[a]);
            tapLatency.push_back((onsets.at[a] - p) * 1e3);
            delayError.push_back(std::abs(samples / 48000.0 - delay) * 1e3);
            delayErrorAsked.push_back(std::abs(onsets.at[b] - onsets.at[a] - delay) * 1e3);
            next += 2;
        }
    }
    std::filesystem::remove_all(dir);
    state.counters["taps_heard"] = static_cast<double>(tapLatency.size());
    state.counters["tap_p01_ms"] = Percentile(tapLatency, 0.01);
    state.counters["tap_p50_ms"] = Percentile(tapLatency, 0.5);
    state.counters["tap_p99_ms"] = Percentile(tapLatency, 0.99);
    state.counters["delay_err_p50_ms"] = Percentile(delayError, 0.5);
    state.counters["delay_err_p99_ms"] = Percentile(delayError, 0.99);
    state.counters["delay_err_asked_p50_ms"] = Percentile(delayErrorAsked, 0.5);
    state.counters["delay_err_asked_p99_ms"] = Percentile(delayErrorAsked, 0.99);
}
BENCHMARK(BM_TapLatency)
    ->Args({120, 0})
    ->Args({120, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace keyrain::platform
