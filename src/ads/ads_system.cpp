/*
 * Fetches a logo and a short text file for the house advert, checks both and then opens a panel
 * with the result. CheckADS starts the Download routine, which does its work in steps across
 * frames: logo file, text file, parsing, decoding, panel. Two flags report progress: isLoadDone
 * says that nobody need wait any longer, isAdsDone that the advert is in place and need not be
 * fetched again. Failures go through GiveUp, which sets the first flag and leaves the second
 * alone.
 */
#include "ads/ads_system.h"

#include <algorithm>
#include <string_view>

#include "ads/house_ad_text.h"
#include "audio/sfx_manager.h"
#include "platform/core/static_state.h"
#include "platform/device/log.h"
#include "platform/net/downloads.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/png_header.h"
#include "platform/render/texture.h"
#include "shell/game_manager.h"
#include "shell/loader.h"

namespace keyrain {

namespace {

// The flag is static and so outlives the object that set it; without a reset, a new world could
// start with the check already over.
const platform::StaticReset kResetLoadDone{[] { AdsSystem::isLoadDone = false; }};

void ClickSound() {
    if (SfxManager* sfx = SfxManager::TryGet()) sfx->SFX_Click();
}

}  // namespace

void AdsSystem::CheckADS() {
    gameObject().SetActive(true);
    // A new check counts as pending unless the advert is already in place, so whoever polls the
    // flag waits afresh.
    isLoadDone = isAdsDone;
    // A check while the files are still coming waits for the same downloads.
    if (!isAdsDone && !IsRoutineRunning("Download")) StartRoutine("Download", Download());
}

void AdsSystem::ButtonInstall() {
    ClickSound();
    if (GameManager* links = GameManager::TryGet())
        (void)links->OpenLink(urlPackAge);
    else
        platform::Log::Error("No link opener for " + urlPackAge);
}

// Closing leaves isAdsDone as it is, so a later CheckADS does not download the advert again.
void AdsSystem::ButtonX() {
    platform::Log::Info(gameObject().name());
    ClickSound();
    if (PanelActive) PanelActive->SetActive(false);
}

// With countMax at 10, the first 11 calls raise counter to 11 and the 12th sets isLoadDone. The
// download itself goes on after that, and the panel can still open later.
void AdsSystem::CountWait() {
    if (counter > countMax)
        isLoadDone = true;
    else
        ++counter;
}

// isAdsDone stays false here, so the next CheckADS may try the downloads again.
void AdsSystem::GiveUp(std::string_view why) {
    platform::Log::Warn("House advert: " + std::string(why));
    isLoadDone = true;
}

// Without a MenuScreen the answer is no, which keeps Download waiting; without a Loader nothing
// can be busy, so the menu alone decides.
bool AdsSystem::isMenuShown() const {
    if (!MenuScreen || !MenuScreen->activeInHierarchy()) return false;
    const Loader* loader = Loader::TryGet();
    return !loader || !loader->isBusy();
}

platform::Routine AdsSystem::Download() {
    auto* downloads = world().findSystem<platform::Downloads>();
    // Tested before the missing downloads, so an advert that is switched off ends without a
    // warning.
    if (urlAds.empty()) {  // switched off
        isLoadDone = true;
        co_return;
    }
    if (!downloads) {
        GiveUp("this world has no downloads");
        co_return;
    }
    platform::DownloadTicket logo(*downloads, downloads->Get(urlAds + nameLogo, limitsLogo));
    while (!logo.result()) {
        CountWait();
        co_await platform::NextFrame{};
    }
    if (!logo.result()->ok()) {
        GiveUp(nameLogo + ": " + std::string(platform::OutcomeName(logo.result()->outcome)) + ", " +
               logo.result()->error);
        co_return;
    }
    // Nothing more is started, decoded or shown during a run.
    while (!isMenuShown())
        co_await platform::NextFrame{};
    platform::DownloadTicket content(*downloads,
                                     downloads->Get(urlAds + nameContent, limitsContent));
    while (!content.result()) {
        CountWait();
        co_await platform::NextFrame{};
    }
    if (!content.result()->ok()) {
        GiveUp(nameContent + ": " + std::string(platform::OutcomeName(content.result()->outcome)) +
               ", " + content.result()->error);
        co_return;
    }
    // The reference points into the ticket's result, so content must stay alive until the text is
    // parsed.
    const std::vector<std::uint8_t>& body = content.result()->body;
    auto text =
        ParseHouseAdText(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    if (!text) {
        GiveUp(nameContent + ": " + text.error());
        co_return;
    }
    while (!isMenuShown())
        co_await platform::NextFrame{};
    platform::Texture* picture = DecodeLogo(logo.result()->body);
    // Its pixels come from a loader thread (a small file can inflate to a large picture): the
    // menu's frames go on meanwhile.
    while (picture && !picture->decoded())
        co_await platform::NextFrame{};
    if (picture) picture->Settle();
    if (picture && !picture->pixels()) {
        GiveUp(nameLogo + " cannot be decoded");
        picture = nullptr;
    }
    // A null picture has been logged by now, either in DecodeLogo or just above.
    if (!picture) {
        isLoadDone = true;
        co_return;
    }
    if (PanelActive) PanelActive->SetActive(true);
    if (adLogo) {
        adLogo->SetTexture(picture);
        FitLogo(*picture);
    }
    if (adName) adName->SetText(text.value().name);
    // Appends to the prefix in place, so this may run once only; isAdsDone, set next, keeps
    // CheckADS from starting another download.
    urlPackAge += text.value().storeId;
    isAdsDone = true;
    isLoadDone = true;
}

platform::Texture* AdsSystem::DecodeLogo(const std::vector<std::uint8_t>& bytes) {
    const auto size = platform::ReadPngSize(bytes);
    if (!size) {
        GiveUp(nameLogo + " is not a PNG picture");
        return nullptr;
    }
    // The sides and the area are limited separately: 1024 x 256 is exactly the 262144 pixels
    // allowed, while 1024 x 512 is refused although each side fits.
    if (size->width == 0 || size->height == 0 || size->width > kMaxLogoSide ||
        size->height > kMaxLogoSide || std::uint64_t{size->width} * size->height > kMaxLogoPixels) {
        GiveUp(nameLogo + " is " + std::to_string(size->width) + " x " +
               std::to_string(size->height) + " pixels, more than a logo may have");
        return nullptr;
    }
    platform::TextureCache* textures = world().services().textures;
    platform::Texture* picture =
        textures ? textures->DecodeOffThread("HouseAd/Logo", bytes) : nullptr;
    if (!picture || static_cast<std::uint32_t>(picture->width()) != size->width ||
        static_cast<std::uint32_t>(picture->height()) != size->height) {
        GiveUp(nameLogo + " cannot be decoded");
        return nullptr;
    }
    return picture;
}

// The logo keeps its shape inside the box the scene gave it.
void AdsSystem::FitLogo(const platform::Texture& texture) {
    // A 400 x 100 logo in a 200 x 100 box gets scale min(0.5, 1) and becomes 200 x 50; a smaller
    // logo is enlarged the same way. DecodeLogo has refused zero sides, so the divisions hold. The
    // box is overwritten, so a second call would fit into the reduced size.
    platform::Transform& box = adLogo->transform();
    const platform::Vec2 room = box.size();
    const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
    const float scale = std::min(room.x / w, room.y / h);
    box.SetSize({w * scale, h * scale});
}

}  // namespace keyrain
