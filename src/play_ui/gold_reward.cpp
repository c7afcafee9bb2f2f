#include "play_ui/gold_reward.h"

#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "data/saturating_sum.h"
#include "menu/game_menu_manager.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"

namespace keyrain {

void GoldReward::ShowReward(std::int32_t value) {
    DataManager::Get().SetGold(value);  // earned now: the animation only shows it arriving
    if (IsRoutineRunning("Payout")) {
        queue_.push_back(value);
        return;
    }
    // Hidden, or fading out after the last payout: the dim comes back at once.
    if (imgBG) {
        world().system<platform::Tweens>().Kill(imgBG->gameObject());
        imgBG->SetColor({0, 0, 0, kDimAlpha});
    }
    isRunning_ = true;
    gameObject().SetActive(true);
    if (Coins) Coins->SetActive(true);
    SfxManager::Get().SFX_GoldShow();
    StartRoutine("Payout", Payout(value));
}

void GoldReward::PutAtRest(platform::Transform& coin) const {
    world().system<platform::Tweens>().Kill(coin.gameObject());
    coin.SetLocalScale(0);
    coin.SetLocalPosition({0, 0, 0});
}

// Every step is timed from the start of its payout, not from the frame the
// last one fell on, so ten coins land by 0.925 s whatever the frame rate.
platform::Routine GoldReward::Payout(std::int32_t value) {
    auto& tweens = world().system<platform::Tweens>();
    platform::Random& random = *world().services().random;
    for (;;) {
        const double start = world().time();
        auto left = [this, start](double t) {
            return static_cast<float>(start + t - world().time());
        };
        double t = 0;
        for (platform::Transform* coin : lstGoldReward) {
            if (const float wait = left(t); wait > 0) co_await platform::WaitSeconds{wait};
            const platform::Random::Point p = random.InsideUnitCircle();
            const platform::Vec3 scatter{p.x * radius * 0.5f, p.y * radius * 0.5f, 0};
            platform::GameObject* obj = &coin->gameObject();
            const platform::AnimationCurve* ease = &valueEase;
            tweens.Scale(*obj, 1.f, kTimeScaleIn)
                .SetEase(platform::Ease::Linear)
                .OnComplete([obj, scatter, ease] {
                    obj->world()
                        .system<platform::Tweens>()
                        .LocalMove(*obj, scatter, kTimeScatter)
                        .SetEase(ease);
                });
            t += kBurstStep;
        }
        t += kHold;
        for (platform::Transform* coin : lstGoldReward) {
            if (const float wait = left(t); wait > 0) co_await platform::WaitSeconds{wait};
            platform::GameObject* obj = &coin->gameObject();
            tweens.Kill(*obj);  // a scatter still under way gives way to the flight
            const platform::Vec3 target = GoldTarget ? GoldTarget->position() : coin->position();
            tweens.Move(*obj, target, kTimeFlight)
                .SetEase(platform::Ease::Linear)
                .OnComplete([this, coin] {
                    SfxManager::Get().SFX_GoldUp();
                    PutAtRest(*coin);
                });
            tweens.Scale(*obj, kFlightScale, kTimeFlightScale).SetEase(platform::Ease::Linear);
            t += kFlightStep;
        }
        t += kHold;
        if (const float wait = left(t); wait > 0) co_await platform::WaitSeconds{wait};

        // The counter runs up to the balance less the rewards still to come.
        std::int64_t waiting = 0;
        for (std::int32_t v : queue_)
            waiting += v;
        const std::int32_t to = ClampToInt32(DataManager::Get().GetGold() - waiting);
        // Counted while the dim fades: the fly-in ends with the counter at the new total.
        if (Counter)
            Counter->CountGold(ClampToInt32(static_cast<std::int64_t>(to) - value), to, kTimeFade);
        if (queue_.empty()) break;
        value = queue_.front();  // the dim stays; the next coins burst at once
        queue_.erase(queue_.begin());
        SfxManager::Get().SFX_GoldShow();
    }
    if (!imgBG) {
        Finish();
        co_return;
    }
    tweens.To(imgBG->gameObject(), platform::graphic_channel::Alpha(*imgBG), 0.f, kTimeFade)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this] { Finish(); });
}

void GoldReward::Finish() {
    if (imgBG) imgBG->SetColor({0, 0, 0, kDimAlpha});
    isRunning_ = false;
    if (Coins) Coins->SetActive(false);
    gameObject().SetActive(false);
}

}  // namespace keyrain
