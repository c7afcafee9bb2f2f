#include "gameplay/auto_play.h"

#include <algorithm>
#include <cmath>

#include "gameplay/game_play_manager.h"
#include "gameplay/info_node.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"

namespace keyrain {

platform::Input& AutoPlay::input() const {
    return world().system<platform::Input>();
}

void AutoPlay::Awake() {
    ++playing;
    ownKind_ = input().deviceKind();
}

void AutoPlay::Tap(platform::Vec2 w, const InfoNode* holdUntilPassed) {
    auto free =
        std::find_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.inUse; });
    if (free == fingers_.end()) return;
    *free = {nextFinger_++, holdUntilPassed, world().frameCount() + 1, w.y, true};
    input().InjectTouchDown(free->id, input().camera().WorldToScreen(w));
}

void AutoPlay::PressUi(platform::GameObject& target) {
    // One press at a time, and never twice in a row for the same moment.
    if (world().frameCount() < uiPressFrame_ + 10) return;
    uiPressFrame_ = world().frameCount();
    Tap(target.transform().position().xy(), nullptr);
}

void AutoPlay::ReleaseFingers() {
    for (Finger& f : fingers_) {
        if (!f.inUse) continue;
        bool done = world().frameCount() >= f.releaseFrame;
        if (f.node) {
            // Hold a long tile until its top edge has passed the finger: the bar is full then.
            const float top = f.node->transform().position().y + static_cast<float>(f.node->sizeN);
            done = top < f.worldY || !f.node->isTouchDown;
        }
        if (done) {
            input().InjectTouchUp(f.id, input().camera().WorldToScreen({0, f.worldY}));
            f.inUse = false;
        }
    }
}

void AutoPlay::Update(float dt) {
    ReleaseFingers();
    SpawnNode* spawner = &SpawnNode::Get();
    GamePlayManager* run = &GamePlayManager::Get();
    // It plays with fingers, during a run only: the menus and the results
    // keep the device's own pointer, so a player picks what it plays next.
    const bool onField = run->gameObject().activeInHierarchy() &&
                         !SceneEndGame::Get().gameObject().activeInHierarchy();
    input().SetDeviceKind(onField ? platform::DeviceKind::Android : ownKind_);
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

    // A press injected now lands next frame, after the column has moved once more.
    const float step = spawner->isRunNotes ? spawner->Speed * dt : 0.f;
    const float perfect = static_cast<float>(EffectOnGame::Get().PosPerfect);
    const std::uint64_t frame = world().frameCount();
    for (std::size_t i = 0; i < spawner->lstNotesPool.size() && i < pressedAt_.size(); ++i) {
        InfoNode* node = spawner->lstNotesPool[i];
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
        if (!standing && next > perfect + step / 2) continue;
        pressedAt_[i] = frame;
        const float pressY = at.y + 12;  // just inside the bottom edge
        Tap({at.x, pressY}, node->isLongNote ? node : nullptr);
        if (node->isDouble) Tap({node->nodeDouble->transform().position().x, pressY}, nullptr);
    }
}

}  // namespace keyrain
