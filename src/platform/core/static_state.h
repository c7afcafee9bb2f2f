// One reset point for the game's static state: the static flags and lists
// that outlive a world (a loading-done flag, the song list, a settings
// switch). Each is declared with the value a fresh launch starts from and
// registers how to get back to it, so a new world (the next test, the next
// run in one process) never sees what the last one left. Manager instances
// need none of this: they clear themselves when their object goes.
//
//   // in the manager's .cpp, beside the code that owns the flag:
//   const platform::StaticReset kResetLoadDone{[] { SpawnNode::isLoadDone = false; }};
#pragma once

namespace keyrain::platform {

class StaticReset {
public:
    explicit StaticReset(void (*reset)());
};

// Puts every registered static back to its launch value. The world's
// teardown calls it, and so does a test fixture before it builds a scene.
void ResetStaticState();

}  // namespace keyrain::platform
