// The coin and star counters of the top bar: how the player's stored coin
// balance and star total show on screen. The store tells them what to show
// (DataManager::onMoneyShown and onGoldCounted, bound in scene/); the top bar
// (DataTop) and the results screen write them too.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Label;
}

class MoneyCounters : public platform::Behaviour, public platform::Singleton<MoneyCounters> {
public:
    platform::Label* tmpGold = nullptr;  // the coin balance, as a plain decimal number
    platform::Label* tmpStar = nullptr;  // the star total, likewise

    static constexpr float kTimeCount = 0.3f;

    // Writes both counters at once (a count under way goes on from where it is).
    void ShowMoney(std::int32_t gold, std::int32_t star);
    // The coin counter counts from `from` to `to` over kTimeCount, linear.
    void CountGold(std::int32_t from, std::int32_t to);

protected:
    void Awake() override { RegisterInstance(); }
    bool wantsUpdate() const override { return false; }
};

}  // namespace keyrain
