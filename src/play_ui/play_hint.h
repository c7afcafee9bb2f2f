// One line over the play field telling the player what to do: how to play,
// on the first run ever until it starts (with a line of the keys when a
// keyboard is in use), and after a continue, that a press on a tile sets the
// column going again.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"

namespace keyrain {

namespace platform {
class Label;
}
class PlayRun;

// The keys' line: the lane keys in use, left to right, and Escape.
std::string KeysHintText();

class PlayHint : public platform::Behaviour, public platform::Singleton<PlayHint> {
public:
    platform::GameObject* HowTo = nullptr;  // how to play
    platform::GameObject* GoOn = nullptr;   // after a continue
    platform::GameObject* Keys = nullptr;   // the keys, under the how-to line
    platform::Label* txtKeys = nullptr;     // its text, written from the keys in use
    // A keyboard is in use (none bound: never).
    platform::InplaceFunction<bool()> keyboard;
    PlayRun* run = nullptr;  // whose column the go-on line waits for

    // A run is loaded and waits for its start: the how-to line, unless a run was started before.
    void ShowReady();
    // The run started: the how-to line goes, for good.
    void FirstTap();
    // A continue: shown until the column moves again (the hint sleeps otherwise).
    void ShowGoOn();
    void HideAll();

protected:
    void Awake() override { RegisterInstance(); }
    void Update(float dt) override;
};

}  // namespace keyrain
