/*
 * Fills a song row and takes its buttons through to the song, unlocking it first where that is
 * needed. BindSong sets idLevel and price, and the lock, purchase and play methods work from
 * those, so a row has to be bound before its buttons are used. A coin purchase finishes within the
 * click, while an advert answers later through a callback that carries the song's id. The _EG
 * methods take the same steps as their namesakes but start the song through LoadToPlay_EG.
 */
#include "menu/info_level.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ads/ads_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "menu/list_level_v2.h"
#include "platform/render/label.h"
#include "platform/render/shown.h"
#include "shell/loader.h"

namespace keyrain {

namespace {

std::string Icon(std::int32_t n) {
    return "<sprite=" + std::to_string(n) + ">";
}

using platform::SetActive;
using platform::SetText;

}  // namespace

// Only a stored value of exactly 1 counts as unlocked.
bool InfoLevel::IsUnlocked() const {
    return DataManager::Get().GetLevel(idLevel) == 1;
}

// Three laps give three crowns in a row; four give one crown followed by ×4. Zero or fewer give an
// empty text, which clears the label of a re-bound row.
std::string InfoLevel::CrownText(std::int32_t laps) {
    static constexpr std::string_view kCrown = "\u265B";
    if (laps <= 0) return "";
    if (laps > kCrownsInRow) return std::string(kCrown) + "\u00D7" + std::to_string(laps);
    std::string out;
    for (std::int32_t i = 0; i < laps; ++i)
        out += kCrown;
    return out;
}

// Best stars (and endless crowns) for an unlocked song; no stars and the price for a locked one.
void InfoLevel::ShowLock(bool unlocked) {
    if (unlocked) {
        SetText(BESTSTAR, Icon(DataManager::Get().GetLevel_BestStar(idLevel)));
        SetText(CROWNS, CrownText(DataManager::Get().GetLevel_BestLaps(idLevel)));
    } else {
        SetText(BESTSTAR, Icon(0));
        SetText(CROWNS, "");
        SetText(txtPrice, std::to_string(price));
    }
    SetActive(ButtonPlay, unlocked);
    SetActive(ButtonAds, !unlocked);
    SetActive(ButtonGold, !unlocked);
}

// What both forms show: title, singer, picture. Null for a song the catalogue lacks.
const InfoDataLevel* InfoLevel::BindSong(std::int32_t id) {
    // Looked up before any field changes: an unknown id leaves the row showing, and acting on, its
    // former song.
    const InfoDataLevel* level = DataManager::FindLevel(id);
    if (!level) return nullptr;
    idLevel = id;
    price = level->price;
    SetText(NAMESONG, level->nameLevel);
    SetText(SINGER, level->singer);
    // Song 7 gets picture 7, while song 25 gets picture 19.
    SetText(HEAD, Icon(std::min(idLevel, kLastHead)));
    return level;
}

void InfoLevel::GetDataLevel(std::int32_t id, std::int32_t status) {
    const InfoDataLevel* level = BindSong(id);
    if (!level) return;
    // Ids start at 0 and the shown numbers at 1.
    SetText(ID, std::to_string(idLevel + 1));
    SetText(RANK, Icon(level->rank));
    ReloadFav();
    ShowLock(IsUnlocked());
    // Status 0 leaves the badge blank, and the others are shifted down by one, so status 1 shows
    // sprite 0.
    SetText(STATUS, status != 0 ? Icon(status - 1) : std::string());
}

void InfoLevel::GetDataLevel_EG(std::int32_t id) {
    if (BindSong(id)) ShowLock(IsUnlocked());
}

// Reads the lock, stars and crowns again for the song already bound; the title, singer and picture
// stay.
void InfoLevel::ReloadLevel() {
    ShowLock(IsUnlocked());
}

void InfoLevel::ReloadFav() {
    isFav = DataManager::Get().GetLevel_Fav(idLevel);
    // One number serves both as the stored mark and as the sprite to show.
    iFav = isFav ? 1 : 0;
    SetText(FAV, Icon(iFav));
}

void InfoLevel::Button_Play_Click() {
    SfxManager::Get().SFX_Play();
    Loader::Get().LoadToPlay(idLevel);
}

void InfoLevel::Button_Play_EG_Click() {
    SfxManager::Get().SFX_Play();
    Loader::Get().LoadToPlay_EG(idLevel);
}

// The lock is read again before any unlock: a song unlocked since the row
// was drawn (on the results screen, by an advert) is never paid for twice;
// the row catches up and the song starts.
bool InfoLevel::CatchUpIfUnlocked() {
    // False leaves the row untouched and sends the caller on to its advert or purchase. True means
    // the caller must start the song itself.
    if (!IsUnlocked()) return false;
    ReloadLevel();
    SfxManager::Get().SFX_Play();
    return true;
}

void InfoLevel::Button_Ads_Click() {
    if (CatchUpIfUnlocked()) return Loader::Get().LoadToPlay(idLevel);
    SfxManager::Get().SFX_Click();
    // With no ads manager the press only clicks and the song stays locked. The callback takes the
    // song's id as an argument because the row may show another song by the time it runs.
    if (AdsManager* ads = AdsManager::TryGet())
        ads->ShowAd_Level(idLevel, gameObject(),
                          [this](std::int32_t song) { AdsDone_Unlock(song); });
}

void InfoLevel::Button_Ads_EG_Click() {
    if (CatchUpIfUnlocked()) return Loader::Get().LoadToPlay_EG(idLevel);
    SfxManager::Get().SFX_Click();
    if (AdsManager* ads = AdsManager::TryGet())
        ads->ShowAd_Level_EG(idLevel, gameObject(),
                             [this](std::int32_t song) { AdsDone_Unlock_EG(song); });
}

// A refused purchase returns false with the row unchanged, and the callers then load nothing. A
// song found already unlocked returns true without touching the coins.
bool InfoLevel::BuyWithGold() {
    if (CatchUpIfUnlocked()) return true;
    // The coins and the unlock are stored together, or neither.
    if (!DataManager::Get().BuyLevel(idLevel, price)) return false;
    // Only the buttons are left to change, since BuyLevel has already stored the unlock.
    ShowUnlocked();
    SfxManager::Get().SFX_Unlock();
    return true;
}

void InfoLevel::Button_Gold_Click() {
    if (BuyWithGold()) Loader::Get().LoadToPlay(idLevel);
}

void InfoLevel::Button_Gold_EG_Click() {
    if (BuyWithGold()) Loader::Get().LoadToPlay_EG(idLevel);
}

void InfoLevel::ButtonFAV_Click() {
    // The toggle starts from the row's own copy, which GetDataLevel reads through ReloadFav; the
    // short form's binding does not read it.
    isFav = !isFav;
    iFav = isFav ? 1 : 0;
    SfxManager::Get().SFX_Click();
    DataManager::Get().SetLevel_Fav(idLevel, iFav);
    // The mark first: leaving the favourites list re-binds this row to another song.
    SetText(FAV, Icon(iFav));
    if (ListLevelV2* list = ListLevelV2::TryGet()) list->RemoveItem(idLevel);
}

// Stores the unlock itself, unlike ShowUnlocked, which only swaps the buttons.
void InfoLevel::UnlockLevel() {
    DataManager::Get().SetLevel(idLevel);
    ShowUnlocked();
}

void InfoLevel::ShowUnlocked() {
    SetActive(ButtonPlay, true);
    SetActive(ButtonGold, false);
    SetActive(ButtonAds, false);
}

// If the advert was asked for song 5 and the row now shows song 8, song 5 is stored as unlocked
// and the row keeps song 8's buttons.
void InfoLevel::Unlock(std::int32_t idAsked) {
    if (idAsked == idLevel)
        UnlockLevel();
    else
        DataManager::Get().SetLevel(idAsked);
    SfxManager::Get().SFX_Play();
}

void InfoLevel::AdsDone_Unlock(std::int32_t idAsked) {
    Unlock(idAsked);
    // Loads the song asked for, not idLevel, which may have changed since the request.
    Loader::Get().LoadToPlay(idAsked);
}

void InfoLevel::AdsDone_Unlock_EG(std::int32_t idAsked) {
    Unlock(idAsked);
    Loader::Get().LoadToPlay_EG(idAsked);
}

}  // namespace keyrain
