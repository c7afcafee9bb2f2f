/*
 * Turns a tap's distance from the perfect position into a rating, its particle burst and a score,
 * and moves the star bar with the song. ResetData must run before the first tap: it measures the
 * field once and clears the bar on each call. Until then both distances are 0 and every tap would
 * rate as Cool.
 */
#include "play_ui/effect_on_game.h"

#include <algorithm>
#include <cmath>

#include "data/player_options.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"
#include "platform/render/particles.h"
#include "play_ui/partice_control.h"
#include "play_ui/play_run.h"

namespace keyrain {

namespace {
void PlayOnly(ParticeControl* play, ParticeControl* clearA, ParticeControl* clearB) {
    if (play) play->Play();
    // Reduced motion: the rating's word without the sparks that burst from the line.
    if (auto* sparks = play && ReducedMotion()
                           ? play->gameObject().GetComponent<platform::ParticleEmitter>()
                           : nullptr) {
        // Play has just started the emitter: Stop ends the emission, and Clear removes what is
        // already out.
        sparks->Stop();
        sparks->Clear();
    }
    if (clearA) clearA->Clear();
    if (clearB) clearB->Clear();
}
}  // namespace

void EffectOnGame::ResetData() {
    // Measured once, because LineOnUp moves EffHead. A head placed at -300 gives a travel of 600;
    // measured again at a quarter of the bar, at -150, it would give 300.
    if (!isLoadSingle) {
        isLoadSingle = true;
        const PlayRun& field = Linked(run);
        PosPerfect = field.TapLineY() - field.TileSize() / 2;
        distancePer = static_cast<float>(field.TileSize() / 3);
        distanceGreat = distancePer + 200;
        xDistance = EffHead ? std::fabs(2 * EffHead->localPosition().x) : 0;
    }
    iStarActive = 0;
    if (imgLineOn) imgLineOn->SetFillAmount(0);
    if (EffHead) EffHead->SetLocalX(-xDistance / 2);
    for (platform::Image* star : lstImgStarOff)
        if (star) star->SetSprite(sprStarOff);
}

void EffectOnGame::ShowStatusTap(float posNote, float xNote) {
    MoveRatings(xNote);
    ShowStatusTap(posNote);
}

// Every rating group goes, so the one played and the ones cleared stay together.
void EffectOnGame::MoveRatings(float xNote) {
    // With an edge of 250, a note at -400 bursts at -250.
    const float x = xRatingEdge > 0 ? std::clamp(xNote, -xRatingEdge, xRatingEdge) : xNote;
    for (ParticeControl* group : {Perfect, Great, Cool}) {
        if (!group) continue;
        platform::Transform& t = group->transform();
        const platform::Vec3 at = t.position();
        t.SetPosition({x, at.y, at.z});
    }
}

void EffectOnGame::ShowStatusTap(float posNote) {
    const float above = posNote - static_cast<float>(PosPerfect);
    // The run gets the signed offset; the rating uses only its size.
    Linked(run).TapOffset(above);
    const float d = std::fabs(above);
    // Both limits are exclusive. For a tile size of 300 they are 100 and 300: 99 is Perfect, 100
    // is Great and 300 is Cool.
    if (d < distancePer) {
        ShakePerfect();
    } else if (d < distanceGreat) {
        PlayOnly(Great, Perfect, Cool);
        Linked(run).UpScore(false, 2);
    } else {
        PlayOnly(Cool, Perfect, Great);
        Linked(run).UpScore(false, 1);
    }
}

void EffectOnGame::ShakePerfect() {
    PlayOnly(Perfect, Great, Cool);
    Linked(run).UpScore(true, 5);
}

void EffectOnGame::LineOnUp(std::int32_t iStar, float value) {
    if (imgLineOn) imgLineOn->SetFillAmount(value);
    // Value 0 puts the head at the left end, 0.5 at the centre and 1 at the right end.
    if (EffHead) EffHead->SetLocalX(-xDistance / 2 + xDistance * value);
    // Safe to call every frame: a star is lit only when the count changes. Only star `iStar`
    // lights, so the counts must come one by one; going from 1 to 3 would leave the second off.
    if (iStar == iStarActive) return;
    if (iStar >= 1 && iStar <= 3) {
        platform::Image* star = lstImgStarOff[static_cast<std::size_t>(iStar - 1)];
        if (star && ReducedMotion()) {
            star->SetSprite(sprStarOn);  // it simply lights, with no fade and no burst
            iStarActive = iStar;
            return;
        }
        if (star) {
            // The unlit star fades out in 0.15 s, then returns at full alpha with the lit sprite.
            // The burst below starts with the fade and does not wait for it.
            const platform::Sprite* on = sprStarOn;
            world()
                .system<platform::Tweens>()
                .To(star->gameObject(), platform::graphic_channel::Alpha(*star), 0.f, 0.15f)
                .SetEase(platform::Ease::Linear)
                .OnComplete([star, on] {
                    star->SetAlpha(1);
                    star->SetSprite(on);
                });
        }
        if (ParticeControl* burst = lstParStar[static_cast<std::size_t>(iStar - 1)]) burst->Play();
    }
    iStarActive = iStar;
}

}  // namespace keyrain
