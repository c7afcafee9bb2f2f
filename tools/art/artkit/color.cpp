/*
 * Converts between RGB and hue, saturation and value. HueShifted works out a colour's hue, adds
 * the angle and leaves the wrapping and the way back to FromHsv.
 */
#include "artkit/color.h"

#include <cmath>

namespace keyrain::art {

Color FromHsv(float hue, float saturation, float value, float alpha) {
    // Wraps any finite angle into 0..360, then into sixths of the circle: -30 becomes 330 and h =
    // 5.5, which at full saturation and value gives (1, 0, 0.5).
    const float h = std::fmod(std::fmod(hue, 360.f) + 360.f, 360.f) / 60.f;
    const float c = value * saturation;
    const float x = c * (1 - std::fabs(std::fmod(h, 2.f) - 1));
    const float m = value - c;
    float r = 0;
    float g = 0;
    float b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, alpha};
}

Color HueShifted(Color c, float degrees) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    const float delta = hi - lo;
    // Greys have no hue to rotate, and the divisions by delta below need it above zero.
    if (delta <= 0) return c;
    float hue = 0;
    if (hi == c.r) {
        // Negative when blue exceeds green; FromHsv wraps it.
        hue = 60 * std::fmod((c.g - c.b) / delta, 6.f);
    } else if (hi == c.g) {
        hue = 60 * ((c.b - c.r) / delta + 2);
    } else {
        hue = 60 * ((c.r - c.g) / delta + 4);
    }
    return FromHsv(hue + degrees, delta / hi, hi, c.a);
}

}  // namespace keyrain::art
