#include "menu/popup_panel.h"

#include "platform/core/tween.h"
#include "platform/render/graphic.h"

namespace keyrain {

namespace {
platform::Channel Alpha(platform::CanvasGroup& group) {
    return platform::Channel::Bind<&platform::CanvasGroup::alpha, &platform::CanvasGroup::SetAlpha>(
        group);
}
}  // namespace

void PopupPanel::PopIn(float seconds) {
    gameObject().SetActive(true);
    auto& tweens = world().system<platform::Tweens>();
    // Both first: the panel and the group may share an object.
    if (Popup) tweens.Kill(Popup->gameObject());
    if (canvasG) tweens.Kill(canvasG->gameObject());
    if (Popup) {
        tweens.Scale(Popup->gameObject(), 1.f, seconds).From(0.f).SetEase(platform::Ease::Linear);
    }
    if (canvasG) {
        platform::CanvasGroup* group = canvasG;
        group->SetInteractable(false);  // shown again while open: wait for this fade too
        tweens.To(group->gameObject(), Alpha(*group), 1.f, seconds)
            .From(0.f)
            .SetEase(platform::Ease::Linear)
            .OnComplete([group] { group->SetInteractable(true); });
    }
}

void PopupPanel::HideAtOnce() {
    auto& tweens = world().system<platform::Tweens>();
    if (Popup) {
        tweens.Kill(Popup->gameObject());
        Popup->SetLocalScale(platform::Vec3{0, 0, 0});
    }
    if (canvasG) {
        tweens.Kill(canvasG->gameObject());  // not completed: it would make the group interactable
        canvasG->SetAlpha(0);
        canvasG->SetInteractable(false);
    }
    gameObject().SetActive(false);
}

}  // namespace keyrain
