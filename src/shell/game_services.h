// The device services a game world runs on, owned in one place: resources,
// the player's store, pictures, fonts, audio and haptics. The app fills it
// with real backends; tests and headless runs with recording ones.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/result.h"
#include "platform/world.h"

namespace keyrain::platform {
class Resources;
class SettingsStore;
class Haptics;
class AudioBackend;
class Device;
class TextureCache;
class SpriteCache;
class FontCache;
}  // namespace keyrain::platform

namespace keyrain {

struct GameServicesOptions {
    // Where resources are looked for, first match wins (the build's assets folder last).
    std::vector<std::filesystem::path> assetDirs;
    // The player's data: a folder for the store file, or empty for an
    // in-memory store that keeps nothing (tests).
    std::filesystem::path dataDir;
    bool realAudio = false;    // open the audio device (else record only)
    bool realHaptics = false;  // rumble a controller (else record only)
};

class GameServices {
public:
    // Fails (with a message) when the player's store cannot be opened.
    static platform::Result<std::unique_ptr<GameServices>> Create(const GameServicesOptions& options);
    ~GameServices();

    // Points the world's services at these; they must outlive the world.
    void Install(platform::World& world);

    platform::Resources& resources() { return *resources_; }
    platform::SettingsStore& store() { return *store_; }
    platform::Haptics& haptics() { return *haptics_; }
    platform::AudioBackend& audio() { return *audio_; }
    platform::Device& device() { return *device_; }

private:
    GameServices();
    std::unique_ptr<platform::Resources> resources_;
    std::unique_ptr<platform::SettingsStore> store_;
    std::unique_ptr<platform::Haptics> haptics_;
    std::unique_ptr<platform::AudioBackend> audio_;
    std::unique_ptr<platform::Device> device_;
    std::unique_ptr<platform::TextureCache> textures_;
    std::unique_ptr<platform::SpriteCache> sprites_;
    std::unique_ptr<platform::FontCache> fonts_;
};

}  // namespace keyrain
