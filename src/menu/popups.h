// Popups the data manager opens: a generic popup (the rate prompt) and the
// free-coins offer. They show their panel; their content comes with the menus.
#pragma once

#include "platform/core/behaviour.h"

namespace keyrain {

class ShowPopup : public platform::Behaviour {
public:
    void Show() { gameObject().SetActive(true); }
    void Close() { gameObject().SetActive(false); }
};

class PopupAdsGold : public platform::Behaviour {
public:
    void Show() { gameObject().SetActive(true); }
    void Close() { gameObject().SetActive(false); }
};

}  // namespace keyrain
