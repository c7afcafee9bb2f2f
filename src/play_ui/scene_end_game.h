// The results screen. For now a plain panel: it stores the run's outcome
// (best score, best stars, coins won) and offers a replay; the animated
// presentation comes with the menus.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"

namespace keyrain {

namespace platform {
class Label;
}

class SceneEndGame : public platform::Behaviour, public platform::Singleton<SceneEndGame> {
public:
    platform::Label* txtScore_EG = nullptr;
    platform::Label* txtNameSong = nullptr;
    platform::Label* txtGoldPlus = nullptr;
    platform::Label* txtHightScore = nullptr;
    platform::Label* txtStars = nullptr;
    std::int32_t iGoldPlus = 0;
    std::int32_t idLevel = 0;  // the song shown

    // Told when a run's results are shown (headless runs end there).
    platform::InplaceFunction<void(std::int32_t idLevel, std::int32_t iScore, std::int32_t iStar)>
        onShown;

    void ShowEndGame(std::int32_t idLevel, std::int32_t iScore, std::int32_t iStar);
    void Replay_Click();
    // The next song of the catalogue (the first after the last).
    void Next_Click();
    // Back to the menu.
    void Home_Click();
    void ResetEndGame();

protected:
    void Awake() override { RegisterInstance(); }
};

}  // namespace keyrain
