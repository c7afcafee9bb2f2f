/*
 * Writes a number as sprite tags into a label and animates the label's scale. Both Shake methods
 * kill the object's running tweens before starting their own, then rebuild the text in one shared
 * buffer. The score settles at full size, while the combo shrinks away by itself.
 */
#include "play_ui/font_number.h"

#include <charconv>

#include "data/player_options.h"
#include "platform/core/tween.h"
#include "platform/render/label.h"

namespace keyrain {

void AppendDigitSprites(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion always fits and its
    // error code can be ignored.
    char digits[16] = {};
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    for (char* c = digits; c != end; ++c) {
        out += "<sprite=";
        out += *c;
        out += '>';
    }
}

void FontNumber::Awake() {
    MyText = gameObject().GetComponent<platform::Label>();
    // Up to ten digits and the combo sign, as sprite tags.
    text_.reserve(160);
    // Ten digits at 10 characters each plus the 11 of the combo sign make 111, within the 160.
    if (MyText) MyText->Reserve(160);
}

void FontNumber::Start() {
    Reset();
}

void FontNumber::Reset() {
    if (MyText) MyText->SetText("");
}

void FontNumber::ShakeScore(std::int32_t iscore) {
    auto& tweens = world().system<platform::Tweens>();
    tweens.Kill(gameObject(), false);
    if (ReducedMotion()) {
        // A pop killed halfway may have left the scale above 1.
        transform().SetLocalScale(1.f);  // the number changes, unshaken
    } else {
        // Grows to 1.1 and returns in 0.2 s; From restarts it at 1 whatever the killed tween left.
        tweens.Scale(gameObject(), 1.1f, 0.1f)
            .From(1.f)
            .SetEase(platform::Ease::Linear)
            .OnComplete([this] {
                world()
                    .system<platform::Tweens>()
                    .Scale(gameObject(), 1.f, 0.1f)
                    .SetEase(platform::Ease::Linear);
            });
    }
    text_.clear();
    AppendDigitSprites(text_, iscore);
    if (MyText) MyText->SetText(text_);
}

void FontNumber::ShakeCombo(std::int32_t value) {
    if (value == 0) {
        if (MyText) MyText->SetText("");
        return;
    }
    auto& tweens = world().system<platform::Tweens>();
    tweens.Kill(gameObject(), false);
    if (ReducedMotion()) {
        // Shown at once and gone at once, when the pop would have ended.
        transform().SetLocalScale(1.f);
        tweens.Scale(gameObject(), 0.f, 0.f).SetDelay(0.9f);
    } else {
        // Grows for 0.1 s, holds for 0.8 and shrinks for 0.1. A new combo within that second
        // starts it again from 0.
        tweens.Scale(gameObject(), 1.f, 0.1f)
            .From(0.f)
            .SetEase(platform::Ease::Linear)
            .OnComplete([this] {
                world()
                    .system<platform::Tweens>()
                    .Scale(gameObject(), 0.f, 0.1f)
                    .SetEase(platform::Ease::Linear)
                    .SetDelay(0.8f);
            });
    }
    // assign drops the old text but keeps the buffer. A combo of 25 becomes
    // "<sprite=10><sprite=2><sprite=5>".
    text_.assign("<sprite=10>");
    AppendDigitSprites(text_, value);
    if (MyText) MyText->SetText(text_);
}

}  // namespace keyrain
