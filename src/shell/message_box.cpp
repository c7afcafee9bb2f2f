/*
 * Shows and hides a one-button message, then runs the caller's callback.
 */
#include "shell/message_box.h"

#include "audio/sfx_manager.h"
#include "platform/render/label.h"

namespace keyrain {

void MessageBox::Show(std::string_view message, platform::InplaceFunction<void()> onClose) {
    if (txtMessage) txtMessage->SetText(message);
    onClose_ = std::move(onClose);
    gameObject().SetActive(true);
}

void MessageBox::Close_Click() {
    SfxManager::Get().SFX_Click();
    gameObject().SetActive(false);
    if (onClose_) {
        // Run from a local, so the callback may call Show and store a new one meanwhile.
        auto then = std::move(onClose_);
        then();
    }
}

}  // namespace keyrain
