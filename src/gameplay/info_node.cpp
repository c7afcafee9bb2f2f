/*
 * Runs one tile of the column and its optional partner, from being filled with a chart record to
 * being pressed, passed or lost. SetData resets the touch and sound flags and the looks, so the
 * same object can show one record after another. A press goes through TouchDownNode, or through
 * the partner's PlaySound, and both end in the tile's own PlaySound, which sounds the notes once.
 * Leaving the bottom wall then hands the tile to SpawnNode as passed or lost, and the losing blink
 * ends in GamePlayManager's continue offer.
 */
#include "gameplay/info_node.h"

#include <cmath>
#include <cstdlib>

#include "audio/sfx_manager.h"
#include "chart/tile_layout.h"
#include "data/player_options.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/spawn_node.h"
#include "platform/core/services.h"
#include "platform/core/tween.h"
#include "platform/device/haptics.h"
#include "platform/physics/physics.h"
#include "platform/render/image.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/tile_look.h"

namespace keyrain {

// --- The partner of a double -------------------------------------------------

void InfoNodeDouble::SetData(const platform::Sprite* sprNore, std::int32_t xPos,
                             std::int32_t sizeN) {
    isTouchDown = false;
    imgNote->SetSprite(sprNore);
    imgNote->SetColor(platform::Color::White());
    boxColl->SetSize({kLaneWidth, static_cast<float>(sizeN)});
    // Lifting the box by half its height puts its bottom edge at the node's origin: a size of 360
    // gives an offset of 180 and a box from 0 to 360.
    boxColl->SetOffset({0, static_cast<float>(sizeN / 2)});
    rectNote->SetSize({kLaneWidth, static_cast<float>(sizeN)});
    // The position is relative to the main tile, so SetData passes the difference of the lanes:
    // partner lane 90 and own lane -270 give 360.
    transform().SetLocalPosition({static_cast<float>(xPos), 0, 0});
}

// The notes belong to the main tile, whose isPlaySound flag keeps them from sounding twice when
// both halves are pressed. Only the partner's own isTouchDown is set here.
void InfoNodeDouble::PlaySound(PressMoment press) {
    isTouchDown = true;
    noteParrent->PlaySound(press.time);
    imgNote->SetColor(platform::Color::White().WithAlpha(ui::kDimmed));
    const platform::Vec3 at = transform().position();
    EffectOnGame::Get().ShowStatusTap(at.y - press.lead, at.x);
}

// --- The tile ------------------------------------------------------------------

void InfoNode::SetupNote() {
    // Copies the scale, so GamePlayManager must have measured the field first; later times and
    // distances are worked out with this copy.
    xScale = GamePlayManager::Get().xScaleUI;
}

void InfoNode::SetTheme(const platform::Sprite* sprDefault, const platform::Sprite* sprLong,
                        const platform::Sprite* sprTap, const platform::Sprite* sprDouble) {
    sprNote_ = sprDefault;
    sprLong_ = sprLong;
    sprDouble_ = sprDouble;
    imgNoteTap->SetSprite(sprTap);
    ShowThemeLook();
    distanceHand = static_cast<float>(GamePlayManager::Get().distanceHand);
}

// Puts back the pictures that a losing blink replaced. Both SetTheme and SetData call it, so a
// tile gets its look whichever comes later.
void InfoNode::ShowThemeLook() {
    if (imgMissMark) imgMissMark->gameObject().SetActive(false);
    if (!sprNote_) return;  // no theme given yet: the template's pictures stay
    imgNote->SetSprite(isDouble && sprDouble_ ? sprDouble_ : sprNote_);
    imgNoteLong->SetSprite(sprLong_);
    if (isDouble) nodeDouble->imgNote->SetSprite(imgNote->sprite());
}

void InfoNode::SetData(std::int32_t xPos, std::int32_t yPos, std::int32_t size,
                       std::span<const std::int32_t> keys, std::span<const std::int32_t> appear,
                       bool dbl, std::int32_t xPosDouble, bool isLong) {
    // Must be set before ShowThemeLook runs below, which picks the double's picture by it.
    isDouble = dbl;
    sizeN = size;
    isLongNote = isLong;
    isTouchDown = false;
    isPlaySound = false;
    const float h = static_cast<float>(size);
    boxColl->SetSize({kLaneWidth, h});
    boxColl->SetOffset({0, static_cast<float>(size / 2)});
    rectNote->SetSize({kLaneWidth, h});
    transform().SetLocalPosition({static_cast<float>(xPos), static_cast<float>(yPos), 0});
    // Both spans only refer to the record's lists, which must outlive the tile's use of them.
    // PlaySound reads them by the same index, so appear needs an entry for each key.
    lstKey = keys;
    lstAppear = appear;
    imgNote->SetAlpha(1);
    ShowThemeLook();
    nodeDouble->gameObject().SetActive(isDouble);
    if (isDouble) nodeDouble->SetData(imgNote->sprite(), xPosDouble - xPos, size);
    if (!isLongNote) {
        rectNoteTap->gameObject().SetActive(false);
        rectNoteLong->gameObject().SetActive(false);
    } else {
        rectNoteTap->gameObject().SetActive(true);
        rectNoteTap->SetAnchoredY(static_cast<float>(-(size / 2)));
        // The fill starts with no height and grows from the press on; the long picture below has
        // the full height at once.
        rectNoteTap->SetSize({rectNoteTap->size().x, 0});
        rectNoteLong->gameObject().SetActive(true);
        rectNoteLong->SetSize({kLaneWidth, h});
        rectNoteLong->SetAnchoredY(static_cast<float>(-(size / 2)));
    }
}

void InfoNode::TouchDownNode(float yMouse, PressMoment press) {
    if (isTouchDown) return;
    isTouchDown = true;
    if (auto* haptics = world().services().haptics) haptics->RigidImpact();
    PlaySound(press.time);
    const platform::Vec3 at = transform().position();
    const float y = at.y;
    const float lead = press.lead;
    EffectOnGame::Get().ShowStatusTap(y - lead, at.x);
    if (!isLongNote) {
        imgNote->SetAlpha(ui::kDimmed);
        return;
    }
    // The part of the tile already under the finger, in canvas units: the world distance is
    // divided by the scale, then the theme's hand distance is added. With scale 0.5, a finger 100
    // above the origin and a hand distance of 50, held is 250.
    const float held = std::fabs(yMouse - y) / xScale + distanceHand;
    // The rest of the tile, turned back into world units and divided by the column's speed. For
    // size 850, held 250, scale 0.5 and speed 600, that is 0.5 * 600 / 600 = 0.5 seconds. The
    // linear ease keeps the fill in step with a column of constant speed.
    const float time = xScale * (static_cast<float>(sizeN) - held) / SpawnNode::Get().Speed;
    const float width = rectNoteTap->size().x;
    world()
        .system<platform::Tweens>()
        .Size(rectNoteTap->gameObject(), {width, static_cast<float>(sizeN)}, time)
        .From(platform::Vec2{width, held})
        .SetEase(platform::Ease::Linear)
        .OnComplete([this] {
            // The fill has reached the tile's top: the hold earns its bonus, which leaves the
            // combo as it is.
            imgNote->SetAlpha(ui::kDimmed);
            rectNoteLong->gameObject().SetActive(false);
            GamePlayManager::Get().UpScorePerPlus();
        });
}

void InfoNode::ReleaseLong() {
    world().system<platform::Tweens>().Kill(rectNoteTap->gameObject(), false);
    CancelDelayedNotes();
}

void InfoNode::CancelDelayedNotes() {
    // Only notes with a delay are listed here; those started at the tap itself ring on. Clearing
    // the count makes a second call do nothing.
    for (std::size_t i = 0; i < pendingCount_; ++i)
        SfxManager::Get().CancelNote(pendingNotes_[i]);
    pendingCount_ = 0;
}

void InfoNode::TouchUpNode() {
    // A short tile ignores the lift, so its delayed notes still sound after a quick tap.
    if (isLongNote) ReleaseLong();
}

void InfoNode::StopTouchLong() {
    if (isLongNote && isTouchDown) ReleaseLong();
}

void InfoNode::PlaySound(double pressTime) {
    if (isPlaySound) return;
    isPlaySound = true;
    SfxManager& sfx = SfxManager::Get();
    // The tap's own notes first: the delayed ones count from the first of them.
    platform::VoiceId tapNote;
    for (std::size_t i = 0; i < lstKey.size(); ++i)
        if (lstAppear[i] == 0) {
            // The first valid voice becomes the reference for the delayed notes; it stays empty if
            // no note has delay 0.
            const platform::VoiceId v = sfx.PlaySoundNotes(lstKey[i], pressTime);
            if (!tapNote) tapNote = v;
        }
    pendingCount_ = 0;
    for (std::size_t i = 0; i < lstKey.size(); ++i) {
        if (lstAppear[i] == 0) continue;
        // Canvas distance to seconds: a delay of 300 at scale 0.5 and speed 600 waits 0.25
        // seconds.
        const float wait = xScale * static_cast<float>(lstAppear[i]) / SpawnNode::Get().Speed;
        const platform::VoiceId v = sfx.PlaySoundNotes(lstKey[i], tapNote, wait);
        if (pendingCount_ < pendingNotes_.size()) pendingNotes_[pendingCount_++] = v;
    }
}

void InfoNode::OnTriggerExit2D(platform::BoxCollider& other) {
    if (!other.CompareTag("wallbottom")) return;
    SpawnNode& spawner = SpawnNode::Get();
    // Once the run has stopped, a tile leaving the wall neither seats a new one nor counts as a
    // loss.
    if (!spawner.isRunNotes) return;
    if (isTouchDown)
        spawner.SpawnNext(*this);
    else
        spawner.CollLose(sizeN, *this);
}

void InfoNode::NhapNhayLose() {
    StartRoutine("delayNhapNhay", delayNhapNhay());
}

platform::Routine InfoNode::delayNhapNhay() {
    // For a short tile this is imgNote again, so the paired calls below simply set the same
    // picture twice.
    platform::Image* second = isLongNote ? imgNoteLong : imgNote;
    // A long tile's mark stands apart from its face, at its own size.
    platform::Image* mark = isLongNote && sprMissLong ? imgMissMark : nullptr;
    if (sprMiss) {  // blinks in the miss colour, not in its own picture
        const platform::Sprite* look = mark ? sprMissLong : sprMiss;
        imgNote->SetSprite(look);
        second->SetSprite(look);
    }
    if (mark) {
        mark->gameObject().SetActive(true);
        mark->SetAlpha(1);
    }
    // Six steps, 0.1 seconds apart, the first after 0.1: even steps hide the tile and odd ones
    // show it. The last, i = 5, leaves it lit, and the continue offer opens in that same step,
    // about 0.6 seconds after the start.
    int i = 0;
    co_await platform::WaitSeconds{0.1f};
    for (;;) {
        // Reduced motion: the tile stands lit in the miss colour for the same time.
        const float alpha = ReducedMotion() || i % 2 == 1 ? 1.f : 0.f;
        imgNote->SetAlpha(alpha);
        second->SetAlpha(alpha);
        if (mark) mark->SetAlpha(alpha);
        ++i;
        if (i >= 6) {
            GamePlayManager::Get().LoseContinues();
            co_return;
        }
        co_await platform::WaitSeconds{0.1f};
    }
}

}  // namespace keyrain
