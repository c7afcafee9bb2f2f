/*
 * Builds a column of coin tiles, lets it fall and turns the taps on it into gold. Setup creates
 * the lines and hides the column, LoadData readies it for a new rain, and ShowBonusMode starts the
 * fall after a delay. A tapped tile reports through CollGold to the GoldWinDown singleton, which
 * keeps the running total. When the fall completes, the total goes to DataManager before the run
 * shows its results. Setup must precede LoadData, which needs the tile list and height.
 */
#include "play_ui/gold_win_down.h"

#include <string>

#include "audio/sfx_manager.h"
#include "chart/tile_layout.h"
#include "data/data_manager.h"
#include "data/player_options.h"
#include "platform/core/random.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "platform/physics/physics.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "play_ui/partice_control.h"
#include "play_ui/play_run.h"
#include "play_ui/tile_look.h"

namespace keyrain {

namespace {
// The flag is static and belongs to no instance, so without this reset a true left by an earlier
// Setup would outlast the tiles it spoke for.
const platform::StaticReset kResetLoadDone{[] { GoldWinDown::isLoadDone = false; }};
}  // namespace

void InfoGoldWinDown::Setup(std::int32_t sizeNote) {
    Gold = &imgGold->transform();
    imgNoteGold = gameObject().GetComponent<platform::Image>();
    const float h = static_cast<float>(sizeNote);
    transform().SetSize({kLaneWidth, h});
    auto* box = gameObject().GetComponent<platform::BoxCollider>();
    box->SetSize({kLaneWidth, h});
    // Integer division drops the half unit of an odd height: 225 gives an offset of 112.
    box->SetOffset({0, static_cast<float>(sizeNote / 2)});
}

void InfoGoldWinDown::LoadData() {
    gameObject().SetActive(true);
    if (world().services().random->Range(0, 6) == 5) {
        gameObject().SetActive(false);  // a gap in this line for this bonus
        return;
    }
    // Undoes what CollGold did to the tile in an earlier rain: faded coin, enlarged scale, dimmed
    // note.
    imgGold->SetAlpha(1);
    Gold->SetLocalScale(1);
    if (imgNoteGold) imgNoteGold->SetAlpha(1);
}

void InfoGoldWinDown::CollGold() {
    auto& tweens = world().system<platform::Tweens>();
    tweens.To(imgGold->gameObject(), platform::graphic_channel::Alpha(*imgGold), 0.f, 0.25f)
        .SetEase(platform::Ease::Linear);
    tweens.Scale(Gold->gameObject(), 1.5f, 0.25f).SetEase(platform::Ease::Linear);
    if (imgNoteGold) imgNoteGold->SetAlpha(ui::kDimmed);  // as every pressed tile
    GoldWinDown::Get().UpGoldTaped();
}

void GoldWinDown::Setup(std::int32_t sizeNode) {
    // The end lies six tiles further down than the column is tall. With 15 lines of 100 units it
    // is -2100; LoadData starts the column at 300, so it covers 24 tiles in the six seconds of
    // GoldRewardMode.
    yPosEnd = (iNumLine + 6) * -sizeNode;
    sizeNote = sizeNode;
    lstGold.clear();
    for (std::int32_t i = 0; i < iNumLine; ++i) {
        platform::GameObject& line = world().Instantiate(LineGoldTemplate, gameObject());
        line.transform().SetLocalScale(1);
        platform::Vec3 p = line.transform().localPosition();
        // Lines stack one tile apart upward from the container's origin.
        line.transform().SetLocalPosition({p.x, static_cast<float>(i * sizeNode), 0});
        line.transform().SetSize({kLaneWidth, static_cast<float>(sizeNote)});
        for (std::size_t c = 0; c < kLaneX.size() && c < line.childCount(); ++c) {
            auto* gold = line.child(c).GetComponent<InfoGoldWinDown>();
            lstGold.push_back(gold);
            gold->Setup(sizeNote);
        }
    }
    gameObject().SetActive(false);
    isLoadDone = true;
}

void GoldWinDown::LoadData() {
    iGoldTaped = 0;
    if (txtGoldTaped) txtGoldTaped->SetText("");
    transform().SetLocalY(static_cast<float>(3 * sizeNote));
    for (InfoGoldWinDown* gold : lstGold)
        gold->LoadData();
}

void GoldWinDown::ShowBonusMode() {
    SfxManager::Get().SFX_WinClap();
    if (BonusMode && !ReducedMotion()) BonusMode->Play();  // a burst of gold: not when calm
    Invoke("GoldRewardMode", 2.f, [this] { GoldRewardMode(); });
}

void GoldWinDown::GoldRewardMode() {
    gameObject().SetActive(true);
    world()
        .system<platform::Tweens>()
        .LocalMoveY(gameObject(), static_cast<float>(yPosEnd), 6.f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this] {
            // The gold is handed over before the results open, because they work out the earlier
            // balance from a store that already holds the rain.
            DataManager::Get().SetGold(iGoldTaped);
            Linked(run).ShowEndGame_Scene();
        });
}

void GoldWinDown::UpGoldTaped() {
    SfxManager::Get().SFX_NoteCoin();
    iGoldTaped += 2;
    if (txtGoldTaped) txtGoldTaped->SetText("<sprite=0> +" + std::to_string(iGoldTaped));
}

}  // namespace keyrain
