// The generic popup: pops in, closes, and carries whatever its layout gives
// it. The game opens one from code, the rate prompt.
#pragma once

#include "menu/popup_panel.h"

namespace keyrain {

class ShowPopup : public PopupPanel {
public:
    float timeShow = 0.15f;  // seconds of the pop-in

    void Show() { PopIn(timeShow); }
    void Show_Click();
    void Hide() { HideAtOnce(); }
    void Hide_Click();
};

}  // namespace keyrain
