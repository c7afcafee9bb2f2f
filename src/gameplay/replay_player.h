// Plays a kept run again through the same touch path a player's fingers take: it presses the
// start button, then puts every recorded press and release back at its time on the run's clock
// (placed within its frame, so the frame rate changes nothing), and gives the continue offer
// the recorded answers. A replay whose song lays out other tiles is refused.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "gameplay/replay.h"
#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/input/input.h"

namespace keyrain {

class ReplayPlayer : public platform::Behaviour {
public:
    Replay replay;
    // Told once, when the song's tiles are not those the replay was recorded on.
    platform::InplaceFunction<void(const std::string& why)> onRefused;

    // Before the song loads: its lanes drawn as the recorded run's were, at its speed, in its
    // modes.
    void Arm();

    bool refused() const { return refused_; }
    // Every recorded event has been put back.
    bool finished() const { return next_ >= replay.events.size() && deferredCount_ == 0; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void PressStart(platform::GameObject& button);
    void Answer();
    void PutBack(float dt);
    bool Inject(const ReplayEvent& e, double since);

    platform::Input* input_ = nullptr;
    std::size_t next_ = 0;
    bool checked_ = false;
    bool refused_ = false;
    bool startDown_ = false;
    bool ownFrameTimes_ = false;
    bool started_ = false;                                        // the start button was pressed
    platform::DeviceKind ownKind_ = platform::DeviceKind::Other;  // given back when it goes
    double frameStart_ = 0;  // no clock gives the frames their times: the player does
    // Events held a frame because their finger already moved in this one (a down and its
    // up in one frame would be one touch that never began).
    std::array<std::size_t, 32> deferred_{};
    std::size_t deferredCount_ = 0;
    std::array<std::int32_t, 32> busy_{};
    std::size_t busyCount_ = 0;
};

}  // namespace keyrain
