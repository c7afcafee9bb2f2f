// Moves between the screens under a curtain and shows the loading progress.
// For now the play screen is the only screen: songs load straight into it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Image;
class Label;
}  // namespace platform

class Loader : public platform::Behaviour, public platform::Singleton<Loader> {
public:
    platform::Image* imgLoader = nullptr;  // the full-screen curtain
    platform::Image* BarLoading = nullptr;
    platform::Label* txtLoading = nullptr;
    platform::Label* txtNameSong = nullptr;
    platform::Label* txtSingle = nullptr;
    platform::GameObject* GAMEPLAY = nullptr;
    std::vector<std::int32_t> lstIDPlay;

    void LoadToPlay(std::int32_t idLevel);
    // Another song from the results screen.
    void LoadToPlay_EG(std::int32_t idLevel);
    void SetLoader(float percent);
    void LoadPlayDone();
    void RestartGame();
    void LoadRestartDone();
    std::int32_t idPlay() const { return lstIDPlay.empty() ? -99 : lstIDPlay.back(); }

protected:
    void Awake() override { RegisterInstance(); }

private:
    void Cover(std::int32_t idLevel);
    void Uncover(float seconds);
};

}  // namespace keyrain
