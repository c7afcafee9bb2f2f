/*
 * Drives a set of particle emitters as one effect, and separately runs a button's repeating glint.
 * The emitters are collected in Awake, and every later call loops over that list. The glint keeps
 * itself going: GlassNow schedules its own next call whether or not it swept.
 */
#include "play_ui/partice_control.h"

#include "data/player_options.h"
#include "platform/core/random.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "platform/render/particles.h"

namespace keyrain {

namespace {
// Every new world starts with its glints on.
const platform::StaticReset kResetGlint{[] { GlassButton::isSweeping = true; }};
}  // namespace

void ParticeControl::Awake() {
    gameObject().GetComponentsInChildren(childrenParticleSytems);
}

void ParticeControl::Play() {
    for (auto* e : childrenParticleSytems) {
        e->Clear();
        e->Play();
        // Fade leaves emission switched off, so a replay has to switch it on again.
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
    // Colour ids count from 1 and sheet rows from 0: id 1 picks row 0.
    for (auto* e : childrenParticleSytems)
        e->SetSheetRow(idColor - 1);
}

void GlassButton::Start() {
    // Drawn once per button, giving a pause of 1 to 3 seconds that keeps buttons out of step.
    timeRandom = world().services().random->Range(10.f, 30.f) / 10.f;
    xOld = Glass->localPosition().x;
    GlassNow();
}

void GlassButton::GlassNow() {
    platform::GameObject& glass = Glass->gameObject();
    // Switched off (or reduced motion asked for), or its button out of sight: no sweep this
    // time round.
    if (!isSweeping || ReducedMotion() || !gameObject().activeInHierarchy()) {
        glass.SetActive(false);
        // The extra 0.5 stands in for the skipped sweep, so the rhythm stays the same: a pause of
        // 2.3 gives 2.8 seconds either way.
        Invoke("GlassNow", 0.5f + timeRandom, [this] { GlassNow(); });
        return;
    }
    glass.SetActive(true);
    world()
        .system<platform::Tweens>()
        .LocalMoveX(glass, -xOld, 0.5f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this] {
            // Back to the start before hiding, or the next sweep would have no distance to cover.
            Glass->SetLocalX(xOld);
            Glass->gameObject().SetActive(false);
            Invoke("GlassNow", timeRandom, [this] { GlassNow(); });
        });
}

}  // namespace keyrain
