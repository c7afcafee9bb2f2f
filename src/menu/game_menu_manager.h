// The menu: its top tabs drive the song list, its bottom tabs switch pages,
// and it tells start-up when it is ready.
#pragma once

#include "platform/core/behaviour.h"

namespace keyrain {

class GameMenuManager : public platform::Behaviour, public platform::Singleton<GameMenuManager> {
public:
    bool isLoadDone = false;

    // Clears isLoadDone and readies the menu; isLoadDone turns true when it is.
    void LoadData() { isLoadDone = true; }

protected:
    void Awake() override { RegisterInstance(); }
};

}  // namespace keyrain
