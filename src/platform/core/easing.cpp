/*
 * Computes eased fractions in two ways: closed formulas picked by a switch for the named curves,
 * and interpolation between stored keys for hand-drawn ones. The named curves clamp progress
 * first, and the power and bounce families are built by mirroring and halving one shape. A keyed
 * curve works out its slopes once, in its constructor, so evaluating it only finds the segment and
 * blends the two ends.
 */
#include "platform/core/easing.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/math.h"
#include "platform/core/misuse.h"

namespace keyrain::platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // overshoot of Back (about 10%)
constexpr float kBackInOut = kBack * 1.525f;

float Pow(float base, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i)
        r *= base;
    return r;
}

// In/out/in-out of a power curve t^n.
float InPow(float t, int n) {
    return Pow(t, n);
}
float OutPow(float t, int n) {
    return 1 - Pow(1 - t, n);
}
// The factor 2^(n-1) makes the halves meet at 0.5: for n = 3 the first gives 4 * 0.125 = 0.5 and
// the second 1 - 1/2 = 0.5.
float InOutPow(float t, int n) {
    return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// Four parabolas of equal curvature, each shifted to its own low point and raised. They join at
// height 1: at t = 1/2.75 the first gives 1 and the second 0.25 + 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Unset:
            return Evaluate(kDefaultEase, t);
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(kPi * t)) / 2;
        case Ease::InExpo:
            // The formula alone gives 2^-10, about 0.001, at t = 0, so the end is pinned to
            // exactly 0; the other exponential and elastic curves pin their ends likewise.
            return t == 0 ? 0 : std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = kBackInOut;
            // Both halves give 0.5 at the middle whatever c is, because c cancels out there.
            if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
            const float u = 2 * t - 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        case Ease::InElastic:
            if (t == 0 || t == 1) return t;
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            const float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
            return t < 0.5f ? -(std::exp2(20 * t - 10) * s) / 2
                            : (std::exp2(-20 * t + 10) * s) / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half is a whole bounce at double speed and half height, the first one mirrored.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

AnimationCurve::AnimationCurve(std::initializer_list<Key> keys, Interpolation mode) : mode_(mode) {
    if (keys.size() > kMaxKeys)
        Misuse("AnimationCurve: " + std::to_string(keys.size()) + " keys, more than the " +
               std::to_string(kMaxKeys) + " a curve holds");
    for (const Key& k : keys) {
        // Equal times pass: two keys at one time make a jump in the curve.
        if (count_ > 0 && k.time < keys_[count_ - 1].time)
            Misuse("AnimationCurve: the key at " + std::to_string(k.time) + " comes after one at " +
                   std::to_string(keys_[count_ - 1].time) + "; keys go in order of time");
        keys_[count_++] = k;
    }
    // Catmull-Rom slopes: through the neighbours inside, one-sided at the ends.
    for (std::size_t i = 0; i < count_; ++i) {
        const Key& a = keys_[i > 0 ? i - 1 : i];
        const Key& b = keys_[i + 1 < count_ ? i + 1 : i];
        const float dt = b.time - a.time;
        // For keys (0,0), (0.5,1), (1,1) the slopes are 2, 1 and 0. A lone key has no time span,
        // so it gets 0 instead of a division by zero.
        slopes_[i] = dt > 0 ? (b.value - a.value) / dt : 0;
    }
}

float AnimationCurve::Evaluate(float t) const {
    // A curve without keys returns t unchanged, and the lines below may count on keys_[0].
    if (count_ == 0) return t;
    if (t <= keys_[0].time) return keys_[0].value;
    if (t >= keys_[count_ - 1].time) return keys_[count_ - 1].value;
    std::size_t i = 1;
    // Using <= steps past keys that share a time, so at a jump inside the curve the later key's
    // value holds.
    while (keys_[i].time <= t)
        ++i;  // the last key's time exceeds t, so this stops
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    const float dt = b.time - a.time;
    const float u = (t - a.time) / dt;  // dt > 0: a.time <= t < b.time
    if (mode_ == Interpolation::Linear) return a.value + (b.value - a.value) * u;
    const float u2 = u * u, u3 = u2 * u;
    // Slopes are per unit of time but u runs 0..1 over the segment, hence the factor dt. With the
    // keys (0,0), (0.5,1) and slopes 2 and 1, t = 0.25 gives 0.125 + 0.5 - 0.0625 = 0.5625.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * dt * slopes_[i - 1] +
           (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * dt * slopes_[i];
}

}  // namespace keyrain::platform
