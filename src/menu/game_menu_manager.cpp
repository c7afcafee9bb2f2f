/*
 * Switches the menu's two rows of tabs and writes the coin and star counters. Each row remembers
 * its selected tab, and a press turns the new tab on, the old one off, and then stores the new
 * number. The top row also reloads the song list, while the bottom row swaps whole pages. DataTop
 * writes to labels owned by MoneyCounters, ending a label's running tween first so that two
 * writers never compete for it.
 */
#include "menu/game_menu_manager.h"

#include <string>
#include <utility>

#include "ads/ads_system.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "menu/list_level_v2.h"
#include "menu/money_counters.h"
#include "menu/timing_manager.h"
#include "platform/core/tween.h"
#include "platform/render/label.h"
#include "platform/render/shown.h"
#include "shell/loader.h"

namespace keyrain {

namespace {

// Index 4 in a list of four gives null instead of a read past the end.
template <class T>
T* At(const std::vector<T*>& list, std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : nullptr;
}

using platform::SetActive;

// At once, and no running fade may overwrite it afterwards.
void SetAlphaNow(platform::Label* label, float alpha) {
    if (!label) return;
    label->world().system<platform::Tweens>().Kill(label->gameObject());
    label->SetAlpha(alpha);
}

using platform::SetText;

}  // namespace

// The flag is cleared before the routine starts; cleared afterwards, it could wipe out the true
// that SpawnLevel sets.
void GameMenuManager::LoadData() {
    isLoadDone = false;
    StartRoutine("SpawnLevel", SpawnLevel());
}

// The co_return makes this a coroutine although it waits for nothing, so the menu counts as ready
// as soon as the routine runs.
platform::Routine GameMenuManager::SpawnLevel() {
    isLoadDone = true;
    co_return;
}

// The menu only updates while it is shown; it is first seen once no curtain covers it.
void GameMenuManager::Update(float /*dt*/) {
    // Runs its checks once. A busy loader returns before the flag is set, so the next frame tries
    // again; with no loader at all the checks go ahead.
    if (isCheckedAds) return;
    if (const Loader* loader = Loader::TryGet(); loader && loader->isBusy()) return;
    isCheckedAds = true;
    if (AdsSystem* house = AdsSystem::TryGet()) house->CheckADS();
    // What of the catalogue and the player's songs folder could not be a song.
    if (DataManager* data = DataManager::TryGet()) data->TellRefusals();
}

void GameMenuManager::ButtonMenuTop(std::int32_t idMenu) {
    // Pressing the tab that is already up makes no sound and reloads nothing.
    if (idMenu == idMenuToped) return;
    if (idMenu < 0 || static_cast<std::size_t>(idMenu) >= lstFrameOn.size()) return;
    SfxManager::Get().SFX_ClickPage();
    SetActive(At(lstFrameOn, idMenu), true);
    SetActive(At(lstFrameOn, idMenuToped), false);
    SetAlphaNow(At(lstTextOn, idMenu), kCaptionOn);
    SetAlphaNow(At(lstTextOn, idMenuToped), kCaptionOff);
    // Stored before the list loads, because ShowMySongsEmpty reads it to know which tab is up.
    idMenuToped = idMenu;
    if (!ListLevelMenu) return;
    switch (idMenu) {
        case 1:
            ListLevelMenu->LoadLevel_New();
            break;
        case 2:
            ListLevelMenu->LoadLevel_Hot();
            break;
        case 3:
            ListLevelMenu->LoadLevel_Fav();
            break;
        case kTabMine:
            ListLevelMenu->LoadLevel_Mine();
            break;
        // Tab 0 lands here, as does any tab number without a case of its own.
        default:
            ListLevelMenu->LoadLevel_All();
            break;
    }
    // Comes after the load, so the count it tests belongs to the new tab's list.
    ShowMySongsEmpty();
}

void GameMenuManager::ShowMySongsEmpty() {
    SetActive(MySongsEmpty,
              idMenuToped == kTabMine && ListLevelMenu && ListLevelMenu->Data.count() == 0);
}

void GameMenuManager::ButtonMenuBottom(std::int32_t idMenu) {
    if (idMenu == idMenuBoted) return;
    // The pages set the range here, so idMenuBoted only ever takes the number of a page that
    // exists.
    if (idMenu < 0 || static_cast<std::size_t>(idMenu) >= lstSceneBot.size()) return;
    SfxManager::Get().SFX_Click_Status();
    // The timing page stops its sounds and gives the settings page back.
    if (TimingManager* timing = TimingManager::TryGet()) timing->Close();
    SetActive(At(lstFrameOn_Bot, idMenu), true);
    SetActive(At(lstFrameOn_Bot, idMenuBoted), false);
    // The captions are sprite tags: sprite 1 marks the selected tab and sprite 0 the one just
    // left.
    SetText(At(lstTextOn_Bot, idMenu), "<sprite=1>");
    SetText(At(lstTextOn_Bot, idMenuBoted), "<sprite=0>");
    SetActive(At(lstSceneBot, idMenu), true);
    SetActive(At(lstSceneBot, idMenuBoted), false);
    idMenuBoted = idMenu;
    if (idMenu == 0) DataManager::Get().LoadDataMoney();
}

void DataTop::ShowOrHide(bool isShow) {
    gameObject().SetActive(isShow);
    if (isShow) DataManager::Get().LoadDataMoney();
}

void DataTop::ShowTotals(std::int32_t gold, std::int32_t star) {
    const MoneyCounters* counters = MoneyCounters::TryGet();
    if (!counters) return;
    for (auto [label, value] :
         {std::pair{counters->tmpGold, gold}, std::pair{counters->tmpStar, star}})
        if (label) {
            // A count started by CountGold would otherwise go on and overwrite this total on its
            // next step.
            world().system<platform::Tweens>().Kill(label->gameObject());
            label->SetText(std::to_string(value));
        }
}

// Counts on the label's own object, which is what lets ShowTotals or a newer count end it. The
// steps are even: from 100 to 150 over 0.3 seconds, the label reads about 125 halfway.
void DataTop::CountGold(std::int32_t from, std::int32_t to, float seconds) {
    const MoneyCounters* counters = MoneyCounters::TryGet();
    platform::Label* label = counters ? counters->tmpGold : nullptr;
    if (!label) return;
    auto& tweens = world().system<platform::Tweens>();
    tweens.Kill(label->gameObject());
    tweens
        .Counter(label->gameObject(), from, to, seconds,
                 [label](int v) { label->SetText(std::to_string(v)); })
        .SetEase(platform::Ease::Linear);
}

}  // namespace keyrain
