// Start-up: the boot step (frame rate, a short pause, then the main scene)
// and the start-up screen, whose bar fills in steps of ten per cent while the
// adverts, the song catalogue and the menu get ready, then to the end; the
// menu music starts, the screen fades and the loader uncovers the menu. The
// ad manager's and the menu's parts are hooks that scene/ binds.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/core/tween.h"

namespace keyrain {

namespace platform {
class CanvasGroup;
class Image;
class Label;
}  // namespace platform
class DataManager;

// A part of start-up that a manager above the shell does (bound by
// src/scene/data_shell_hooks.cpp): start-up starts it, then waits until it is
// done, never longer than LOADOPEN::kWaitFrames. Unbound, it is skipped.
struct StartUpStep {
    // Begins the part; false when there is nothing to begin (its manager is absent), and
    // start-up goes on at once.
    platform::InplaceFunction<bool()> start;
    // Tested before each frame of the wait; unbound: done.
    platform::InplaceFunction<bool()> isDone;
    // At the end of the wait, done or given up: how many of its bar steps the part owes.
    platform::InplaceFunction<std::int32_t()> stepsOwed;

    bool Start() const { return start && start(); }
    bool Done() const { return !isDone || isDone(); }
    std::int32_t Owed() const { return stepsOwed ? stepsOwed() : 0; }
};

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
    // The menu manager's part: it readies the menu (GameMenuManager::LoadData, isLoadDone).
    StartUpStep GAMEMENU;
    // The ad manager's part: the first adverts load or are given up (AdsManager::LoadData,
    // isLoadDone; EndStartUpWait owes the bar the steps it did not make).
    StartUpStep adsStartUp;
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
