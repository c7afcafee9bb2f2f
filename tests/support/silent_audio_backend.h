// A sound device that plays nothing and keeps nothing: clips are names, voices
// are counters. Tests derive from it to hold loads or count plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"

namespace keyrain::testing {

class SilentAudioBackend : public platform::AudioBackend {
public:
    std::string_view name() const override { return "silent"; }
    platform::AudioClipPtr LoadFile(const std::filesystem::path&, std::string_view name) override {
        return std::make_shared<platform::AudioClip>(std::string(name), 1.f, this);
    }
    platform::SourceId AddSource(std::string_view) override { return ++sources_; }
    void RemoveSource(platform::SourceId) override {}
    void SetSourceGain(platform::SourceId, platform::SourceGain) override {}
    platform::VoiceId Play(platform::SourceId, const platform::AudioClipPtr& clip, float,
                           bool) override {
        if (clip) ++plays;
        return {1, ++serial_};
    }
    platform::VoiceId PlayAfter(platform::SourceId source, const platform::AudioClipPtr& clip,
                                float scale, platform::VoiceId, double) override {
        return Play(source, clip, scale, false);
    }
    void Stop(platform::VoiceId) override {}
    void StopIfPending(platform::VoiceId) override {}
    void StopSource(platform::SourceId) override {}
    bool IsPlaying(platform::VoiceId) const override { return false; }

    long plays = 0;  // voices started with a clip

private:
    platform::SourceId sources_ = 0;
    std::uint32_t serial_ = 0;
};

}  // namespace keyrain::testing
