/*
 * Builds the backends the options ask for, holds them in unique pointers and lends their addresses
 * to a world. Create comes first and gives a filled object or an error; Install then copies four
 * raw pointers, so ownership stays here.
 */
#include "shell/game_services.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_recording.h"
#include "platform/device/device.h"
#include "platform/device/haptics.h"
#include "platform/sdl/sdl_haptics.h"
#include "platform/sdl/sqlite_settings_store.h"
#include "platform/store/settings_store.h"

namespace keyrain {

// Defined here because the header only forward-declares the backend types, and the unique pointers
// need the complete types to delete them.
GameServices::GameServices() = default;
GameServices::~GameServices() = default;

platform::Result<std::unique_ptr<GameServices>> GameServices::Create(
    const GameServicesOptions& options) {
    using R = platform::Result<std::unique_ptr<GameServices>>;
    // The constructor is private, out of reach of std::make_unique.
    auto s = std::unique_ptr<GameServices>(new GameServices());
    if (options.dataDir.empty()) {
        s->store_ = std::make_unique<platform::MemorySettingsStore>();
    } else {
        auto store = platform::SqliteSettingsStore::Open(options.dataDir / "settings.db");
        // Returning here destroys the partly filled object before any haptics or audio backend is
        // created.
        if (!store) return R::Fail(store.error());
        s->store_ = std::move(store).value();
    }
    if (options.realHaptics)
        s->haptics_ = std::make_unique<platform::SdlHaptics>();
    else
        s->haptics_ = std::make_unique<platform::RecordingHaptics>();
    s->audio_ = options.realAudio ? platform::OpenAudioBackend()
                                  : std::make_unique<platform::RecordingBackend>();
    s->device_ = std::make_unique<platform::Device>();
    return s;
}

void GameServices::Install(platform::World& world) {
    platform::Services& s = world.services();
    s.store = store_.get();
    s.haptics = haptics_.get();
    s.audio = audio_.get();
    s.device = device_.get();
}

}  // namespace keyrain
