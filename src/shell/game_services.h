// The game's device services beyond drawing: the player's store, audio,
// haptics and device links, owned in one place. The app fills them with real
// backends; tests and headless runs with recording ones. Resources and
// pictures come from the app (or the test) that owns the world.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/result.h"
#include "platform/core/world.h"

namespace keyrain::platform {
class SettingsStore;
class Haptics;
class AudioBackend;
class Device;
}  // namespace keyrain::platform

namespace keyrain {

struct GameServicesOptions {
    // The folder of the player's store file, or empty for an in-memory store
    // that keeps nothing (tests).
    std::filesystem::path dataDir;
    bool realAudio = false;    // open the audio device (else record only)
    bool realHaptics = false;  // rumble a controller (else record only)
};

class GameServices {
public:
    // Fails, with a message, when the player's store cannot be opened.
    static platform::Result<std::unique_ptr<GameServices>> Create(
        const GameServicesOptions& options);
    ~GameServices();

    // Points the world's services at these; they must outlive the world.
    void Install(platform::World& world);

    platform::SettingsStore& store() { return *store_; }
    platform::Haptics& haptics() { return *haptics_; }
    platform::AudioBackend& audio() { return *audio_; }
    platform::Device& device() { return *device_; }

private:
    GameServices();
    std::unique_ptr<platform::SettingsStore> store_;
    std::unique_ptr<platform::Haptics> haptics_;
    std::unique_ptr<platform::AudioBackend> audio_;
    std::unique_ptr<platform::Device> device_;
};

}  // namespace keyrain
