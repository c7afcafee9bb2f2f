// A counter label drawn with digit icons that pops on every change: the run's
// score and combo.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class Label;
}

class FontNumber : public platform::Behaviour {
public:
    platform::Label* MyText = nullptr;

    void ShakeScore(std::int32_t iscore);
    void ShakeCombo(std::int32_t value);
    void Reset();

protected:
    void Awake() override;
    void Start() override;

private:
    std::string text_;  // reused so a running song writes labels without allocating
};

// "<sprite=3><sprite=0><sprite=7>" for 307: one digit icon per character.
void AppendDigitSprites(std::string& out, std::int32_t value);

}  // namespace keyrain
