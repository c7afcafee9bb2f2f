// A group of particle emitters driven as one effect.
#pragma once

#include <vector>

#include "menu/particle_group.h"
#include "platform/core/behaviour.h"

namespace keyrain {

namespace platform {
class ParticleEmitter;
}

class ParticeControl : public platform::Behaviour, public ParticleGroup {
public:
    // Every emitter on this object and below it, gathered once at creation.
    std::vector<platform::ParticleEmitter*> childrenParticleSytems;

    void Play() override;
    void Clear();
    void Stop() override;
    void Pause();
    void Fade() override;
    void ColorEF(int idColor);

protected:
    void Awake() override;
};

// A light glint that sweeps across a button again and again at its own pace.
// The glint shows only while it sweeps (nothing clips it to the button).
class GlassButton : public platform::Behaviour {
public:
    platform::Transform* Glass = nullptr;
    float xOld = 0;
    float timeRandom = 0;
    // Every glint sweeps; off, they stay hidden until it is on again. Reduced motion keeps them
    // hidden too.
    static inline bool isSweeping = true;

protected:
    void Start() override;

private:
    void GlassNow();
};

}  // namespace keyrain
