// The high-contrast theme for players who find the night-rain themes hard to read:
// light keys on near-black, colours from a palette safe for colour-blind eyes, and
// every kind of key told by its shape too (plain key, railed long key, double with
// two dots, a cross on a missed key). Its four skies differ by brightness and
// pattern, not by hue; the theme has no drifting lights and no stage ring.
#include <string>

#include "pictures/album.h"
#include "pictures/surfaces.h"

namespace keyrain::art {
namespace {

constexpr int kTileW = 180;
constexpr int kTileH = 320;
constexpr float kLaneGap = 3;
constexpr float kRadius = 14;
constexpr float kEdge = 5;  // the dark edge that keeps keys apart from each other
constexpr Border kKeyBorder{24, 24, 24, 24};

constexpr Color kKeyFace = Rgb(0xF4F4F4);
constexpr Color kLongFace = Rgb(0x8FCDF2);    // sky blue, lightened
constexpr Color kDoubleFace = Rgb(0xF0A81E);  // orange
constexpr Color kHoldFace = Rgb(0xF5EC5A);    // yellow
constexpr Color kMissFace = Rgb(0xE0661A);    // vermilion
constexpr Color kMark = Rgb(0x101418);        // marks drawn on the keys
constexpr Color kKeyEdge = Rgb(0x000000);

// Sky per stage: grey level and pattern brighten as a run goes on.
enum class Pattern { Plain, Rows, Dots, Hatch };
struct ClearStage {
    Color sky;
    Color pattern;
    Pattern kind;
};
constexpr ClearStage kStages[kStageCount] = {
    {Rgb(0x000000), Rgb(0x1C1C1C), Pattern::Plain},
    {Rgb(0x121212), Rgb(0x2A2A2A), Pattern::Rows},
    {Rgb(0x202020), Rgb(0x3C3C3C), Pattern::Dots},
    {Rgb(0x303030), Rgb(0x4C4C4C), Pattern::Hatch},
};

// A flat key with a dark edge: no gloss, nothing that lowers the contrast of its face.
void FlatKey(Canvas& c, const Rect& r, Color face, float scale = 1) {
    c.Fill(RoundRect(r, kRadius * scale), kKeyEdge);
    c.Fill(RoundRect(r.Inset(kEdge * scale), (kRadius - kEdge) * scale), face);
}

void DoubleMark(Canvas& c, const Rect& r, float scale = 1) {
    const Vec2 m = r.Centre();
    const float d = 30 * scale, radius = 17 * scale;
    c.Fill(Circle({m.x - d, m.y}, radius), kMark);
    c.Fill(Circle({m.x + d, m.y}, radius), kMark);
}

// Two rails up the key and a ring where the finger goes down, `start` from the bottom.
void LongMark(Canvas& c, const Rect& r, float start, float scale = 1) {
    const float inset = 40 * scale, width = 9 * scale;
    const float ringY = r.Bottom() - start;
    for (float x : {r.x + inset, r.Right() - inset})
        c.Fill(Capsule({x, r.y + 22 * scale}, {x, ringY - 30 * scale}, width), kMark);
    c.Fill(Ring({r.Centre().x, ringY}, 22 * scale, 8 * scale), kMark);
}

void MissMark(Canvas& c, const Rect& r) {
    const Vec2 m = r.Centre();
    const float a = 34;
    c.Fill(Capsule({m.x - a, m.y - a}, {m.x + a, m.y + a}, 14), kWhite);
    c.Fill(Capsule({m.x - a, m.y + a}, {m.x + a, m.y - a}, 14), kWhite);
}

Canvas Key(Color face) {
    Canvas c(kTileW, kTileH);
    FlatKey(c, c.Frame().Inset(kLaneGap), face);
    return c;
}

Canvas DoubleKey() {
    Canvas c = Key(kDoubleFace);
    DoubleMark(c, c.Frame());
    return c;
}

Canvas LongKey() {
    Canvas c(kTileW, 2 * kTileH);
    const Rect r = c.Frame().Inset(kLaneGap);
    FlatKey(c, r, kLongFace);
    LongMark(c, r, 48);
    return c;
}

// The hold bar: solid yellow with a dark front edge, over the long key's rails.
Canvas HoldBar() {
    Canvas c(kTileW, kTileH);
    const Rect r = c.Frame().Inset(kLaneGap);
    FlatKey(c, r, kHoldFace);
    c.Fill(Capsule({r.x + 20, r.y + 12}, {r.Right() - 20, r.y + 12}, 6), kMark);
    return c;
}

void DrawSky(Canvas& c, const Rect& r, const ClearStage& stage) {
    c.Fill(RoundRect(r, 0), stage.sky);
    const float u = r.w / 180;
    switch (stage.kind) {
        case Pattern::Plain:
            break;
        case Pattern::Rows:
            for (float y = r.y + 10 * u; y < r.Bottom(); y += 20 * u)
                c.Fill(Capsule({r.x, y}, {r.Right(), y}, 1.5f * u), stage.pattern);
            break;
        case Pattern::Dots:
            for (float y = r.y + 8 * u; y < r.Bottom(); y += 16 * u)
                for (float x = r.x + 8 * u; x < r.Right(); x += 16 * u)
                    c.Fill(Circle({x, y}, 2.2f * u), stage.pattern);
            break;
        case Pattern::Hatch:
            for (float x = r.x - r.h; x < r.Right(); x += 18 * u)
                c.Fill(Capsule({x, r.Bottom()}, {x + r.h, r.y}, 1.6f * u), stage.pattern);
            break;
    }
    // Lane edges, a little lighter than anything else in the sky.
    for (int lane = 1; lane < 4; ++lane) {
        const float x = r.x + r.w * static_cast<float>(lane) / 4;
        c.Fill(Capsule({x, r.y}, {x, r.Bottom()}, 0.8f * u), Rgb(0x5A5A5A));
    }
}

Canvas Sky(const ClearStage& stage) {
    Canvas c(kTileW, kTileH);
    DrawSky(c, c.Frame(), stage);
    return c;
}

// The shop's miniature: a plain key, a double, a long key and the tap line.
Canvas Preview() {
    constexpr float k = 300.f / 720.f;
    Canvas c(300, 480);
    const Rect frame = c.Frame();
    DrawSky(c, frame, kStages[0]);
    const float lane = frame.w / 4, keyH = 320 * k;
    auto keyAt = [&](int laneIndex, float y, float h) {
        return Rect{lane * static_cast<float>(laneIndex), y, lane, h}.Inset(1.5f);
    };
    const Rect single = keyAt(1, -keyH * 0.35f, keyH);
    FlatKey(c, single, kKeyFace, k);
    const Rect left = keyAt(0, keyH * 0.75f, keyH), right = keyAt(2, keyH * 0.75f, keyH);
    for (const Rect& r : {left, right}) {
        FlatKey(c, r, kDoubleFace, k);
        DoubleMark(c, r, k);
    }
    const Rect longKey = keyAt(3, keyH * 1.1f, keyH * 1.8f);
    FlatKey(c, longKey, kLongFace, k);
    LongMark(c, longKey, 48 * k, k);
    const float tapY = frame.h * 0.84f;
    c.Fill(Capsule({0, tapY}, {frame.w, tapY}, 2.5f), kWhite);
    const Shape card = RoundRect(frame.Inset(1), 22);
    c.Fill(Subtract(RoundRect(frame.Inset(-2), 0), card), kWhite, {.blend = Blend::Erase});
    c.Fill(Outline(RoundRect(frame.Inset(2), 21), 3), kHoldFace);
    return c;
}

}  // namespace

void DrawClearTheme(Album& album) {
    const std::string dir = "Theme" + std::to_string(kClearTheme) + "/";
    for (int s = 0; s < kStageCount; ++s) {
        const std::string n = std::to_string(s);
        album.Add(dir + "Tile" + n, Key(kKeyFace), {.border = kKeyBorder});
        album.Add(dir + "TileDouble" + n, DoubleKey(), {.border = kKeyBorder});
        album.Add(dir + "TileLong" + n, LongKey(), {.border = Border{24, 88, 24, 24}});
        album.Add(dir + "TileTap" + n, HoldBar(), {.border = kKeyBorder});
        album.Add(dir + "Background" + n, Sky(kStages[s]));
    }
    album.Add(dir + "Preview", Preview());
}

void DrawMissKey(Album& album) {
    Canvas c = Key(kMissFace);
    MissMark(c, c.Frame());
    album.Add("Play/TileMiss", c, {.border = kKeyBorder});
    // A long key stretches: its face comes without the mark, and the mark alone.
    album.Add("Play/TileMissLong", Key(kMissFace), {.border = kKeyBorder});
    Canvas mark(120, 120);
    MissMark(mark, mark.Frame());
    album.Add("Play/MissMark", mark);
}

}  // namespace keyrain::art
