// A modal message with one button, for what the player must be told (a song
// that cannot be loaded).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"

namespace keyrain {

namespace platform {
class Label;
}

class MessageBox : public platform::Behaviour, public platform::Singleton<MessageBox> {
public:
    platform::Label* txtMessage = nullptr;
    // The text's size, and how many characters the card holds at it (0: any). A longer message
    // is set smaller, by the square root of how much longer it is, so it stays on the card.
    float textFont = 0;
    std::size_t textFits = 0;

    void Show(std::string_view message, platform::InplaceFunction<void()> onClose = nullptr);
    void Close_Click();
    bool isShown() const { return gameObject().activeSelf(); }

protected:
    void Awake() override { RegisterInstance(); }

private:
    platform::InplaceFunction<void()> onClose_;
};

}  // namespace keyrain
