// The shop page of the menu: the chosen theme's preview and its one control
// over a grid of theme items, and the coming-soon badge.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/object.h"

namespace keyrain {
class ShopManager;
}

namespace keyrain::scene {

class Kit;

// One theme on sale: its id (the theme's index), how it unlocks (type 1 by an
// advert, otherwise `price` coins; a price of 0 is free) and its name.
struct ShopItem {
    std::int32_t id;
    std::int32_t type;
    std::int32_t price;
    std::string_view name;
};

// Fills `page` (an empty object the menu shows as its shop page; its centre is
// the layout's origin) and returns the page's manager.
ShopManager& BuildShopPage(Kit& kit, platform::GameObject& page);

}  // namespace keyrain::scene
