// The coin fly-in that pays out a reward: the screen dims, coins burst from
// the centre, scatter, and fly one after another into the top bar's coin
// counter with a clink each; then the counter counts up.
//
// The coins are stored the moment the reward is given (ShowReward), so
// leaving mid-animation loses nothing; the animation only shows them
// arriving. A reward given while another is paid out waits its turn.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/easing.h"

namespace keyrain {

namespace platform {
class Image;
}
class DataTop;

class GoldReward : public platform::Behaviour, public platform::Singleton<GoldReward> {
public:
    std::vector<platform::Transform*> lstGoldReward;  // burst and flight order
    platform::Transform* GoldTarget = nullptr;        // the counter's coin icon
    platform::Image* imgBG = nullptr;                 // the dim, black at alpha 0.5 at rest
    platform::AnimationCurve valueEase;               // the scatter's ease
    float radius = 200;                               // twice the scatter circle's radius
    // The coins' layer: it stands over the top bar, which stands over the dim.
    platform::GameObject* Coins = nullptr;
    DataTop* Counter = nullptr;  // counts up as the last coin lands

    static constexpr float kTimeScaleIn = 0.025f;
    static constexpr float kTimeScatter = 0.25f;
    static constexpr float kBurstStep = 0.02f;
    static constexpr float kHold = 0.25f;
    static constexpr float kTimeFlight = 0.25f;
    static constexpr float kTimeFlightScale = 0.2f;
    static constexpr float kFlightScale = 0.75f;
    static constexpr float kFlightStep = 0.025f;
    static constexpr float kTimeFade = 0.25f;
    static constexpr float kDimAlpha = 0.5f;

    // Stores `value` coins now and shows them flying in.
    void ShowReward(std::int32_t value);
    // A payout is under way (or waiting for its turn).
    bool isPaying() const { return isRunning_; }

protected:
    void Awake() override { RegisterInstance(); }

private:
    platform::Routine Payout(std::int32_t value);
    void PutAtRest(platform::Transform& coin) const;
    void Finish();

    std::vector<std::int32_t> queue_;  // rewards waiting for the running payout
    bool isRunning_ = false;
};

}  // namespace keyrain
