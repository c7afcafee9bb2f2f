#include "gameplay/play_manager.h"

#include <algorithm>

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
const platform::StaticReset kResetTouch{[] { PlayManager::isActiveTouch = false; }};
}  // namespace

void PlayManager::Awake() {
    RegisterInstance();
    // Fingers of a running song never make these grow past a handful.
    lstTouches.reserve(16);
    lstTouchOther.reserve(16);
}

void PlayManager::Update(float) {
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
                Press(t.position, static_cast<std::int32_t>(t.fingerId));
            } else if (t.phase == platform::TouchPhase::Ended) {
                auto it =
                    std::find_if(lstTouches.begin(), lstTouches.end(), [&](const infoTouch& b) {
                        return b.idTouch == static_cast<std::int32_t>(t.fingerId);
                    });
                if (it != lstTouches.end()) {
                    InfoNode* node = it->Node;
                    lstTouches.erase(it);
                    node->TouchUpNode();
                }
                auto other = std::find_if(
                    lstTouchOther.begin(), lstTouchOther.end(), [&](const infoTouchOther& b) {
                        return b.idTouch == static_cast<std::int32_t>(t.fingerId);
                    });
                if (other != lstTouchOther.end()) lstTouchOther.erase(other);
            }
            // Moved, stationary and cancelled touches change nothing.
        }
    } else {
        if (input.mouseWentDown()) {
            if (consumed(platform::kMousePointerId)) return;
            Press(input.mousePosition(), -1);
        } else if (input.mouseWentUp() && NodeTouch) {
            NodeTouch->TouchUpNode();
        }
    }
}

void PlayManager::StartRule() {
    if (!SpawnNode::Get().isRunNotes) SpawnNode::Get().isRunNotes = true;
}

void PlayManager::Press(platform::Vec2 screen, std::int32_t finger) {
    const platform::Vec2 w = world().system<platform::Input>().ScreenToWorld(screen);
    platform::BoxCollider* box = world().system<platform::Physics2D>().OverlapPoint(w);
    if (!box) return;
    platform::GameObject& obj = box->gameObject();
    const bool touchPath = finger >= 0;
    if (obj.CompareTag("notedouble")) {
        obj.GetComponent<InfoNodeDouble>()->PlaySound();
        if (touchPath) lstTouchOther.emplace_back(finger);
        StartRule();
    } else if (obj.CompareTag("nodeofc")) {
        InfoNode* node = obj.GetComponent<InfoNode>();
        if (!touchPath) NodeTouch = node;
        node->TouchDownNode(w.y);
        if (touchPath) lstTouches.emplace_back(finger, node);
        GamePlayManager::Get().UpNotes();
        StartRule();
    } else if (obj.CompareTag("goldwin")) {
        obj.GetComponent<InfoGoldWinDown>()->CollGold();
        if (touchPath) lstTouchOther.emplace_back(finger);
    }
}

}  // namespace keyrain
