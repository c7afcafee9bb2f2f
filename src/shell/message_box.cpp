#include "shell/message_box.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx_manager.h"
#include "platform/render/label.h"

namespace keyrain {

void MessageBox::Show(std::string_view message, platform::InplaceFunction<void()> onClose) {
    if (txtMessage) {
        txtMessage->SetText(message);
        if (textFont > 0 && textFits > 0) {
            const float over = static_cast<float>(message.size()) / static_cast<float>(textFits);
            // Lines break at words and paths run long: a little more room than the count says.
            txtMessage->SetFontSize(
                over <= 1 ? textFont : std::max(textFont / 2, textFont * std::sqrt(0.8f / over)));
        }
    }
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
