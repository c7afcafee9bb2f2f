// The song header shown over the play field until the run begins.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Label;
}

class InfoOngame : public platform::Behaviour, public platform::Singleton<InfoOngame> {
public:
    platform::Label* txtNamesong = nullptr;
    platform::Label* txtSingle = nullptr;
    platform::Label* txtHightScore = nullptr;

    void LoadData(std::int32_t idLevel);
    void Disable();

protected:
    void Awake() override { RegisterInstance(); }
};

}  // namespace keyrain
