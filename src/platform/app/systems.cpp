/*
 * Asks the world once for each engine system, through the same call that later looks them up, so a
 * lookup during a frame finds the system already there.
 */
#include "platform/app/systems.h"

#include "platform/ads/ad_service.h"
#include "platform/audio/audio.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "platform/input/ui_input.h"
#include "platform/net/downloads.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"

namespace keyrain::platform {

void CreateSystems(World& world) {
    world.system<Input>();
    world.system<UiEvents>();
    // AudioSource::Awake goes through this system to find its backend.
    world.system<AudioSystem>();
    world.system<AdService>();
    world.system<Downloads>();
    world.system<Physics2D>();
    world.system<Tweens>();
    world.system<Particles>();
    world.system<Renderer>();
}

}  // namespace keyrain::platform
