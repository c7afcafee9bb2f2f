// One row of a song list: picture, number, title, singer, badges, best stars
// or price, and the ways to play the song, unlock it (coins or an advert) and
// mark it as a favourite. The full form serves the menu, the short form the
// results screen's suggestions. Rows are re-bound as the list scrolls, so a
// row's buttons always act on the song it shows now.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Label;
}
class InfoDataLevel;

class InfoLevel : public platform::Behaviour {
public:
    platform::Label* ID = nullptr;
    platform::Label* HEAD = nullptr;
    platform::Label* NAMESONG = nullptr;
    platform::Label* SINGER = nullptr;
    platform::Label* BESTSTAR = nullptr;
    platform::Label* CROWNS = nullptr;  // a crown per endless lap, beside the stars
    platform::Label* FAV = nullptr;
    platform::Label* STATUS = nullptr;
    platform::Label* RANK = nullptr;
    platform::GameObject* ButtonPlay = nullptr;
    platform::GameObject* ButtonAds = nullptr;
    platform::GameObject* ButtonGold = nullptr;
    platform::Label* txtPrice = nullptr;
    std::int32_t idLevel = 0;
    std::int32_t iFav = 0;
    bool isFav = false;
    std::int32_t price = 0;

    static constexpr std::int32_t kLastHead = 19;    // songs from here on share the last picture
    static constexpr std::int32_t kCrownsInRow = 3;  // more laps show as one crown and a count

    // The crowns of a song's best laps: none, one per lap, or a crown and "×N".
    static std::string CrownText(std::int32_t laps);

    // Binding.
    void GetDataLevel(std::int32_t idLevel, std::int32_t status);
    void GetDataLevel_EG(std::int32_t idLevel);
    void ReloadLevel();
    void ReloadFav();

    // Buttons of the full row.
    void Button_Play_Click();
    void Button_Ads_Click();
    void Button_Gold_Click();
    void ButtonFAV_Click();
    // Buttons of the short row.
    void Button_Play_EG_Click();
    void Button_Ads_EG_Click();
    void Button_Gold_EG_Click();

    // After a watched advert. The song is the one asked for when the advert
    // was requested, whatever this row shows by now.
    void AdsDone_Unlock(std::int32_t idAsked);
    void AdsDone_Unlock_EG(std::int32_t idAsked);
    void UnlockLevel();

protected:
    bool wantsUpdate() const override { return false; }

private:
    const InfoDataLevel* BindSong(std::int32_t id);
    bool IsUnlocked() const;
    bool CatchUpIfUnlocked();
    void ShowLock(bool unlocked);
    void ShowUnlocked();  // the play button in place of the lock's
    // The coin purchase shared by both forms; true when the song may start.
    bool BuyWithGold();
    void Unlock(std::int32_t idAsked);
};

}  // namespace keyrain
