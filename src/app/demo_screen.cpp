/*
 * Builds a portrait canvas and fills it from back to front with a backdrop, lanes of falling
 * tiles, a panel and a title. Panel, bar and tile pictures come from the sprite cache; where the
 * art is missing, Picture draws a surface, registers it and frees it. Motion comes from tweens:
 * BarLoop and FallingTile start a new one each time the last completes, while the score counts up
 * once. The world must already have its sprite and texture caches and its Tweens system.
 */
#include "app/demo_screen.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/tween.h"
#include "platform/device/resources.h"
#include "platform/render/font.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace keyrain::demo {

using namespace platform;

namespace {

// Positions below are measured from the parent's centre with y upwards, so the canvas runs from
// -360 to 360 across and from -640 to 640 up.
constexpr float kCanvasW = 720, kCanvasH = 1280;
constexpr std::string_view kBold = "Fonts/DejaVuSans-Bold.ttf";

// --- Stand-in pictures, drawn in code -------------------------------------

SDL_Surface* NewSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The surface starts as white with zero alpha, so pixels the drawing functions skip stay
    // invisible. The caller owns the surface and must free it.
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    return s;
}

// Nothing is checked: s must be non-null and x, y inside it. Rows are stepped by pitch, which may
// exceed four bytes times the width, and the bytes are written in the R, G, B, A order that RGBA32
// has in memory.
void Put(SDL_Surface* s, int x, int y, Color c) {
    auto* p = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
              std::ptrdiff_t{x} * 4;
    const Rgba8 q = Rgba8::From(c);
    p[0] = q.r, p[1] = q.g, p[2] = q.b, p[3] = q.a;
}

// A rounded rectangle with a soft edge, top colour to bottom colour.
SDL_Surface* RoundedRect(int w, int h, float radius, Color top, Color bottom) {
    SDL_Surface* s = NewSurface(w, h);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pixel's centre is clamped to the rectangle shrunk by the radius, and d is the
            // distance to that nearest point. With radius 48, a pixel halfway down the left edge
            // has d 47.5 and stays opaque, while the corner pixel has d about 67 and is left out.
            // The radius must not exceed half of either side, or the clamp's bounds would cross.
            const float cx = std::clamp(x + 0.5f, radius, w - radius);
            const float cy = std::clamp(y + 0.5f, radius, h - radius);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 as d goes from radius - 0.5 to radius + 0.5, which
            // softens the curve over one pixel.
            const float a = Clamp01(radius - d + 0.5f);
            const Color c = Lerp(top, bottom, static_cast<float>(y) / static_cast<float>(h - 1));
            if (a > 0) Put(s, x, y, c.WithAlpha(c.a * a));
        }
    return s;
}

SDL_Surface* SoftDot(int size) {
    SDL_Surface* s = NewSurface(size, size);
    if (!s) return nullptr;
    const float r = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // d is 0 at the centre and 1 at the rim; squaring the falloff leaves alpha 0.25
            // halfway out.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            if (d < 1) Put(s, x, y, Color::White().WithAlpha((1 - d) * (1 - d)));
        }
    return s;
}

// A vertical gradient, one pixel wide: stretched over the screen it is smooth.
SDL_Surface* Gradient(std::span<const Color> stops, int height) {
    SDL_Surface* s = NewSurface(1, height);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y) {
        // t runs from 0 to the last stop's index. With four stops the bottom row has t = 3, so i
        // is held at 2 and the blend is 1, which gives the last colour without reading past the
        // stops. At least two stops and two rows are needed.
        const float t = static_cast<float>(y) / static_cast<float>(height - 1) *
                        static_cast<float>(stops.size() - 1);
        const std::size_t i = std::min(static_cast<std::size_t>(t), stops.size() - 2);
        Put(s, 0, y, Lerp(stops[i], stops[i + 1], t - static_cast<float>(i)));
    }
    return s;
}

