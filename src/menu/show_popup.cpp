/*
 * Button handlers that play the click, then pop in or close at once.
 */
#include "menu/show_popup.h"

#include "audio/sfx_manager.h"

namespace keyrain {

void ShowPopup::Show_Click() {
    SfxManager::Get().SFX_Click();
    Show();
}

void ShowPopup::Hide_Click() {
    SfxManager::Get().SFX_Click();
    Hide();
}

}  // namespace keyrain
