// "Back" (Escape, or a phone's back key) for the whole game: the screens are
// asked one after another, top-most first, and the first that takes it has
// handled it (closes a popup, leaves the results, pauses a run, returns from
// a menu page, asks before quitting). The scene adds the steps in that order.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"

namespace keyrain {

class BackRouter : public platform::Behaviour, public platform::Singleton<BackRouter> {
public:
    static constexpr std::size_t kMaxSteps = 24;
    // True when the screen took the back (did something, or swallowed it).
    using Step = platform::InplaceFunction<bool()>;

    // Leaves the game (the app's quit; set by whoever runs the app).
    platform::InplaceFunction<void()> onQuit;

    // Asked after every step added before it. `name` says which screen it is.
    void Add(std::string_view name, Step step);
    // Routes one back; false when no screen took it (then nothing happens).
    bool Back();
    // The step that took the last back; empty when none did.
    std::string_view lastTaken() const { return lastTaken_; }
    void Quit();

protected:
    void Awake() override { RegisterInstance(); }
    bool wantsUpdate() const override { return false; }

private:
    struct Entry {
        std::string_view name;
        Step step;
    };
    std::array<Entry, kMaxSteps> steps_{};
    std::size_t count_ = 0;
    std::string_view lastTaken_;
};

}  // namespace keyrain