// The digits 0..9 in a row, written with the bold font, as an icon sheet.
const IconSheet* DrawnDigits(World& world) {
    Resources* resources = world.services().resources;
    if (!resources) return nullptr;
    auto bytes = resources->LoadBytes(kBold);
    if (!bytes) return nullptr;
    TTF_Init();
    // SDL_RWFromConstMem reads from bytes without copying them, so bytes must live until
    // TTF_CloseFont. The 1 makes the font close the stream.
    TTF_Font* font = TTF_OpenFontRW(
        SDL_RWFromConstMem(bytes.value().data(), static_cast<int>(bytes.value().size())), 1, 96);
    const IconSheet* sheet = nullptr;
    if (font) {
        constexpr int kCell = 64, kHeight = 100;
        SDL_Surface* s = NewSurface(kCell * 10, kHeight);
        std::array<Rect, 10> icons;
        for (int d = 0; d < 10; ++d) {
            const char text[2] = {static_cast<char>('0' + d), 0};
            SDL_Surface* g = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 236, 170, 255});
            if (g) {
                // Copying without blending carries over the glyph's own colour and alpha; blending
                // would mix its soft edges with the white of the empty surface.
                SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
                // Each digit is centred in its cell: a glyph 50 wide for digit 3 lands at 3 * 64 +
                // 7 = 199.
                SDL_Rect to{d * kCell + (kCell - g->w) / 2, (kHeight - g->h) / 2, g->w, g->h};
                SDL_BlitSurface(g, nullptr, s, &to);
                SDL_FreeSurface(g);
            }
            icons[d] = {static_cast<float>(d * kCell), 0, kCell, kHeight};
        }
        sheet = world.services().sprites->RegisterSheet("demo/digits", s, icons);
        SDL_FreeSurface(s);
        TTF_CloseFont(font);
    }
    // Balances TTF_Init above; SDL_ttf counts these calls, so another user of the library keeps it
    // open.
    TTF_Quit();
    return sheet;
}

// The picture at `path`, or the stand-in when the art is not there.
const Sprite* Picture(World& world, std::string_view path, SDL_Surface* (*draw)(),
                      SpriteBorder border = {}) {
    SpriteCache& sprites = *world.services().sprites;
    const Sprite* art = sprites.Get(path);
    // A missing picture shows in the sprite's validity, not as a null pointer. The border argument
    // goes only to the drawn substitute.
    if (art->valid()) return art;
    SDL_Surface* s = draw();
    const Sprite* drawn = sprites.Register(std::string("demo/") + std::string(path), s, border);
    SDL_FreeSurface(s);
    return drawn;
}

const IconSheet* Sheet(World& world, std::string_view path) {
    const IconSheet* sheet = world.services().sprites->GetSheet(path);
    return sheet->icons.empty() ? nullptr : sheet;
}

// --- Building blocks ---------------------------------------------------------

GameObject& Node(World& world, GameObject* parent, const char* name, Vec2 size, Vec2 at) {
    GameObject& o = world.CreateObject(name, parent);
    o.transform().MakeRect(size);
    o.transform().SetAnchoredPosition(at);
    return o;
}

Image& AddImage(GameObject& o, const Sprite* sprite, bool sliced = false,
                Color tint = Color::White()) {
    Image& image = o.AddComponent<Image>(sprite);
    if (sliced) image.SetType(ImageType::Sliced);
    image.SetColor(tint);
    return image;
}

Label& AddLabel(GameObject& o, std::string_view text, float size, Color color,
                std::string_view font = Label::kDefaultFont) {
    Label& label = o.AddComponent<Label>(text, size, font);
    label.SetColor(color);
    label.SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
    return label;
}

// Writes a number as digit icons: 1280 -> "<sprite=1><sprite=2><sprite=8><sprite=0>".
void SetDigits(Label& label, int value) {
    // Each digit takes ten characters, so the ten digits of the largest 32-bit int need 100 and
    // fit. A negative value is written as 0.
    char text[16 * 11];
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", std::max(0, value));
    int at = 0;
    for (int i = 0; i < n; ++i)
        at += std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), "<sprite=%c>",
                            digits[i]);
    label.SetText(std::string_view(text, static_cast<std::size_t>(at)));
}

// Fills the bar again and again, with sparkles riding its front.
class BarLoop : public Behaviour {
public:
    BarLoop(Image& fill, ParticleEmitter& sparks, float width)
        : fill_(fill), sparks_(sparks), width_(width) {}
    void Start() override { Refill(); }
    void Update(float) override {
        // The sparkles sit 6 units behind the fill's front: at width 480 and fill 0.5 that is -240
        // + 240 - 6 = -6.
        sparks_.transform().SetAnchoredPosition({-width_ / 2 + fill_.fillAmount() * width_ - 6, 0});
    }

private:
    void Refill() {
        // Emptying the bar first makes every round start from the left; the completion callback
        // then calls Refill again, so the loop has no end of its own.
        fill_.SetFillAmount(0);
        world()
            .system<Tweens>()
            .To(gameObject(), Channel::Bind<&Image::fillAmount, &Image::SetFillAmount>(fill_), 1.f,
                2.f)
            .SetEase(Ease::InOutSine)
            .OnComplete([this] { Refill(); });
    }
    Image& fill_;
    ParticleEmitter& sparks_;
    float width_;
};

