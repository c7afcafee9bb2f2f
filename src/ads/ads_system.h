// The house advert: a panel with a logo, a name and an install button for an
// app of ours, both files downloaded over HTTPS from the house-advert server
// when CheckADS is called (the menu calls it when the player first reaches
// it). The logo comes first; when it fails the text is never asked for. A
// panel opens only over the menu, never during a run, and at most once a
// launch. Whatever fails is logged and nothing is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/net/http_client.h"

namespace keyrain {

namespace platform {
class Label;
class RawImage;
class Texture;
}  // namespace platform

class AdsSystem : public platform::Behaviour, public platform::Singleton<AdsSystem> {
public:
    // The base address (ending in "/"); the file names are appended to it
    // unchanged. Empty: no house advert.
    std::string urlAds;
    std::string nameLogo = "ad_logo.png";
    std::string nameContent = "ad_content.txt";
    // The store-link prefix; once the advert is shown it holds the whole link.
    std::string urlPackAge = "market://details?id=";
    platform::GameObject* PanelActive = nullptr;
    platform::RawImage* adLogo = nullptr;
    platform::Label* adName = nullptr;
    // The check is over: downloaded, failed, or waited on for more than countMax frames.
    static inline bool isLoadDone = false;
    bool isAdsDone = false;
    std::int32_t countMax = 10;
    // Frames spent waiting for downloads, across both files and every check; never reset.
    std::int32_t counter = 0;

    // The screen the panel may open over (the menu's root).
    platform::GameObject* MenuScreen = nullptr;
    platform::HttpLimits limitsLogo{5000, 15000, std::size_t{256} * 1024};
    platform::HttpLimits limitsContent{5000, 15000, 4096};
    // The largest logo shown, by its header, before it is decoded.
    static constexpr std::uint32_t kMaxLogoSide = 1024;
    static constexpr std::uint64_t kMaxLogoPixels = std::uint64_t{512} * 512;

    // Shows this object; unless the advert is already shown (or being
    // fetched), starts fetching it.
    void CheckADS();
    // Opens the store link (the bare prefix before any advert arrived, which the device refuses).
    void ButtonInstall();
    void ButtonX();

protected:
    void Awake() override { RegisterInstance(); }

private:
    platform::Routine Download();
    // Counts one frame of waiting for a file.
    void CountWait();
    void GiveUp(std::string_view why);
    // The menu is on screen and no move (or run) is under way.
    bool isMenuShown() const;
    // The logo as a texture, or null (logged) when it is no PNG of an allowed size.
    platform::Texture* DecodeLogo(const std::vector<std::uint8_t>& bytes);
    void FitLogo(const platform::Texture& texture);
};

}  // namespace keyrain
