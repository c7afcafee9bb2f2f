// A scrolling list of songs on the engine's recycling list view: only the
// rows on screen exist, re-bound to other songs as it scrolls. The menu's
// list (isMenu) has full rows and four selections switched by the top tabs;
// the results screen's list has short rows of every song.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/info_data_level.h"
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/input/list_view.h"

namespace keyrain {

class InfoLevel;

class MyListItemViewsHolder : public platform::ListViewsHolder {
public:
    InfoLevel* infoLevel = nullptr;

    void CollectViews();
    void UpdateItem(std::int32_t idLevel, std::int32_t iStatus);
    void UpdateItem_EG(std::int32_t idLevel);
};

// Sits on the object of a RecyclingListView, added after it.
class ListLevelV2 : public platform::Behaviour,
                    public platform::Singleton<ListLevelV2>,
                    public platform::ListAdapter {
public:
    // The records point into DataManager::listLevels, which is fixed once read.
    platform::ListItems<const InfoDataLevel*> Data;
    bool isMenu = true;
    std::vector<InfoLevel*> lstLevelPre;  // rows created since the last RemoveAll
    std::vector<const InfoDataLevel*> arrLevel_All;
    std::vector<const InfoDataLevel*> arrLevel_New;
    std::vector<const InfoDataLevel*> arrLevel_Hot;
    std::vector<const InfoDataLevel*> arrLevel_Fav;
    std::vector<const InfoDataLevel*> arrLevel_Mine;  // the player's own songs
    bool isScnFav = false;
    // Which selection is shown, for filling the list again after the catalogue changed.
    enum class Selection { All, New, Hot, Fav, Mine };
    Selection shown = Selection::All;
    // Shown over the favourites tab while it lists no song: how to add one.
    platform::GameObject* EmptyFav = nullptr;

    // The row template (its root carries an InfoLevel) and its height, from the scene.
    platform::ObjectTemplate rowTemplate;
    float rowHeightUnits = 150;

    void LoadData();
    void LoadDataEG();
    void LoadLevel_All();
    void LoadLevel_New();
    void LoadLevel_Hot();
    void LoadLevel_Fav();
    void LoadLevel_Mine();
    // After the catalogue's records changed: the selections again, the one shown kept.
    void ReloadCatalogue();
    void RemoveAll();
    void RemoveItem(std::int32_t idLevel);
    // Refreshes lock state, stars and price of every row on screen.
    void ReloadData();
    void AddItemsAt(int index, std::vector<const InfoDataLevel*> items);
    void SetItems(std::vector<const InfoDataLevel*> items);
    void SpawnLevel(const std::vector<const InfoDataLevel*>* newItems);

    platform::RecyclingListView* view() const { return view_; }

    // The list view's requests.
    float rowHeight() const override { return rowHeightUnits; }
    std::unique_ptr<platform::ListViewsHolder> CreateViewsHolder(int itemIndex) override;
    void UpdateViewsHolder(platform::ListViewsHolder& holder) override;

protected:
    void Awake() override;
    bool wantsUpdate() const override { return false; }

private:
    void Show(const std::vector<const InfoDataLevel*>& selection);
    void ShowEmptyFav();

    platform::RecyclingListView* view_ = nullptr;
};

}  // namespace keyrain
