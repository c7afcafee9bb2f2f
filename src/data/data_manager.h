// The player's stored progress: every key the game stores, with its rules, the
// coin check, the star total and the rate prompt's schedule. There is no copy
// in memory: every query reads the store and every change writes it at once.
// Also reads the song catalogue at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/info_data_level.h"
#include "platform/core/behaviour.h"
#include "platform/core/result.h"
#include "platform/store/settings_store.h"

namespace keyrain {

namespace platform {
class Label;
}
class ShowPopup;
class PopupAdsGold;
class ListLevelV2;

class DataManager : public platform::Behaviour, public platform::Singleton<DataManager> {
public:
    // The store must outlive the manager; the creation check runs in Awake.
    explicit DataManager(platform::SettingsStore& store, std::int32_t version,
                         std::int32_t versionRate);
    // The manager itself (its own Get reads a stored key).
    using platform::Singleton<DataManager>::Get;

    // Scene references (may stay null until the screens that own them exist).
    ShowPopup* puRate = nullptr;
    std::string DataLevel;  // the catalogue JSON text
    platform::Label* tmpGold = nullptr;
    platform::Label* tmpStar = nullptr;
    PopupAdsGold* puAdsGold = nullptr;
    ListLevelV2* ListLevelMenu = nullptr;

    const std::string KEY_OPENGAME = "KEY_OPENGAME";
    const std::string KEY_LEVEL = "KEY_LEVEL";
    const std::string KEY_LEVEL_HIGHTSCORE = "KEY_LEVEL_HIGHTSCORE";
    const std::string KEY_LEVEL_STAR = "KEY_LEVEL_STAR";
    const std::string KEY_LEVEL_SELECTED = "KEY_LEVEL_SELECTED";
    const std::string KEY_LEVEL_FAV = "KEY_LEVEL_FAV";
    const std::string KEY_LEVEL_REWARD = "KEY_LEVEL_REWARD";
    const std::string KEY_ITEM = "KEY_ITEM";
    const std::string KEY_ITEM_SELECTED = "KEY_ITEM_SELECTED";
    const std::string KEY_MONEY_GOLD = "KEY_MONEY_GOLD";
    const std::string KEY_MONEY_STAR = "KEY_MONEY_STAR";
    const std::string KEY_RATE = "KEY_RATE";
    const std::string KEY_RATE_SHOW = "KEY_RATE_SHOW";
    const std::string KEY_RATE_COUNT = "KEY_RATE_COUNT";
    // 1 once the player has started a first run (the how-to-play line is shown until then).
    const std::string KEY_HOWTO_SEEN = "KEY_HOWTO_SEEN";

    const std::int32_t Version;
    const std::int32_t VersionRate;

    // The catalogue, read once at start-up; position = song index.
    static inline std::vector<InfoDataLevel> listLevels;
    // The song at a catalogue position, or null when there is none.
    static const InfoDataLevel* FindLevel(std::int32_t idLevel) {
        return idLevel >= 0 && idLevel < static_cast<std::int32_t>(listLevels.size())
                   ? &listLevels[static_cast<std::size_t>(idLevel)]
                   : nullptr;
    }
    std::vector<std::int32_t> lstID_New;
    std::vector<std::int32_t> lstID_Hot;
    bool isLoadDone = false;

    // Per song and per item.
    void SetLevel(std::int32_t idLevel);
    std::int32_t GetLevel(std::int32_t idLevel) const;
    void SetLevel_BestStar(std::int32_t idLevel, std::int32_t iStar);
    std::int32_t GetLevel_BestStar(std::int32_t idLevel) const;
    std::int32_t GetLevel_HightScore(std::int32_t idLevel) const;
    void SetLevel_Fav(std::int32_t id, std::int32_t iFav);
    bool GetLevel_Fav(std::int32_t id) const;
    void SetLevel_Reward(std::int32_t idLevel);
    std::int32_t GetLevel_Reward(std::int32_t idLevel) const;
    void SetItem(std::int32_t idItem);
    bool GetItem(std::int32_t idItem) const;

    // Global.
    void SetLevel_Selected(std::int32_t id);
    std::int32_t GetLevel_Selected() const;
    void SetItem_Selected(std::int32_t idItem);
    std::int32_t GetItem_Selected() const;
    void Set_Rate_Count(std::int32_t value);
    std::int32_t Get_Rate_Count() const;
    void Set_Rate_Show(std::int32_t value);
    std::int32_t Get_Rate_Show() const;
    void Set_HowTo_Seen();
    bool Get_HowTo_Seen() const;
    std::int32_t GetGold() const;
    std::int32_t GetStar() const;
    void SetGold(std::int32_t plus);
    void SetStar(std::int32_t plus);

    // With rules.
    void LoadDataMoney();
    void DoCountGold(std::int32_t plus);
    bool isCheckGold(std::int32_t price);
    bool isCheckGold_Item(std::int32_t price);
    void SetLevel_CheckHightScore(std::int32_t idLevel, std::int32_t iStar, std::int32_t iScore);
    void SetDataEndGame(std::int32_t idLevel, std::int32_t iStar, std::int32_t iGold);
    void CheckShowRate();
    void LoadDataBackMenu();
    void TESTDATA();

    // Catalogue: LoadData starts StartLoadData, which sets isLoadDone when the
    // catalogue and the menu's list are ready. A catalogue that cannot be read
    // leaves an empty list and its error in catalogueError.
    void LoadData();
    platform::Routine StartLoadData();
    std::string catalogueError;

    platform::SettingsStore& store() const { return store_; }

protected:
    void Awake() override;

private:
    std::int32_t Get(const std::string& key) const;
    std::int32_t Get(const std::string& key, std::int32_t id) const;
    void Set(const std::string& key, std::int32_t value);
    void Set(const std::string& key, std::int32_t id, std::int32_t value);
    // Raises a song's best stars (and the star total by the improvement).
    void RaiseBestStar(std::int32_t idLevel, std::int32_t iStar);

    platform::SettingsStore& store_;
};

}  // namespace keyrain