// A tile falling down its lane, back to the top when it leaves the screen.
// `phase` (0..1) is how far through its fall it is at the start.
class FallingTile : public Behaviour {
public:
    FallingTile(float phase, float top, float bottom, float duration)
        : phase_(phase), top_(top), bottom_(bottom), duration_(duration) {}
    void Start() override {
        transform().SetLocalY(Lerp(top_, bottom_, phase_));
        // The first fall gets only the remaining share of the time, so it has the same speed as
        // the later ones: phase 0.37 of 2.6 seconds leaves 1.638 seconds.
        Fall((1 - phase_) * duration_);
    }

private:
    void Fall(float seconds) {
        world()
            .system<Tweens>()
            .LocalMoveY(gameObject(), bottom_, seconds)
            .SetEase(Ease::Linear)
            .OnComplete([this] {
                transform().SetLocalY(top_);
                Fall(duration_);
            });
    }
    float phase_, top_, bottom_, duration_;
};

// --- The screen ------------------------------------------------------------

void BuildBackground(World& world, GameObject& canvas) {
    static constexpr Color kStops[] = {Color::Hex(0x221a4f), Color::Hex(0x3b2a78),
                                       Color::Hex(0x16456e), Color::Hex(0x0b1a2e)};
    SDL_Surface* s = Gradient(kStops, 256);
    Texture* gradient = world.services().textures->Register("demo/backdrop", s);
    SDL_FreeSurface(s);
    GameObject& back = world.CreateObject("Backdrop", &canvas);
    back.transform().StretchToParent();
    back.AddComponent<RawImage>(gradient);
}

void BuildHeader(World& world, GameObject& canvas) {
    GameObject& title = Node(world, &canvas, "Title", {640, 200}, {0, 480});
    AddLabel(title, "Keyrain\n<size=34>piano tiles in the rain</size>", 96, Color::Hex(0xfff4d6),
             kBold);
    world.system<Tweens>().PunchScale(title, {0.12f, 0.12f, 0}, 0.6f, 6, 0.5f).SetDelay(0.2f);
}

void BuildPanel(World& world, GameObject& canvas) {
    auto panelArt = [] {
        return RoundedRect(192, 192, 48, Color::Hex(0x4a3f8f), Color::Hex(0x2b2361));
    };
    GameObject& panel = Node(world, &canvas, "Panel", {620, 540}, {0, 90});
    // The border of 48 equals the corner radius, so slicing keeps the corners' shape and stretches
    // only the straight edges and the middle.
    AddImage(panel, Picture(world, "Art/UI/Panel", panelArt, {48, 48, 48, 48}), true);

    GameObject& caption = Node(world, &panel, "Caption", {560, 50}, {0, 220});
    AddLabel(caption, "SCORE", 30, Color::Hex(0xc9c2ff), kBold);

    GameObject& score = Node(world, &panel, "Score", {560, 110}, {0, 140});
    Label& digits = AddLabel(score, "", 92, Color::White());
    const IconSheet* sheet = Sheet(world, "Art/Sheets/Digits");
    digits.SetIconSheet(sheet ? sheet : DrawnDigits(world));
    // Gives the label a text before the counter's first step. The callback below holds digits by
    // reference, and its tween is bound to score, the object that owns the label.
    SetDigits(digits, 0);
    world.system<Tweens>()
        .Counter(score, 0, 1280, 1.4f, [&digits](int v) { SetDigits(digits, v); })
        .SetEase(Ease::OutCubic);

    // The stars have no drawn substitute: without their sheet the row is not created.
    if (const IconSheet* stars = Sheet(world, "Art/Sheets/Stars")) {
        GameObject& row = Node(world, &panel, "Stars", {300, 76}, {0, 50});
        AddLabel(row, "<sprite=2>", 64, Color::White()).SetIconSheet(stars);
    }

    // The bar: a 9-sliced back and a 9-sliced fill revealed left to right.
    constexpr float kBarWidth = 480;
    auto barBack = [] {
        return RoundedRect(400, 28, 14, Color::Hex(0x1a1540), Color::Hex(0x231c52));
    };
    auto barFill = [] {
        return RoundedRect(400, 28, 14, Color::Hex(0xffe27a), Color::Hex(0xff9f3d));
    };
    GameObject& bar = Node(world, &panel, "Bar", {kBarWidth, 34}, {0, -40});
    AddImage(bar, Picture(world, "Art/UI/BarBack", barBack, {14, 12, 14, 12}), true);
    GameObject& fillObject = Node(world, &bar, "Fill", {kBarWidth, 34}, {0, 0});
    Image& fill =
        AddImage(fillObject, Picture(world, "Art/UI/BarFill", barFill, {14, 12, 14, 12}), true);

    GameObject& sparkObject = Node(world, &bar, "Sparks", {0, 0}, {0, 0});
    ParticleEmitter& sparks = sparkObject.AddComponent<ParticleEmitter>(128);
    ParticleSettings& s = sparks.settings();
    s.rateOverTime = 45;
    s.startLifetime = {0.4f, 0.9f};
    s.startSpeed = {60, 180};
    s.startSize = {14, 30};
    s.startColor = {Color::Hex(0xfff3b0), Color::Hex(0xffb347)};
    s.direction = 135;
    s.spread = 120;
    s.gravity = {0, -260};
    s.damping = 0.6f;
    s.sizeOverLifetime = {1.f, 0.2f};
    s.colorOverLifetime = {Color::White(), Color::White().WithAlpha(0)};
    // Sparkles stay where they were released while BarLoop moves the emitter; in local space they
    // would be carried along with it.
    s.space = SimulationSpace::World;
    s.blend = BlendMode::Additive;
    if (const Sprite* sheetArt = world.services().sprites->Get("Art/Particles/Sheet");
        sheetArt->valid()) {
        sparks.SetSprite(sheetArt);
        s.sheetColumns = s.sheetRows = 4;
        s.frameMode = SheetFrameMode::Random;
        sparks.SetSheetRow(0);
    } else {
        // A single dot has no frames, so the sheet settings are left alone.
        sparks.SetSprite(Picture(world, "Art/Particles/Dot", [] { return SoftDot(64); }));
    }
    sparks.Play();
    panel.AddComponent<BarLoop>(fill, sparks, kBarWidth);

    GameObject& coins = Node(world, &panel, "Coins", {560, 70}, {0, -130});
    Label& coinLabel =
        AddLabel(coins, "<sprite=0> 1 250 <size=28>coins</size>", 52, Color::Hex(0xffe9a8), kBold);
    coinLabel.SetIconSheet(Sheet(world, "Art/Sheets/Coin"));

    GameObject& note = Node(world, &panel, "Note", {540, 60}, {0, -205});
    Label& hint = AddLabel(note, "Tap the dark keys as they cross the line, hold the long ones.",
                           22, Color::Hex(0xb9b3e6));
    hint.SetOverflow(TextOverflow::Wrap);
}

