#include "gameplay/auto_play.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include "gameplay/game_play_manager.h"
#include "gameplay/info_node.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "play_ui/scene_pause.h"

namespace keyrain {

void AutoPlay::Awake() {
    ++playing;
    input_ = &world().system<platform::Input>();
    ownKind_ = input().deviceKind();
}

void AutoPlay::Tap(platform::Vec2 w, const InfoNode* holdUntilPassed) {
    const int slot = std::countr_one(fingersDown_);  // the first finger not down
    if (slot >= static_cast<int>(fingers_.size())) return;
    fingersDown_ = static_cast<std::uint16_t>(fingersDown_ | (1u << slot));
    Finger& f = fingers_[static_cast<std::size_t>(slot)];
    f = {nextFinger_++, holdUntilPassed, world().frameCount() + 1, w.y};
    if (pressLane) {
        // A key held for a tile before must come up before it can press again.
        f.lane = std::clamp(static_cast<int>(std::lround((w.x + 270) / 180)), 0, 3);
        for (std::uint16_t down = fingersDown_; down != 0; down &= down - 1)
            if (const auto other = static_cast<std::size_t>(std::countr_zero(down));
                other != static_cast<std::size_t>(slot) && fingers_[other].lane == f.lane)
                Release(other);
        pressLane(f.lane, true);
        return;
    }
    input().InjectTouchDown(f.id, input().camera().WorldToScreen(w));
}

void AutoPlay::Release(std::size_t slot) {
    Finger& f = fingers_[slot];
    if (f.lane >= 0)
        pressLane(f.lane, false);
    else
        input().InjectTouchUp(f.id, input().camera().WorldToScreen({0, f.worldY}));
    fingersDown_ = static_cast<std::uint16_t>(fingersDown_ & ~(1u << slot));
}

void AutoPlay::PressUi(platform::GameObject& target) {
    // One press at a time, and never twice in a row for the same moment.
    if (world().frameCount() < uiPressFrame_ + 10) return;
    uiPressFrame_ = world().frameCount();
    Tap(target.transform().position().xy(), nullptr);
}

void AutoPlay::ReleaseFingers() {
    for (std::uint16_t down = fingersDown_; down != 0; down &= down - 1) {
        const int slot = std::countr_zero(down);
        Finger& f = fingers_[static_cast<std::size_t>(slot)];
        bool done = world().frameCount() >= f.releaseFrame;
        if (f.node) {
            // Hold a long tile until its top edge has passed the finger: the bar is full then.
            const float top = f.node->transform().position().y + static_cast<float>(f.node->sizeN);
            done = top < f.worldY || !f.node->isTouchDown;
        }
        if (done) Release(static_cast<std::size_t>(slot));
    }
}

void AutoPlay::Update(float dt) {
    ReleaseFingers();
    GamePlayManager* run = &GamePlayManager::Get();
    // It plays with fingers, during a run only: the menus, the results and the
    // pause panel keep the device's own pointer, so a player picks what comes next.
    const ScenePause* pause = ScenePause::TryGet();
    const bool onField = run->gameObject().activeInHierarchy() &&
                         !SceneEndGame::Get().gameObject().activeInHierarchy() &&
                         !(pause && pause->isPanelShown());
    if (!pressLane) input().SetDeviceKind(onField ? platform::DeviceKind::Android : ownKind_);
    if (!onField) return;

    // Start the run, or take the continue offer.
    if (ThemeManager* theme = run->Theming;
        theme && theme->ButtonStart && theme->ButtonStart->activeInHierarchy()) {
        PressUi(*theme->ButtonStart);
        return;
    }
    if (SceneContinues* offer = &SceneContinues::Get(); offer->gameObject().activeInHierarchy()) {
        PressUi(offer->rectButton->gameObject());
        return;
    }
    if (!PlayManager::isActiveTouch) return;
    PressDueTiles(dt);
}

void AutoPlay::PressDueTiles(float dt) {
    const SpawnNode* spawner = &SpawnNode::Get();
    // A press injected now lands next frame, after the column has moved once more.
    const float step = spawner->isRunNotes ? spawner->Speed * dt : 0.f;
    const float perfect = static_cast<float>(EffectOnGame::Get().PosPerfect);
    const std::uint64_t frame = world().frameCount();
    const std::size_t n =
        std::min({spawner->lstNotesPool.size(), spawner->seatedY.size(), pressedAt_.size()});
    // The pool from the bottom of the column up, by where each tile is seated
    // (a tile seated higher stands higher): once one is not due yet, none
    // seated at least as high is, and those are not visited.
    std::array<std::uint8_t, std::tuple_size_v<decltype(pressedAt_)>> order{};
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = i;
        for (; k > 0 && spawner->seatedY[order[k - 1]] > spawner->seatedY[i]; --k)
            order[k] = order[k - 1];
        order[k] = static_cast<std::uint8_t>(i);
    }
    // Presses go out in the pool's order, as the fingers they take are numbered.
    std::uint16_t due = 0;
    std::array<platform::Vec3, std::tuple_size_v<decltype(pressedAt_)>> dueAt{};
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = order[k];
        const InfoNode* node = spawner->lstNotesPool[i];
        if (!node->gameObject().activeInHierarchy() || node->isTouchDown) {
            pressedAt_[i] = 0;  // landed (or nothing to press)
            continue;
        }
        if (pressedAt_[i] != 0 && frame < pressedAt_[i] + 3) continue;  // lands next frame
        const platform::Vec3 at = node->transform().position();
        const float next = at.y - step;
        // Standing column (after a continue): press the lowest tile to set it going.
        const bool standing =
            !spawner->isRunNotes && at.y < perfect + static_cast<float>(spawner->sizeNode) * 2;
        if (!standing && next > perfect + step / 2) break;  // neither is any tile above it
        due = static_cast<std::uint16_t>(due | (1u << i));
        dueAt[i] = at;
    }
    for (; due != 0; due &= due - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(due));
        InfoNode* node = spawner->lstNotesPool[i];
        const platform::Vec3 at = dueAt[i];
        pressedAt_[i] = frame;
        const float pressY = at.y + 12;  // just inside the bottom edge
        Tap({at.x, pressY}, node->isLongNote ? node : nullptr);
        if (node->isDouble) Tap({node->nodeDouble->transform().position().x, pressY}, nullptr);
    }
}

}  // namespace keyrain
