// A modal message with one button, for what the player must be told (a song
// that cannot be loaded).
#pragma once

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

    void Show(std::string_view message, platform::InplaceFunction<void()> onClose = nullptr);
    void Close_Click();
    bool isShown() const { return gameObject().activeSelf(); }

protected:
    void Awake() override { RegisterInstance(); }

private:
    platform::InplaceFunction<void()> onClose_;
};

}  // namespace keyrain
