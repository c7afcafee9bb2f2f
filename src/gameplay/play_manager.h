// Routes new touches (or mouse clicks on desktop) to the tile, double partner
// or gold coin under them, binds fingers to tiles so lifting releases them,
// and restarts a standing column when a tile or partner is pressed. A lane
// key is one more finger, resting on the tap line of its lane: it presses what
// covers the line there and holds it until let go.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/tile_layout.h"
#include "gameplay/info_node.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace keyrain {

struct infoTouch {
    infoTouch(std::int32_t newTouchId, InfoNode* node) : idTouch(newTouchId), Node(node) {}
    std::int32_t idTouch;
    InfoNode* Node;
};

struct infoTouchOther {
    explicit infoTouchOther(std::int32_t newTouchId) : idTouch(newTouchId) {}
    std::int32_t idTouch;
};

class PlayManager : public platform::Behaviour, public platform::Singleton<PlayManager> {
public:
    std::vector<infoTouch> lstTouches;
    std::vector<infoTouchOther> lstTouchOther;
    InfoNode* NodeTouch = nullptr;
    static inline bool isActiveTouch = false;
    // Seconds every tap is taken to have come earlier than its event, from the
    // timing page (the player's own lag); set as each song loads. Not to the
    // autoplay's presses, which land on time.
    static inline double tapShift = 0;

    // Lane keys (0 to kLaneCount - 1, left to right) going down and up, taken at the next
    // update; `time` is when the key went (SteadySeconds), 0 when not known.
    void KeyLane(int lane, bool down, double time = 0);
    // As if every finger and key were lifted: held tiles are let go and
    // forgotten (a pause, or leaving a run).
    void ReleaseAll();

protected:
    void Awake() override;
    void Start() override;
    // Sleeps through frames with no key, press or release (most of them).
    void Update(float dt) override;

private:
    struct KeyChange {
        std::int8_t lane;
        bool down;
        double time;
    };

    // How far the column had scrolled at an event of this frame beyond where
    // it stands now (it moves after input), in world units: a tap is judged
    // where the tiles were when the finger came down, not where this frame
    // found them.
    float LeadAt(double eventTime) const;
    // A press at an event of this frame: its lead (LeadAt) and time.
    PressMoment MomentOf(double eventTime) const { return {LeadAt(eventTime), eventTime}; }
    // bound: the touch path (the finger holds what it pressed); else the mouse
    // path. The tiles are looked for the press's lead up.
    void Press(platform::Vec2 world, std::int32_t finger, bool bound, PressMoment at);
    void Release(std::int32_t finger);
    void PressLane(int lane, PressMoment at);
    void StartRule();
    // Strict mode: a press that found nothing to press while the column moves is a miss.
    void PressedNothing();

    std::array<KeyChange, 16> keyQueue_{};
    std::size_t keyCount_ = 0;
};

}  // namespace keyrain
