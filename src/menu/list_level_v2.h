// The menu's song list. Filled from the catalogue at start-up; its rows come
// with the menus.
#pragma once

#include "platform/core/behaviour.h"

namespace keyrain {

class ListLevelV2 : public platform::Behaviour, public platform::Singleton<ListLevelV2> {
public:
    void LoadData() {}
    void ReloadData() {}

protected:
    void Awake() override { RegisterInstance(); }
};

}  // namespace keyrain
