/*
 * Writes the coin and star totals into their labels at once, or runs the coins through a tween
 * that rewrites the text as the value moves; a missing label is skipped.
 */
#include "menu/money_counters.h"

#include <string>

#include "platform/core/tween.h"
#include "platform/render/label.h"

namespace keyrain {

void MoneyCounters::ShowMoney(std::int32_t gold, std::int32_t star) {
    if (tmpGold) tmpGold->SetText(std::to_string(gold));
    if (tmpStar) tmpStar->SetText(std::to_string(star));
}

void MoneyCounters::CountGold(std::int32_t from, std::int32_t to) {
    if (!tmpGold) return;
    // A local copy lets the callback hold the label rather than this object.
    platform::Label* label = tmpGold;
    world()
        .system<platform::Tweens>()
        .Counter(label->gameObject(), from, to, kTimeCount,
                 [label](int v) { label->SetText(std::to_string(v)); })
        .SetEase(platform::Ease::Linear);
}

}  // namespace keyrain
