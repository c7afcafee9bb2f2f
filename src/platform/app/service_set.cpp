/*
 * Builds a service set that records instead of reaching real devices, and lends a set's services
 * to a world while keeping ownership.
 */
#include "platform/app/service_set.h"

#include "platform/audio/audio_recording.h"

namespace keyrain::platform {

ServiceSet ServiceSet::Recording() {
    ServiceSet s;
    s.store = std::make_unique<MemorySettingsStore>();
    s.audio = std::make_unique<RecordingBackend>();
    s.haptics = std::make_unique<RecordingHaptics>();
    s.device = std::make_unique<Device>(std::make_unique<RecordingLinkOpener>());
    s.random = std::make_unique<Random>();
    return s;
}

// A member not set is passed on as null, as http is after Recording(); replacing one later needs
// another Install.
void ServiceSet::Install(Services& services) {
    services.store = store.get();
    services.audio = audio.get();
    services.haptics = haptics.get();
    services.device = device.get();
    services.random = random.get();
    services.http = http.get();
}

}  // namespace keyrain::platform
