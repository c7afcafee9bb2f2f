// Start-up: the boot step (frame rate, a short pause, then the main scene)
// and the start-up screen, whose bar fills in steps of ten per cent while the
// adverts, the song catalogue and the menu get ready, then to the end; the
// menu music starts, the screen fades and the loader uncovers the menu.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/tween.h"

namespace keyrain {

namespace platform {
class CanvasGroup;
class Image;
class Label;
}  // namespace platform
class DataManager;
class GameMenuManager;

// The boot object: fixes the frame rate, waits a moment and opens the main
// scene (our one scene's root, built hidden), then goes.
class LoadOpenGame : public platform::Behaviour {
public:
    platform::GameObject* GamePlay = nullptr;

protected:
    void Start() override { StartRoutine("Boot", Boot()); }

private:
    platform::Routine Boot();
};

class LOADOPEN : public platform::Behaviour, public platform::Singleton<LOADOPEN> {
public:
    platform::GameObject* ADS = nullptr;
    DataManager* DATA = nullptr;
    GameMenuManager* GAMEMENU = nullptr;
    platform::CanvasGroup* cgLoadOpen = nullptr;
    platform::Image* BarLoadOnGame = nullptr;
    platform::Transform* CarLoad = nullptr;
    platform::Label* txtLoading = nullptr;
    std::int32_t xSizeLineCar = 0;
    std::int32_t TotalPercent = 0;

    // Adds to the bar's target and animates the bar, the marker and the text to it.
    void SetLoader(std::int32_t percentPlus);

    // The most frames a start-up wait lasts: the waits end when their
    // animation or manager is done, and this only keeps one that never
    // answers from holding the screen for ever.
    static constexpr int kWaitFrames = 10 * 60;

protected:
    void Awake() override { RegisterInstance(); }
    void Start() override { StartRoutine("Loading", Loading()); }

private:
    platform::Routine Loading();
    void ShowFill();
    void AnimateBar(float fill, float carX, float seconds);

    platform::Tween barTween_;  // the bar's animation in progress
};

}  // namespace keyrain
