// Per-theme pictures: keys, long keys, hold fill, play-field sky and the shop preview.
#include <string>

#include "artkit/effects.h"
#include "pictures/album.h"
#include "pictures/surfaces.h"

namespace keyrain::art {
namespace {

using namespace palette;

constexpr int kTileW = 180;
constexpr int kTileH = 320;
constexpr float kLaneGap = 3;  // keys stay clear of the lane edges so neighbours read apart
constexpr Border kKeyBorder{24, 24, 24, 24};

std::uint64_t SkySeed(int theme, int stage) {
    return 0x5EED0000u + static_cast<std::uint64_t>(theme * kStageCount + stage);
}

Canvas Tile(const StageLook& look) {
    Canvas c(kTileW, kTileH);
    DrawKey(c, c.Frame().Inset(kLaneGap), StageKey(look));
    return c;
}

// The long key: deeper body brightening towards its start, a guide line up the middle
// and a ring where the finger goes down.
Canvas TileLong(const StageLook& look) {
    Canvas c(kTileW, 2 * kTileH);
    KeyStyle style = StageKey(look);
    style.top = WithAlpha(Mix(look.keyTop, look.accent, 0.04f), 0.92f);
    style.bottom = Mix(look.keyBottom, look.accent, 0.30f);
    style.floorLight = WithAlpha(look.accent, 0.30f);
    style.gloss = 0.10f;
    DrawKey(c, c.Frame().Inset(kLaneGap), style);
    const float x = kTileW / 2.f;
    const Vec2 start{x, static_cast<float>(c.Height()) - 48};
    const Shape guide = Capsule({x, 22}, {x, start.y - 20}, 3);
    Glow(c, guide, 4, WithAlpha(look.accent, 0.45f));
    c.Fill(guide, Vertical(c.Frame(), WithAlpha(look.accent, 0.25f),
                           WithAlpha(Lighter(look.accent, 0.3f), 0.85f)));
    const Shape ring = Ring(start, 17, 3.5f);
    Glow(c, ring, 4, WithAlpha(look.accent, 0.6f));
    c.Fill(ring, Lighter(look.accent, 0.35f));
    c.Fill(Circle(start, 6), Lighter(look.accent, 0.6f));
    return c;
}

// The hold bar: bright and lit from its rising front edge.
Canvas TileTap(const StageLook& look) {
    Canvas c(kTileW, kTileH);
    const Rect r = c.Frame().Inset(kLaneGap);
    const Shape body = RoundRect(r, 16);
    c.Fill(body, LinearGradient{{0, r.y},
                                {0, r.Bottom()},
                                {{0, Lighter(look.accent, 0.6f)},
                                 {0.12f, Lighter(look.accent, 0.2f)},
                                 {1, WithAlpha(look.accent, 0.88f)}}});
    c.Fill(body, RadialGradient{{r.Centre().x, r.y + 8},
                                {r.w * 0.8f, 90},
                                {{0, WithAlpha(kWhite, 0.55f)}, {1, WithAlpha(kWhite, 0)}}});
    const Shape front = Capsule({r.x + 16, r.y + 7}, {r.Right() - 16, r.y + 7}, 4);
    Glow(c, front, 4, WithAlpha(kWhite, 0.8f));
    c.Fill(front, kWhite);
    c.Fill(Outline(RoundRect(r.Inset(1.25f), 15), 2.5f),
           Vertical(r, WithAlpha(kWhite, 0.9f), WithAlpha(Lighter(look.accent, 0.5f), 0.7f)));
    return c;
}

// Drawn small and scaled up by the renderer; smooth shapes survive linear filtering.
Canvas Background(const StageLook& look, std::uint64_t seed) {
    Canvas c(kTileW, kTileH);
    DrawNightSky(c, c.Frame(), look, seed);
    return c;
}

// The shop's miniature: the field at 5/12 scale with a few keys in flight.
Canvas Preview(int theme) {
    const StageLook look = Stage(theme, 0);
    constexpr float kScale = 300.f / 720.f;
    Canvas c(300, 480);
    const Rect frame = c.Frame();
    DrawNightSky(c, frame, look, SkySeed(theme, 0));
    const float lane = frame.w / 4;
    const float keyH = 320 * kScale;
    const KeyStyle key = StageKey(look, kScale);
    auto keyAt = [&](int laneIndex, float y, float h) {
        return Rect{lane * static_cast<float>(laneIndex), y, lane, h}.Inset(1.5f);
    };
    DrawKey(c, keyAt(1, -keyH * 0.35f, keyH), key);
    DrawKey(c, keyAt(3, keyH * 0.55f, keyH), key);
    KeyStyle longKey = key;
    longKey.bottom = Mix(look.keyBottom, look.accent, 0.3f);
    DrawKey(c, keyAt(0, keyH * 1.15f, keyH * 1.7f), longKey);
    DrawKey(c, keyAt(2, keyH * 1.9f, keyH), key);
    const float tapY = frame.h * 0.84f;
    const Shape line = Capsule({0, tapY}, {frame.w, tapY}, 1.5f);
    Glow(c, line, 3, WithAlpha(kCyan, 0.8f));
    c.Fill(line, WithAlpha(kWhite, 0.9f));
    // Rounded card corners and a rim in the theme colour.
    const Shape card = RoundRect(frame.Inset(1), 22);
    c.Fill(Subtract(RoundRect(frame.Inset(-2), 0), card), kWhite, {.blend = Blend::Erase});
    c.Fill(Outline(RoundRect(frame.Inset(2), 21), 3),
           Vertical(frame, Lighter(look.accent, 0.4f), WithAlpha(look.accent, 0.6f)));
    return c;
}

// White soft ring; the game tints it for the stage-change wave.
Canvas WaveRing() {
    Canvas c(256, 256);
    const Shape ring = Ring({128, 128}, 104, 6);
    Glow(c, ring, 14, WithAlpha(kWhite, 0.45f));
    Glow(c, ring, 5, WithAlpha(kWhite, 0.7f));
    c.Fill(ring, kWhite);
    return c;
}

}  // namespace

void DrawTheme(Album& album, int theme) {
    const std::string dir = "Theme" + std::to_string(theme) + "/";
    for (int s = 0; s < kStageCount; ++s) {
        const StageLook look = Stage(theme, s);
        const std::string n = std::to_string(s);
        album.Add(dir + "Tile" + n, Tile(look), {.border = kKeyBorder});
        album.Add(dir + "TileLong" + n, TileLong(look), {.border = Border{24, 88, 24, 24}});
        album.Add(dir + "TileTap" + n, TileTap(look), {.border = kKeyBorder});
        album.Add(dir + "Background" + n, Background(look, SkySeed(theme, s)));
    }
    album.Add(dir + "Preview", Preview(theme));
}

void DrawThemeShared(Album& album) {
    album.Add("Theme/Ring", WaveRing());
}

}  // namespace keyrain::art
