/*
 * Runs the item shop: a grid of item buttons and one panel for the chosen item. An InfoItem
 * reports a press through ChooseItem, which moves the highlight and fills the preview. StateOf
 * derives each item's state from the stored data, and ShowChosen turns it into labels and the one
 * matching action button. Buying, using and unlocking write to the data manager first and then
 * call ShowChosen, so the page follows what is stored.
 */
#include "menu/shop_manager.h"

#include "ads/ads_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "platform/core/tween.h"
#include "platform/render/image.h"
#include "platform/render/label.h"

namespace keyrain {

namespace {

// Leaves an object alone when it is already in the wanted state, as ShowChosen runs after every
// change; a null object is skipped.
void SetActiveWhereDifferent(platform::GameObject* obj, bool on) {
    if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

// A coin item without a price is free: it counts as owned before it is ever stored.
bool IsFree(const InfoItem& item) {
    return item.type != InfoItem::kTypeAds && item.price <= 0;
}

}  // namespace

// --- The item button -----------------------------------------------------------

void InfoItem::Start() {
    // Each button asks on its own start whether the shop should open on it, so the choice needs no
    // separate set-up step.
    ShowState();
    ShopManager* shop = ShopManager::TryGet();
    if (shop && shop->OpensOn(*this)) Choose();
}

void InfoItem::ButtonItem_Click() {
    SfxManager::Get().SFX_ClickItem();
    // The placeholder is never chosen: the panel keeps showing the item chosen before.
    if (id == kComingSoon) {
        ShopManager::Get().ShowComingSoon();
        return;
    }
    Choose();
}

void InfoItem::Choose() {
    transform().SetLocalScale(kChosenScale);
    if (FrameChoose) FrameChoose->SetActive(true);
    ShopManager::Get().ChooseItem(*this);
}

void InfoItem::UnChoose() {
    transform().SetLocalScale(1);
    if (FrameChoose) FrameChoose->SetActive(false);
}

void InfoItem::ShowState() {
    if (!txtState) return;
    if (id == kComingSoon) {
        txtState->SetText("Soon");
        return;
    }
    switch (ShopManager::StateOf(*this)) {
        case ShopManager::ItemState::InUse:
            txtState->SetText("In use");
            break;
        case ShopManager::ItemState::Owned:
            // "Free" shows only until the item is stored as owned; after that it reads "Owned"
            // like the rest.
            txtState->SetText(IsFree(*this) && !DataManager::Get().GetItem(id) ? "Free" : "Owned");
            break;
        case ShopManager::ItemState::Ads:
            txtState->SetText("Advert");
            break;
        case ShopManager::ItemState::Gold:
            txtState->SetText(ShopManager::PriceText(price));
            break;
    }
}

// --- The shop ------------------------------------------------------------------

ShopManager::ItemState ShopManager::StateOf(const InfoItem& item) {
    const DataManager& data = DataManager::Get();
    const bool owned = data.GetItem(item.id);
    // Being selected is not enough: an item that is selected but not owned falls through to the
    // later cases.
    if (owned && data.GetItem_Selected() == item.id) return ItemState::InUse;
    if (owned || IsFree(item)) return ItemState::Owned;
    return item.type == InfoItem::kTypeAds ? ItemState::Ads : ItemState::Gold;
}

std::string ShopManager::PriceText(std::int32_t price) {
    return std::to_string(price) + " <sprite=0>";
}

InfoItem* ShopManager::FindItem(std::int32_t idItem) const {
    if (idItem == InfoItem::kComingSoon) return nullptr;
    for (InfoItem* item : lstItems)
        if (item->id == idItem) return item;
    return nullptr;
}

bool ShopManager::OpensOn(const InfoItem& item) const {
    // Once an item is chosen, buttons that start later cannot take the choice away.
    if (item.id == InfoItem::kComingSoon || itemChoose) return false;
    const std::int32_t inUse = DataManager::Get().GetItem_Selected();
    if (item.id == inUse) return true;
    // A store whose item in use is none of the grid's opens on the first item instead.
    return !lstItems.empty() && lstItems.front() == &item && !FindItem(inUse);
}

void ShopManager::ChooseItem(InfoItem& item) {
    // Pressing the chosen item again must stop here, or UnChoose would remove the highlight that
    // Choose has just set.
    if (&item == itemChoose) return;
    if (itemChoose) itemChoose->UnChoose();
    itemChoose = &item;
    // The id doubles as the index into lstPreview; an id outside it hides the picture instead of
    // reading past the end.
    const bool known = item.id >= 0 && static_cast<std::size_t>(item.id) < lstPreview.size();
    if (imgPreview) {
        imgPreview->SetSprite(known ? lstPreview[static_cast<std::size_t>(item.id)] : nullptr);
        imgPreview->gameObject().SetActive(known);
    }
    if (txtName) txtName->SetText(item.nameItem);
    ShowChosen();
}

void ShopManager::ShowChosen() {
    // All labels are redrawn, because putting one item in use also changes the label of the one
    // used before.
    for (InfoItem* item : lstItems)
        item->ShowState();
    if (!itemChoose) {
        SetActiveObj(false, false, false, false);
        return;
    }
    const ItemState state = StateOf(*itemChoose);
    SetActiveObj(state == ItemState::InUse, state == ItemState::Owned, state == ItemState::Ads,
                 state == ItemState::Gold);
    if (state == ItemState::Gold) {
        if (txtPrice) txtPrice->SetText(PriceText(itemChoose->price));
        // ButtonGold_Click charges this value. It is set only for an item on sale for coins, the
        // one state in which the gold button shows.
        price = itemChoose->price;
    }
}

void ShopManager::SetActiveObj(bool isinuse, bool isuse, bool isads, bool isgold) {
    SetActiveWhereDifferent(Inuse, isinuse);
    SetActiveWhereDifferent(ButtonUse, isuse);
    SetActiveWhereDifferent(ButtonAds, isads);
    SetActiveWhereDifferent(ButtonGold, isgold);
}

void ShopManager::ShowComingSoon() {
    if (!ComingSoon) return;
    auto& tweens = world().system<platform::Tweens>();
    platform::GameObject& badge = ComingSoon->gameObject();
    // A second press during the animation starts the badge over, and the pending shrink cannot cut
    // the new one short.
    tweens.Kill(badge);
    tweens.Scale(badge, 1.f, 0.05f)
        .From(0.f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([&tweens, &badge] {
            // Stays for one second at full size, then shrinks away.
            tweens.Scale(badge, 0.f, 0.05f).SetDelay(1.f).SetEase(platform::Ease::Linear);
        });
}

void ShopManager::ButtonAds_Click() {
    SfxManager::Get().SFX_Click();
    if (!itemChoose) return;
    AdsManager* ads = AdsManager::TryGet();
    // A press while an advert is up must not replace the UnlockItem callbacks that advert will
    // use.
    if (!ads || ads->isAdvertOnScreen()) return;
    // The item chosen now is the one paid for, whatever is chosen when the advert ends.
    const std::int32_t idItem = itemChoose->id;
    // Set before the advert is requested. The first callback tells whether the item is still
    // locked, the second unlocks it; both hold only the id and look the shop up again, so they do
    // not depend on this page still existing.
    ads->UnlockItem = {[idItem] { return !DataManager::Get().GetItem(idItem); },
                       [idItem] {
                           if (ShopManager* shop = ShopManager::TryGet()) shop->UnlockItem(idItem);
                       }};
    ads->ShowAd_Item();
}

void ShopManager::ButtonGold_Click() {
    if (!itemChoose) return;
    // On success the unlock sound takes the place of the click; a refused purchase changes nothing
    // on the page.
    if (BuyItem(itemChoose->id, price)) {
        ShowUnlocked();
    } else {
        SfxManager::Get().SFX_Click();
    }
}

void ShopManager::ButtonUse_Click() {
    SfxManager::Get().SFX_Play();
    if (!itemChoose) return;
    DataManager& data = DataManager::Get();
    // The use button shows only for owned or free items, so an item not yet stored here is a free
    // one.
    if (data.GetItem(itemChoose->id))
        data.SetItem_Selected(itemChoose->id);
    else
        data.SetItem(itemChoose->id);  // a free item becomes owned as it goes in use
    ShowChosen();
}

void ShopManager::UnlockItem() {
    if (itemChoose) UnlockItem(itemChoose->id);
}

// Works by id, so the unlocked item may differ from the chosen one; the panel stays on the chosen
// item while the grid's labels update.
void ShopManager::UnlockItem(std::int32_t idItem) {
    if (!FindItem(idItem)) return;  // not an item of this shop: nothing to unlock
    DataManager::Get().SetItem(idItem);
    ShowUnlocked();
}

void ShopManager::ShowUnlocked() {
    SfxManager::Get().SFX_Unlock();
    ShowChosen();
}

bool ShopManager::BuyItem(std::int32_t idItem, std::int32_t cost) {
    return DataManager::Get().BuyItem(idItem, cost);  // coins down and item in use: one write
}

}  // namespace keyrain
