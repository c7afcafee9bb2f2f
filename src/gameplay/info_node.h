// A pooled tile of the column: shows one tile record at a time, sounds its
// notes when touched, runs a long tile's hold bar, reports leaving the bottom of
// the field (recycled or missed) and blinks after a miss.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"
#include "platform/render/sprite.h"

namespace keyrain {

namespace platform {
class Image;
class BoxCollider;
}  // namespace platform
class InfoNode;

// The second tile of a double: a child of its tile, in another lane.
// When a press came: `lead` is how much higher the tiles stand now than then
// (in world units), `time` its input event's time (SteadySeconds, 0 when not known).
struct PressMoment {
    float lead = 0;
    double time = 0;
};

class InfoNodeDouble : public platform::Behaviour {
public:
    platform::Image* imgNote = nullptr;
    platform::BoxCollider* boxColl = nullptr;  // tag "notedouble"
    platform::Transform* rectNote = nullptr;
    InfoNode* noteParrent = nullptr;
    bool isTouchDown = false;  // pressed since its tile was set up

    void SetData(const platform::Sprite* sprNore, std::int32_t xPos, std::int32_t sizeN);
    // Judged where the partner stood at the press.
    void PlaySound(PressMoment at = {});
};

class InfoNode : public platform::Behaviour {
public:
    // What the autoplay and the judging read of every tile each frame, first,
    // so a look at a tile is one cache line with the component's own.
    std::int32_t sizeN = 0;
    bool isDouble = false;
    bool isLongNote = false;
    bool isTouchDown = false;
    bool isPlaySound = false;

    // Parts of the tile template (set by the scene).
    platform::Transform* rectNote = nullptr;
    platform::Transform* rectNoteLong = nullptr;
    platform::Transform* rectNoteTap = nullptr;
    platform::Image* imgNote = nullptr;
    platform::Image* imgNoteLong = nullptr;
    platform::Image* imgNoteTap = nullptr;
    platform::BoxCollider* boxColl = nullptr;  // tag "nodeofc"
    InfoNodeDouble* nodeDouble = nullptr;
    // The missed look every theme shares: the tile blinks in it after a miss.
    const platform::Sprite* sprMiss = nullptr;
    // A long tile's: the miss colour without its mark, and the mark apart, one tile high at
    // the bottom, so it keeps its shape however long the tile.
    const platform::Sprite* sprMissLong = nullptr;
    platform::Image* imgMissMark = nullptr;

    std::span<const std::int32_t> lstKey;
    std::span<const std::int32_t> lstAppear;
    float xScale = 1;
    float distanceHand = 0;

    void SetupNote();
    // sprDouble, where the theme has one, marks both tiles of a double.
    void SetTheme(const platform::Sprite* sprDefault, const platform::Sprite* sprLong,
                  const platform::Sprite* sprTap, const platform::Sprite* sprDouble = nullptr);
    void SetData(std::int32_t xPos, std::int32_t yPos, std::int32_t sizeN,
                 std::span<const std::int32_t> lstKey, std::span<const std::int32_t> lstAppear,
                 bool isDouble, std::int32_t xPosDouble, bool isLongNote);
    // The tap is rated where the tile was when the finger came down, and its
    // notes sound at the sample of that moment.
    void TouchDownNode(float yMouse, PressMoment at = {});
    void TouchUpNode();
    void StopTouchLong();
    // The tile's notes: its own at the press's moment, the delayed ones after them.
    void PlaySound(double pressTime = 0);
    // Drops the notes still waiting to sound after a press (a pause or leaving the run).
    // Silences the delayed notes of the last press that have not sounded yet.
    void CancelDelayedNotes();
    void NhapNhayLose();
    // Back to the theme's pictures (after a miss the run goes on with this tile).
    void ShowThemeLook();

    void OnTriggerExit2D(platform::BoxCollider& other) override;

private:
    platform::Routine delayNhapNhay();
    void ReleaseLong();

    const platform::Sprite* sprNote_ = nullptr;
    const platform::Sprite* sprLong_ = nullptr;
    const platform::Sprite* sprDouble_ = nullptr;
    // The delayed notes of the last press, scheduled on the sample after its
    // tap note; a release silences those that have not sounded yet.
    std::array<platform::VoiceId, 16> pendingNotes_{};
    std::size_t pendingCount_ = 0;
};

}  // namespace keyrain
