#include "gameplay/play_manager.h"

#include <algorithm>

#include "gameplay/auto_play.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/info_node.h"
#include "gameplay/spawn_node.h"
#include "platform/core/static_state.h"
#include "platform/input/input.h"
#include "platform/input/ui_input.h"
#include "platform/physics/physics.h"
#include "play_ui/gold_win_down.h"

namespace keyrain {

namespace {
// Back to the launch value with every new world: touches count only once a run starts.
const platform::StaticReset kResetTouch{[] {
    PlayManager::isActiveTouch = false;
    PlayManager::tapShift = 0;
    AutoPlay::playing = 0;
}};

// The finger ids the lane keys hold tiles with (far from the small ids the
// system gives real fingers).
constexpr std::int32_t kKeyFinger = -1000;

}  // namespace

void PlayManager::Awake() {
    RegisterInstance();
    // Fingers of a running song never make these grow past a handful.
    lstTouches.reserve(16);
    lstTouchOther.reserve(16);
}

void PlayManager::Start() {
    if (auto* input = world().findSystem<platform::Input>()) input->WakeOnPress(*this);
}

void PlayManager::KeyLane(int lane, bool down, double time) {
    if (lane < 0 || lane >= kLaneCount || keyCount_ == keyQueue_.size()) return;
    keyQueue_[keyCount_++] = {static_cast<std::int8_t>(lane), down, time};
    Wake();
}

float PlayManager::LeadAt(double eventTime) const {
    const SpawnNode* spawner = SpawnNode::TryGet();
    if (!spawner || !spawner->isRunNotes) return 0;
    const double since = world().system<platform::Input>().SincePreviousFrame(eventTime);
    const double shift = AutoPlay::playing > 0 ? 0 : tapShift;
    return spawner->Speed * static_cast<float>(since - shift);
}

void PlayManager::ReleaseAll() {
    for (const infoTouch& t : lstTouches)
        t.Node->TouchUpNode();
    if (NodeTouch) NodeTouch->TouchUpNode();
    lstTouches.clear();
    lstTouchOther.clear();
    NodeTouch = nullptr;
    keyCount_ = 0;
}

void PlayManager::Update(float) {
    // Nothing to take this frame: asleep until a key or a press or release comes.
    if (const auto* in = world().findSystem<platform::Input>();
        keyCount_ == 0 && !(in && in->pressedOrReleased())) {
        Sleep();
        return;
    }
    // Keys let go always release what they hold, as a lifted finger would.
    for (std::size_t i = 0; i < keyCount_; ++i) {
        const KeyChange k = keyQueue_[i];
        if (!k.down)
            Release(kKeyFinger - k.lane);
        else if (isActiveTouch)
            PressLane(k.lane, MomentOf(k.time));
    }
    keyCount_ = 0;
    if (!isActiveTouch) return;
    platform::Input& input = world().system<platform::Input>();
    // A press that landed on a button or a panel is the interface's, not a tile's.
    const platform::UiEvents* ui = world().findSystem<platform::UiEvents>();
    auto consumed = [ui](platform::FingerId id) { return ui && ui->IsConsumed(id); };
    if (input.deviceKind() == platform::DeviceKind::Android ||
        input.deviceKind() == platform::DeviceKind::IOS) {
        for (const platform::Touch& t : input.touches()) {
            if (t.phase == platform::TouchPhase::Began) {
                if (consumed(t.fingerId)) continue;
                Press(input.ScreenToWorld(t.position), static_cast<std::int32_t>(t.fingerId), true,
                      MomentOf(t.time));
            } else if (t.phase == platform::TouchPhase::Ended) {
                Release(static_cast<std::int32_t>(t.fingerId));
            }
            // Moved, stationary and cancelled touches change nothing.
        }
    } else {
        if (input.mouseWentDown()) {
            if (consumed(platform::kMousePointerId)) return;
            Press(input.ScreenToWorld(input.mousePosition()), -1, false,
                  MomentOf(input.mouseDownTime()));
        } else if (input.mouseWentUp() && NodeTouch) {
            GamePlayManager::Get().RecordPress(ReplayEvent::Kind::Up, -1, {}, 0);
            NodeTouch->TouchUpNode();
        }
    }
}

void PlayManager::StartRule() {
    if (!SpawnNode::Get().isRunNotes) SpawnNode::Get().isRunNotes = true;
}

void PlayManager::PressedNothing() {
    if (!GamePlayManager::Get().stats.strict) return;
    if (SpawnNode* spawner = SpawnNode::TryGet(); spawner && spawner->isRunNotes)
        spawner->PressLose();
}

void PlayManager::Release(std::int32_t finger) {
    GamePlayManager::Get().RecordPress(ReplayEvent::Kind::Up, finger, {}, 0);
    auto it = std::find_if(lstTouches.begin(), lstTouches.end(),
                           [&](const infoTouch& b) { return b.idTouch == finger; });
    if (it != lstTouches.end()) {
        InfoNode* node = it->Node;
        lstTouches.erase(it);
        node->TouchUpNode();
    }
    auto other = std::find_if(lstTouchOther.begin(), lstTouchOther.end(),
                              [&](const infoTouchOther& b) { return b.idTouch == finger; });
    if (other != lstTouchOther.end()) lstTouchOther.erase(other);
}

void PlayManager::PressLane(int lane, PressMoment at) {
    // A key is a finger on the tap line of its lane: it presses what a touch
    // there would (the tile covering the line, or nothing), rated the same.
    const GamePlayManager& run = GamePlayManager::Get();
    const float y = run.LineTap ? run.LineTap->position().y : static_cast<float>(run.yPosTap);
    const auto x = static_cast<float>(kLaneX[static_cast<std::size_t>(lane)]);
    Release(kKeyFinger - lane);  // a key held twice (its release lost) holds one tile
    Press({x, y}, kKeyFinger - lane, true, at);
}

void PlayManager::Press(platform::Vec2 w, std::int32_t finger, bool bound, PressMoment at) {
    GamePlayManager::Get().RecordPress(ReplayEvent::Kind::Down, finger, w, at.time);
    // The tiles stand the lead higher now than when the press came.
    w.y += at.lead;
    platform::BoxCollider* box = world().system<platform::Physics2D>().OverlapPoint(w);
    if (!box) {
        PressedNothing();
        return;
    }
    platform::GameObject& obj = box->gameObject();
    const bool touchPath = bound;
    if (obj.CompareTag("notedouble")) {
        obj.GetComponent<InfoNodeDouble>()->PlaySound(at);
        if (touchPath) lstTouchOther.emplace_back(finger);
        StartRule();
    } else if (obj.CompareTag("nodeofc")) {
        InfoNode* node = obj.GetComponent<InfoNode>();
        if (!touchPath) NodeTouch = node;
        node->TouchDownNode(w.y, at);
        if (touchPath) lstTouches.emplace_back(finger, node);
        GamePlayManager::Get().UpNotes();
        StartRule();
    } else if (obj.CompareTag("goldwin")) {
        obj.GetComponent<InfoGoldWinDown>()->CollGold();
        if (touchPath) lstTouchOther.emplace_back(finger);
    } else {
        PressedNothing();  // a box that is no tile: the lane is empty there
    }
}

}  // namespace keyrain
