/*
 * Fills the song header from the level data and the player's saved results, and shows or hides it.
 */
#include "play_ui/info_ongame.h"

#include <string>

#include "data/data_manager.h"
#include "platform/render/label.h"

namespace keyrain {

void InfoOngame::LoadData(std::int32_t idLevel) {
    gameObject().SetActive(true);
    // An unknown id leaves the previous name and singer in place, while the score line below is
    // still rewritten.
    if (const InfoDataLevel* level = DataManager::FindLevel(idLevel)) {
        if (txtNamesong) txtNamesong->SetText(level->nameLevel);
        if (txtSingle) txtSingle->SetText(level->singer);
    }
    DataManager& data = DataManager::Get();
    if (txtHightScore)
        txtHightScore->SetText(
            "High score: " + std::to_string(data.GetLevel_HightScore(idLevel)) +
            "     <size=45><sprite=" + std::to_string(data.GetLevel_BestStar(idLevel)) + ">");
}

void InfoOngame::Disable() {
    gameObject().SetActive(false);
}

}  // namespace keyrain
