#include "play_ui/partice_control.h"

#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "platform/render/particles.h"

namespace keyrain {

void ParticeControl::Awake() {
    gameObject().GetComponentsInChildren(childrenParticleSytems);
}

void ParticeControl::Play() {
    for (auto* e : childrenParticleSytems) {
        e->Clear();
        e->Play();
        e->SetEmission(true);
    }
}

void ParticeControl::Clear() {
    for (auto* e : childrenParticleSytems)
        if (e->isPlaying()) e->Clear();
}

void ParticeControl::Stop() {
    for (auto* e : childrenParticleSytems)
        if (e->isPlaying()) e->Stop();
}

void ParticeControl::Pause() {
    for (auto* e : childrenParticleSytems)
        if (e->isPlaying()) e->Pause();
}

void ParticeControl::Fade() {
    for (auto* e : childrenParticleSytems)
        if (e->isPlaying()) e->SetEmission(false);
}

void ParticeControl::ColorEF(int idColor) {
    for (auto* e : childrenParticleSytems)
        e->SetSheetRow(idColor - 1);
}

void GlassButton::Start() {
    timeRandom = world().services().random->Range(10.f, 30.f) / 10.f;
    xOld = Glass->localPosition().x;
    GlassNow();
}

void GlassButton::GlassNow() {
    world()
        .system<platform::Tweens>()
        .LocalMoveX(Glass->gameObject(), -xOld, 0.5f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this] {
            Glass->SetLocalX(xOld);
            Invoke("GlassNow", timeRandom, [this] { GlassNow(); });
        });
}

}  // namespace keyrain
