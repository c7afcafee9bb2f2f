#include "data/data_manager.h"

#include <string>

#include "audio/sfx_manager.h"
#include "data/catalogue.h"
#include "data/saturating_sum.h"
#include "menu/list_level_v2.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "platform/device/log.h"
#include "platform/render/label.h"

namespace keyrain {

namespace {
// Back to the launch value with every new world: the catalogue is read again by each scene.
const platform::StaticReset kResetSongList{[] { DataManager::listLevels.clear(); }};
}  // namespace

DataManager::DataManager(platform::SettingsStore& store, std::int32_t version,
                         std::int32_t versionRate)
    : Version(version), VersionRate(versionRate), store_(store) {}

std::int32_t DataManager::Get(const std::string& key) const {
    return store_.GetInt(key);
}
std::int32_t DataManager::Get(const std::string& key, std::int32_t id) const {
    return store_.GetInt(key + std::to_string(id));
}
void DataManager::Set(const std::string& key, std::int32_t value) {
    store_.SetInt(key, value);
}
void DataManager::Set(const std::string& key, std::int32_t id, std::int32_t value) {
    store_.SetInt(key + std::to_string(id), value);
}

// Creation check: runs before anything else reads the store.
void DataManager::Awake() {
    RegisterInstance();
    if (Get(KEY_OPENGAME) != Version) {
        store_.DeleteAll();
        SetLevel(0);
        SetLevel(1);
        SetLevel(2);
        Set(KEY_LEVEL_SELECTED, 0);
        SetItem(0);
        Set(KEY_ITEM_SELECTED, 0);
        Set(KEY_OPENGAME, Version);
    }
    if (Get(KEY_RATE) != VersionRate) {
        Set(KEY_RATE_COUNT, 0);
        Set(KEY_RATE_SHOW, 0);
        Set(KEY_RATE, VersionRate);
    }
    LoadDataMoney();
}

void DataManager::SetLevel(std::int32_t idLevel) {
    Set(KEY_LEVEL, idLevel, 1);
}
std::int32_t DataManager::GetLevel(std::int32_t idLevel) const {
    return Get(KEY_LEVEL, idLevel);
}
void DataManager::SetLevel_BestStar(std::int32_t idLevel, std::int32_t iStar) {
    Set(KEY_LEVEL_STAR, idLevel, iStar);
}
std::int32_t DataManager::GetLevel_BestStar(std::int32_t idLevel) const {
    return Get(KEY_LEVEL_STAR, idLevel);
}
std::int32_t DataManager::GetLevel_HightScore(std::int32_t idLevel) const {
    return Get(KEY_LEVEL_HIGHTSCORE, idLevel);
}
void DataManager::SetLevel_Fav(std::int32_t id, std::int32_t iFav) {
    Set(KEY_LEVEL_FAV, id, iFav);
}
bool DataManager::GetLevel_Fav(std::int32_t id) const {
    return Get(KEY_LEVEL_FAV, id) == 1;
}
void DataManager::SetLevel_Reward(std::int32_t idLevel) {
    Set(KEY_LEVEL_REWARD, idLevel, 1);
}
std::int32_t DataManager::GetLevel_Reward(std::int32_t idLevel) const {
    return Get(KEY_LEVEL_REWARD, idLevel);
}
void DataManager::SetItem(std::int32_t idItem) {
    Set(KEY_ITEM, idItem, 1);
    Set(KEY_ITEM_SELECTED, idItem);
}
bool DataManager::GetItem(std::int32_t idItem) const {
    return Get(KEY_ITEM, idItem) == 1;
}

void DataManager::SetLevel_Selected(std::int32_t id) {
    Set(KEY_LEVEL_SELECTED, id);
}
std::int32_t DataManager::GetLevel_Selected() const {
    return Get(KEY_LEVEL_SELECTED);
}
void DataManager::SetItem_Selected(std::int32_t idItem) {
    Set(KEY_ITEM_SELECTED, idItem);
}
std::int32_t DataManager::GetItem_Selected() const {
    return Get(KEY_ITEM_SELECTED);
}
void DataManager::Set_Rate_Count(std::int32_t value) {
    Set(KEY_RATE_COUNT, value);
}
std::int32_t DataManager::Get_Rate_Count() const {
    return Get(KEY_RATE_COUNT);
}
void DataManager::Set_Rate_Show(std::int32_t value) {
    Set(KEY_RATE_SHOW, value);
}
std::int32_t DataManager::Get_Rate_Show() const {
    return Get(KEY_RATE_SHOW);
}
void DataManager::Set_HowTo_Seen() {
    Set(KEY_HOWTO_SEEN, 1);
}
bool DataManager::Get_HowTo_Seen() const {
    return Get(KEY_HOWTO_SEEN) != 0;
}
std::int32_t DataManager::GetGold() const {
    return Get(KEY_MONEY_GOLD);
}
std::int32_t DataManager::GetStar() const {
    return Get(KEY_MONEY_STAR);
}
void DataManager::SetGold(std::int32_t plus) {
    Set(KEY_MONEY_GOLD, SaturatingAdd(GetGold(), plus));
}
void DataManager::SetStar(std::int32_t plus) {
    Set(KEY_MONEY_STAR, SaturatingAdd(GetStar(), plus));
}

void DataManager::LoadDataMoney() {
    if (tmpGold) tmpGold->SetText(std::to_string(GetGold()));
    if (tmpStar) tmpStar->SetText(std::to_string(GetStar()));
}

void DataManager::DoCountGold(std::int32_t plus) {
    const std::int32_t from = GetGold();
    const std::int32_t to = SaturatingAdd(from, plus);
    Set(KEY_MONEY_GOLD, to);  // the store is right at once; only the label lags
    if (tmpGold) {
        platform::Label* label = tmpGold;
        world()
            .system<platform::Tweens>()
            .Counter(label->gameObject(), from, to, 0.3f,
                     [label](int v) { label->SetText(std::to_string(v)); })
            .SetEase(platform::Ease::Linear);
    }
}

bool DataManager::isCheckGold(std::int32_t price) {
    if (GetGold() < price) {
        SfxManager::Get().SFX_GoldNot();
        if (puAdsGold) puAdsGold->Show();
        return false;
    }
    DoCountGold(-price);
    return true;
}

bool DataManager::isCheckGold_Item(std::int32_t price) {
    return isCheckGold(price);
}

void DataManager::RaiseBestStar(std::int32_t idLevel, std::int32_t iStar) {
    const std::int32_t a = GetLevel_BestStar(idLevel);
    if (a < iStar) {
        SetLevel_BestStar(idLevel, iStar);
        SetStar(ClampToInt32(static_cast<std::int64_t>(iStar) - a));
    }
}

void DataManager::SetLevel_CheckHightScore(std::int32_t idLevel, std::int32_t iStar,
                                           std::int32_t iScore) {
    if (GetLevel_HightScore(idLevel) < iScore) Set(KEY_LEVEL_HIGHTSCORE, idLevel, iScore);
    RaiseBestStar(idLevel, iStar);
}

void DataManager::SetDataEndGame(std::int32_t idLevel, std::int32_t iStar, std::int32_t iGold) {
    RaiseBestStar(idLevel, iStar);
    SetGold(iGold);
    LoadDataMoney();
    Set(KEY_LEVEL_SELECTED, idLevel);
}

void DataManager::CheckShowRate() {
    const std::int32_t count = Get_Rate_Count();
    const std::int32_t show = Get_Rate_Show();
    if (count < show) {
        Set_Rate_Count(count + 1);
        return;
    }
    Set_Rate_Count(0);
    Set_Rate_Show(show + 2);
    if (puRate) puRate->Show();
}

void DataManager::LoadDataBackMenu() {
    if (ListLevelMenu) ListLevelMenu->ReloadData();
    CheckShowRate();
}

void DataManager::TESTDATA() {
    store_.DeleteAll();
    for (std::int32_t i = 0; i < 20; ++i) {
        SetLevel(i);
        SetLevel_BestStar(i, 3);
    }
    Set(KEY_LEVEL_SELECTED, 0);
    Set(KEY_MONEY_GOLD, 9999);
    LoadDataMoney();
}

void DataManager::LoadData() {
    isLoadDone = false;
    StartRoutine("StartLoadData", StartLoadData());
}

platform::Routine DataManager::StartLoadData() {
    auto catalogue = ParseCatalogue(DataLevel);
    if (catalogue) {
        for (std::size_t i = 0; i < catalogue.value().size(); ++i) {
            const InfoDataLevel& level = catalogue.value()[i];
            if (level.status == 2)
                lstID_Hot.push_back(static_cast<std::int32_t>(i));
            else if (level.status == 1)
                lstID_New.push_back(static_cast<std::int32_t>(i));
            listLevels.push_back(level);
        }
    } else {
        catalogueError = catalogue.error();
        platform::Log::Error("Song catalogue: " + catalogueError);
    }
    if (ListLevelMenu) ListLevelMenu->LoadData();
    isLoadDone = true;
    co_return;
}

}  // namespace keyrain
