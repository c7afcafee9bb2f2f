// Every device service of a run, owned in one place: the backend's
// composition root (backend::CreateServices) fills it with real ones, tests
// take the recording stand-ins. Install points a world's services at them.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/device/device.h"
#include "platform/device/haptics.h"
#include "platform/net/http_client.h"
#include "platform/render/font_rasteriser.h"
#include "platform/render/image_codec.h"
#include "platform/store/settings_store.h"

namespace keyrain::platform {

struct ServiceOptions {
    // The folder of the player's store file, or empty for an in-memory store
    // that keeps nothing (tests).
    std::filesystem::path dataDir;
    bool realAudio = false;    // open the audio device (else record only)
    bool realHaptics = false;  // rumble a controller (else record only)
    bool realLinks = false;    // hand links to the system (else record only)
    // The certificates HTTPS peers are checked against; empty: the system's own.
    std::filesystem::path trustedCertificates;
};

struct ServiceSet {
    // An in-memory store, recording audio, haptics and links, a device, a random
    // generator; no image codec or font rasteriser (those need a backend).
    static ServiceSet Recording();

    // Points the world's services at these; they must outlive the world.
    void Install(Services& services);

    // The player's data folder (empty: nothing is kept between runs).
    std::filesystem::path dataDir;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<Haptics> haptics;
    std::unique_ptr<Device> device;
    std::unique_ptr<Random> random;
    std::unique_ptr<ImageCodec> images;
    std::unique_ptr<FontRasteriser> fonts;
    std::unique_ptr<HttpClient> http;  // none in a recording set: downloads fail at once
};

}  // namespace keyrain::platform