// Four lanes over the whole screen, tiles falling through them behind the panel.
void BuildLanes(World& world, GameObject& canvas) {
    // Lanes are 180 wide: the separators stand at -180, 0 and 180, the lane centres at -270, -90,
    // 90 and 270.
    constexpr float kLane = kCanvasW / 4, kTileH = 300;
    for (int i = 1; i < 4; ++i) {
        GameObject& line =
            Node(world, &canvas, "Separator", {2, kCanvasH}, {-kCanvasW / 2 + i * kLane, 0});
        AddImage(line, nullptr, false, Color::White().WithAlpha(0.10f));
    }
    auto tileArt = [] {
        return RoundedRect(180, 320, 24, Color::Hex(0x2a2a3a), Color::Hex(0x0c0c14));
    };
    const Sprite* tile = Picture(world, "Art/Theme0/Tile0", tileArt, {24, 24, 24, 24});
    constexpr float kPhases[] = {0.2f, 0.0f, 0.37f, 0.77f};  // spread out, clear of the title
    // A centre at 790 puts a tile's lower edge at 640, the top of the canvas; at -790 its upper
    // edge is at the bottom. The jump back to the top therefore happens out of sight.
    constexpr float kTop = kCanvasH / 2 + kTileH / 2;
    for (int lane = 0; lane < 4; ++lane) {
        GameObject& t = Node(world, &canvas, "Tile", {kLane - 8, kTileH},
                             {-kCanvasW / 2 + (lane + 0.5f) * kLane, kTop});
        AddImage(t, tile, true);
        t.AddComponent<FallingTile>(kPhases[lane], kTop, -kTop, 2.6f);
    }
    if (const Sprite* line = world.services().sprites->Get("Art/Play/LineTap"); line->valid()) {
        GameObject& tap = Node(world, &canvas, "TapLine", {kCanvasW, 24}, {0, -470});
        AddImage(tap, line);
    }
}

}  // namespace

void BuildDemoScreen(World& world) {
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.transform().MakeRect({kCanvasW, kCanvasH});
    // A world without a renderer is accepted; only the clear colour is then skipped.
    if (auto* renderer = world.findSystem<Renderer>())
        renderer->SetClearColor(Color::Hex(0x0b0b18));
    // The order of these calls is the stacking order: building the lanes after the panel would put
    // the tiles in front of it.
    BuildBackground(world, canvas);
    BuildLanes(world, canvas);
    BuildPanel(world, canvas);
    BuildHeader(world, canvas);
}

}  // namespace keyrain::demo
