// Easing curves for value animations: the usual named set and keyframed
// curves drawn by hand. Every curve maps progress 0..1 to an eased fraction
// that starts at 0 and ends at 1; Back and Elastic overshoot on the way.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace keyrain::platform {

// clang-format off
enum class Ease : std::uint8_t {
    Unset,  // the library default, OutQuad
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction at progress t (0..1). Unset evaluates as kDefaultEase.
float Evaluate(Ease ease, float t);

// A curve through keys sorted by time, clamped outside its first and last key.
// Keys live inline (at most kMaxKeys), so a curve is a plain value that can be
// copied into a tween without touching the heap.
class AnimationCurve {
public:
    static constexpr std::size_t kMaxKeys = 8;

    enum class Interpolation : std::uint8_t {
        Linear,  // straight segments between keys
        Smooth,  // cubic Hermite through the keys with Catmull-Rom slopes
    };
    struct Key {
        float time = 0;
        float value = 0;
    };

    AnimationCurve() = default;
    // Keys go in order of time, at most kMaxKeys of them; anything else is misuse (it stops).
    AnimationCurve(std::initializer_list<Key> keys, Interpolation mode = Interpolation::Smooth);

    float Evaluate(float t) const;
    std::size_t keyCount() const { return count_; }
    const Key& key(std::size_t i) const { return keys_[i]; }
    Interpolation interpolation() const { return mode_; }
    // Overrides the slope (value per unit time) at a key of a smooth curve.
    void SetSlope(std::size_t i, float slope) { slopes_[i] = slope; }

private:
    std::array<Key, kMaxKeys> keys_{};
    std::array<float, kMaxKeys> slopes_{};
    std::uint8_t count_ = 0;
    Interpolation mode_ = Interpolation::Linear;
};

}  // namespace keyrain::platform
