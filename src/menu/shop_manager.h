// The shop of play-field themes: a grid of item buttons, the chosen item's
// preview and exactly one control under it (in use, use, advert or coins).
// Owning an item is permanent; one owned item is in use and the next run is
// played with it. The chosen item lives only while the app runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Image;
class Label;
struct Sprite;
}  // namespace platform

// One item button of the grid (all fields set by the scene).
class InfoItem : public platform::Behaviour {
public:
    static constexpr std::int32_t kComingSoon = 99;
    static constexpr std::int32_t kTypeAds = 1;
    static constexpr float kChosenScale = 1.1f;

    platform::GameObject* FrameChoose = nullptr;
    std::int32_t id = 0;
    std::int32_t type = 0;  // 1: unlocked by an advert; otherwise with coins
    std::int32_t price = 0;
    platform::Label* txtState = nullptr;  // the card's own line: in use, owned, advert or price
    std::string nameItem;                 // the theme's name, shown over the controls

    void ButtonItem_Click();
    void UnChoose();
    // Rewrites txtState from the store.
    void ShowState();

protected:
    // First activation: the item in use chooses itself, so the shop opens on it.
    void Start() override;
    bool wantsUpdate() const override { return true; }

private:
    void Choose();
};

class ShopManager : public platform::Behaviour, public platform::Singleton<ShopManager> {
public:
    // What the chosen item's controls show, decided from the store.
    enum class ItemState : std::uint8_t { InUse, Owned, Ads, Gold };

    platform::Image* imgPreview = nullptr;
    std::vector<const platform::Sprite*> lstPreview;  // by item id
    platform::Transform* ComingSoon = nullptr;        // scale 0 while hidden
    platform::GameObject* Inuse = nullptr;
    platform::GameObject* ButtonUse = nullptr;
    platform::GameObject* ButtonAds = nullptr;
    platform::GameObject* ButtonGold = nullptr;
    platform::Label* txtPrice = nullptr;
    platform::Label* txtName = nullptr;  // the chosen item's name
    InfoItem* itemChoose = nullptr;
    std::int32_t price = 0;
    std::vector<InfoItem*> lstItems;  // the grid, for refreshing the cards' lines

    static ItemState StateOf(const InfoItem& item);
    // The coin control's caption: the price, a space, the coin icon.
    static std::string PriceText(std::int32_t price);

    // The grid's item with that id; none for the coming-soon button or an unknown id.
    InfoItem* FindItem(std::int32_t idItem) const;
    // Whether the shop opens on this item: the one in use, else the first.
    bool OpensOn(const InfoItem& item) const;

    void ChooseItem(InfoItem& item);
    void SetActiveObj(bool isinuse, bool isuse, bool isads, bool isgold);
    void ShowComingSoon();
    void ButtonAds_Click();
    void ButtonGold_Click();
    void ButtonUse_Click();
    // Unlocks the chosen item (if any) and puts it in use.
    void UnlockItem();
    // Unlocks a given item and puts it in use: the advert's reward goes to the
    // item chosen when it was asked for, whatever is chosen by now.
    void UnlockItem(std::int32_t idItem);

protected:
    void Awake() override { RegisterInstance(); }
    bool wantsUpdate() const override { return false; }

private:
    // Shows the chosen item's control and refreshes every card's line.
    void ShowChosen();
    // The unlock sound and the controls of an item now owned and in use.
    void ShowUnlocked();
    // The one place a coin purchase touches the store: coins down, item owned and in use.
    static bool BuyItem(std::int32_t idItem, std::int32_t price);
};

}  // namespace keyrain
