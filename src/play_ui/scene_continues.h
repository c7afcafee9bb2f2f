// The continue offer after a miss: a countdown from 3 with a draining bar, a
// tile-shaped button that continues the run for a rewarded advert, and a
// decline button shown after the first second.
#pragma once

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Image;
class Label;
}  // namespace platform
class PlayRun;

class SceneContinues : public platform::Behaviour, public platform::Singleton<SceneContinues> {
public:
    platform::Transform* rectButton = nullptr;
    platform::Transform* rectColorButton = nullptr;
    platform::Transform* rectNothank = nullptr;
    platform::Image* BarContinues = nullptr;
    platform::Label* txtCountCont = nullptr;
    int countdown = 3;       // the number the countdown shows
    PlayRun* run = nullptr;  // the run the offer continues or ends

    void Show();
    void ButtonAds_Click();
    void ButtonClose_Click();
    void AdsDone_Reward();
    // Back before the decline button shows: the countdown pops (a click under
    // reduced motion), so the player knows the offer heard it and is still counting.
    void BackTooEarly();

protected:
    void Awake() override { RegisterInstance(); }
    void Start() override;

private:
    platform::Routine CountDown();
    void Close();
};

}  // namespace keyrain
