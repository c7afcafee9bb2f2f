// The menu: its top tabs switch the song list between all, new, hot and
// favourite songs, its bottom tabs switch whole pages, and it tells start-up
// when it is ready. The selected tabs last as long as the app.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Label;
}
class ListLevelV2;

class GameMenuManager : public platform::Behaviour, public platform::Singleton<GameMenuManager> {
public:
    // Index for index, one per tab (from the scene).
    std::vector<platform::GameObject*> lstFrameOn;
    std::vector<platform::GameObject*> lstFrameOn_Bot;
    std::vector<platform::Label*> lstTextOn;
    std::vector<platform::Label*> lstTextOn_Bot;
    std::vector<platform::GameObject*> lstSceneBot;
    ListLevelV2* ListLevelMenu = nullptr;
    // The My songs tab's word when it has no songs: how to add some, and where the folder is.
    platform::GameObject* MySongsEmpty = nullptr;
    static constexpr std::int32_t kTabMine = 4;
    std::int32_t idMenuToped = 0;
    std::int32_t idMenuBoted = 0;
    bool isLoadDone = false;
    // The house advert has been asked for (on the player's first sight of the menu).
    bool isCheckedAds = false;

    static constexpr float kCaptionOn = 1;
    static constexpr float kCaptionOff = 0.5f;

    // Clears isLoadDone and starts SpawnLevel, which sets it when the menu is ready.
    void LoadData();
    platform::Routine SpawnLevel();

    // Tab numbers outside the tabs there are are ignored.
    void ButtonMenuTop(std::int32_t idMenu);
    void ButtonMenuBottom(std::int32_t idMenu);
    // Shows the My songs tab's word when that tab is up and empty (after a change of songs).
    void ShowMySongsEmpty();

protected:
    void Awake() override { RegisterInstance(); }
    void Update(float dt) override;
};

// The top bar with the coin and star counters (MoneyCounters' tmpGold and
// tmpStar). It stands over the menu and the results screen.
class DataTop : public platform::Behaviour, public platform::Singleton<DataTop> {
public:
    // The coin counter's icon, where paid-out coins fly to.
    platform::Transform* GoldIcon = nullptr;

    static constexpr float kTimeCount = 0.3f;

    // Showing also refreshes the counters from the store.
    void ShowOrHide(bool isShow);
    // Display only, the store already holds the totals: writes the counters
    // at once (ending any count), or counts the coins from `from` to `to`.
    void ShowTotals(std::int32_t gold, std::int32_t star);
    void CountGold(std::int32_t from, std::int32_t to, float seconds = kTimeCount);

protected:
    void Awake() override { RegisterInstance(); }
    bool wantsUpdate() const override { return false; }
};

}  // namespace keyrain
