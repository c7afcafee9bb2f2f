// The app's two outward links, its own store page and the privacy policy,
// opened through the device's checked link opener. A link that cannot be
// opened is logged and shown to the player (when a message box exists).
// Either may be left unset (a build for no store, with no policy page): then
// no button offers it.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/result.h"

namespace keyrain {

class GameManager : public platform::Behaviour, public platform::Singleton<GameManager> {
public:
    std::string idRate;  // the app's store identifier
    std::string Pack = "market://details?id=";
    std::string urlPolicy;  // the privacy-policy document
    // Where a store link goes on a desktop, which has no store app.
    std::string urlStoreWeb;

    GameManager();

    // Whether the link is set: a bare store prefix or an empty address leads nowhere.
    bool HasStorePage() const { return !idRate.empty(); }
    bool HasPolicy() const { return !urlPolicy.empty(); }

    void RateClick() { OpenLink(Pack + idRate); }
    void PolicyClick() { OpenLink(urlPolicy); }
    platform::Status OpenLink(std::string_view url);

protected:
    void Awake() override { RegisterInstance(); }
};

}  // namespace keyrain
