/*
 * Keeps the song selections as lists of record pointers and shows one of them at a time through
 * the recycling list. Awake binds Data to the view and installs this object as its adapter.
 * LoadData and LoadDataEG do the first fill; after that the LoadLevel methods empty Data, append
 * another selection and note the choice in `shown` and isScnFav. The view calls back into
 * CreateViewsHolder for a row and UpdateViewsHolder to bind it, and the holder passes the song's
 * id on to its InfoLevel.
 */
#include "menu/list_level_v2.h"

#include "data/data_manager.h"
#include "menu/info_level.h"

namespace keyrain {

namespace {

using Records = std::vector<const InfoDataLevel*>;

// Keeps the order of `ids` and drops those FindLevel does not find, so the result can be shorter
// than the input. A repeated id gives a repeated row.
Records Select(const std::vector<std::int32_t>& ids) {
    Records out;
    out.reserve(ids.size());
    for (std::int32_t id : ids)
        if (const InfoDataLevel* level = DataManager::FindLevel(id)) out.push_back(level);
    return out;
}

// These are pointers to the elements of listLevels, not copies, so they must be gathered again
// whenever those elements move or are replaced.
Records AllSongs() {
    Records out;
    out.reserve(DataManager::listLevels.size());
    for (const InfoDataLevel& level : DataManager::listLevels)
        out.push_back(&level);
    return out;
}

}  // namespace

void MyListItemViewsHolder::CollectViews() {
    infoLevel = root ? root->GetComponent<InfoLevel>() : nullptr;
}

void MyListItemViewsHolder::UpdateItem(std::int32_t idLevel, std::int32_t iStatus) {
    if (infoLevel) infoLevel->GetDataLevel(idLevel, iStatus);
}

void MyListItemViewsHolder::UpdateItem_EG(std::int32_t idLevel) {
    if (infoLevel) infoLevel->GetDataLevel_EG(idLevel);
}

void ListLevelV2::Awake() {
    RegisterInstance();
    view_ = gameObject().GetComponent<platform::RecyclingListView>();
    if (!view_) return;
    view_->settings().keepVelocityOnCountChange = true;
    Data.Bind(*view_);
    view_->SetAdapter(this);
}

std::unique_ptr<platform::ListViewsHolder> ListLevelV2::CreateViewsHolder(int /*itemIndex*/) {
    auto holder = std::make_unique<MyListItemViewsHolder>();
    // The holder is still returned, with infoLevel null, so a later bind of it does nothing.
    if (!rowTemplate || !view_) return holder;
    holder->root = &world().Instantiate(rowTemplate, view_->content());
    holder->root->SetActive(true);
    holder->CollectViews();
    if (holder->infoLevel) lstLevelPre.push_back(holder->infoLevel);
    return holder;
}

void ListLevelV2::UpdateViewsHolder(platform::ListViewsHolder& holder) {
    // The cast holds because CreateViewsHolder makes no other kind of holder.
    auto& h = static_cast<MyListItemViewsHolder&>(holder);
    if (h.itemIndex < 0 || h.itemIndex >= Data.count()) return;
    const InfoDataLevel& level = *Data.at(h.itemIndex);
    // Rows take ids counted from 0: the record with idLevel 1 is passed as 0. RemoveItem compares
    // in the same way.
    if (isMenu)
        h.UpdateItem(level.idLevel - 1, level.status);
    else
        h.UpdateItem_EG(level.idLevel - 1);
}

// Appends without clearing, so it is meant for a list that is still empty. The favourites are not
// gathered here but each time LoadLevel_Fav runs.
void ListLevelV2::LoadData() {
    arrLevel_All = AllSongs();
    const DataManager& data = DataManager::Get();
    arrLevel_New = Select(data.lstID_New);
    arrLevel_Hot = Select(data.lstID_Hot);
    arrLevel_Mine = Select(data.lstID_Mine);
    Data.Append(arrLevel_All);
}

void ListLevelV2::ReloadCatalogue() {
    // Comes first because LoadLevel_Fav picks its songs out of arrLevel_All and would otherwise go
    // through the old pointers.
    arrLevel_All = AllSongs();
    if (!isMenu) {
        Show(arrLevel_All);
        return;
    }
    const DataManager& data = DataManager::Get();
    arrLevel_New = Select(data.lstID_New);
    arrLevel_Hot = Select(data.lstID_Hot);
    arrLevel_Mine = Select(data.lstID_Mine);
    switch (shown) {
        case Selection::New:
            LoadLevel_New();
            break;
        case Selection::Hot:
            LoadLevel_Hot();
            break;
        case Selection::Fav:
            LoadLevel_Fav();
            break;
        case Selection::Mine:
            LoadLevel_Mine();
            break;
        case Selection::All:
            LoadLevel_All();
            break;
    }
}

void ListLevelV2::LoadLevel_Mine() {
    isScnFav = false;
    shown = Selection::Mine;
    Show(arrLevel_Mine);
}

void ListLevelV2::LoadDataEG() {
    arrLevel_All = AllSongs();
    Data.Append(arrLevel_All);
}

void ListLevelV2::Show(const Records& selection) {
    RemoveAll();
    // The append has to come before ShowEmptyFav, which decides from the count in Data.
    Data.Append(selection);
    ShowEmptyFav();
}

void ListLevelV2::ShowEmptyFav() {
    // Both conditions matter: an empty New or Hot tab must not bring up the favourites hint.
    if (EmptyFav) EmptyFav->SetActive(isScnFav && Data.count() == 0);
}

void ListLevelV2::LoadLevel_All() {
    isScnFav = false;
    shown = Selection::All;
    Show(arrLevel_All);
}

void ListLevelV2::LoadLevel_New() {
    isScnFav = false;
    shown = Selection::New;
    Show(arrLevel_New);
}

void ListLevelV2::LoadLevel_Hot() {
    isScnFav = false;
    shown = Selection::Hot;
    Show(arrLevel_Hot);
}

void ListLevelV2::LoadLevel_Fav() {
    isScnFav = true;
    shown = Selection::Fav;
    RemoveAll();
    const DataManager& data = DataManager::Get();
    arrLevel_Fav.clear();
    // The favourite flag is looked up by position in arrLevel_All, so the first song is asked for
    // as 0.
    for (std::size_t i = 0; i < arrLevel_All.size(); ++i)
        if (data.GetLevel_Fav(static_cast<std::int32_t>(i)))
            arrLevel_Fav.push_back(arrLevel_All[i]);
    Data.Append(arrLevel_Fav);
    ShowEmptyFav();
}

void ListLevelV2::RemoveAll() {
    if (Data.count() > 0) Data.RemoveRange(0, Data.count());
    // Only forgets the pointers; the row objects stay with their holders and can be bound again.
    lstLevelPre.clear();
}

// `idLevel` counts from 0, so 4 removes the record whose idLevel is 5. Other tabs ignore the call,
// as losing a favourite does not take a song out of them. arrLevel_Fav keeps its entry until
// LoadLevel_Fav builds it again.
void ListLevelV2::RemoveItem(std::int32_t idLevel) {
    if (!isScnFav) return;
    for (int i = 0; i < Data.count(); ++i)
        if (Data.at(i)->idLevel - 1 == idLevel) {
            Data.RemoveRange(i, 1);
            ShowEmptyFav();
            return;
        }
}

// Every bound holder, not only lstLevelPre: a holder reused after a tab switch
// was created before it and would keep showing a stale lock.
void ListLevelV2::ReloadData() {
    if (!view_) return;
    for (std::size_t i = 0; i < view_->holderCount(); ++i) {
        const auto& h = static_cast<const MyListItemViewsHolder&>(view_->holder(i));
        // A negative itemIndex marks a holder with no song to refresh.
        if (h.itemIndex >= 0 && h.infoLevel) h.infoLevel->ReloadLevel();
    }
}

// Like SetItems and SpawnLevel, this changes Data alone: the selections, `shown` and the
// empty-favourites hint stay as they were.
void ListLevelV2::AddItemsAt(int index, Records items) {
    Data.InsertAt(index, std::move(items));
}

void ListLevelV2::SetItems(Records items) {
    Data.Reset(std::move(items));
}

void ListLevelV2::SpawnLevel(const Records* newItems) {
    if (newItems) Data.Append(*newItems);
}

}  // namespace keyrain
