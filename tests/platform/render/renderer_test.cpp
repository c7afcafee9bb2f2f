#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "support/render_world.h"

namespace keyrain::platform {
namespace {

// Offscreen picture 200 x 200; world (0, 0) is pixel (100, 100), y up.
using testing::RenderWorld;

constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};

bool Is(Rgba8 p, Rgba8 c) {
    auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    return near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b);
}
int Count(const PixelImage& image, const std::function<bool(Rgba8)>& pred) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += pred(image.At(x, y)) ? 1 : 0;
    return n;
}
bool Lit(Rgba8 p) {
    return p.r > 40 || p.g > 40 || p.b > 40;
}

GameObject& Box(World& world, Vec2 size, Vec2 at = {}, GameObject* parent = nullptr) {
    auto& o = world.CreateObject("box", parent);
    o.transform().MakeRect(size);
    o.transform().SetLocalPosition({at.x, at.y});
    return o;
}

TEST(Renderer, FillAmountRevealsThatShareOfTheRect) {
    const struct {
        FillMethod method;
        int litX, darkX, litY, darkY;  // a pixel inside and one outside the revealed half
    } cases[] = {{FillMethod::Horizontal, 99, 100, 100, 100},
                 {FillMethod::Vertical, 100, 100, 100, 99}};
    for (const auto& c : cases) {
        RenderWorld rw;
        auto& image = Box(rw.world(), {100, 40}).AddComponent<Image>();  // pixels 50..150 x 80..120
        image.SetFillMethod(c.method);
        image.SetFillAmount(0.5f);
        const PixelImage frame = rw.Draw();
        EXPECT_EQ(Count(frame, Lit), 100 * 40 / 2);
        EXPECT_TRUE(Lit(frame.At(c.litX, c.litY)));
        EXPECT_FALSE(Lit(frame.At(c.darkX, c.darkY)));
    }
}

TEST(Renderer, CanvasGroupAlphaMultipliesDownTheSubtree) {
    RenderWorld rw;
    auto& outer = Box(rw.world(), {200, 200});
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    outer.AddComponent<Image>().SetColor(Color::Hex(0xFF0000));  // the group's own object too
    auto& inner = Box(rw.world(), {100, 100}, {}, &outer);
    inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    inner.AddComponent<Image>().SetColor(Color::Hex(0x00FF00));
    const PixelImage frame = rw.Draw();
    EXPECT_NEAR(frame.At(10, 10).r, 128, 3);   // red at half over black
    EXPECT_NEAR(frame.At(100, 100).g, 64, 3);  // green at a quarter over the red
    EXPECT_NEAR(frame.At(100, 100).r, 96, 3);

    outer.GetComponent<CanvasGroup>()->SetAlpha(0);  // a hidden subtree draws nothing
    EXPECT_EQ(Count(rw.Draw(), Lit), 0);
}

TEST(Renderer, InactiveObjectsAndDisabledGraphicsAreNotDrawn) {
    RenderWorld rw;
    auto& parent = Box(rw.world(), {50, 50}, {-50, 0});
    Box(rw.world(), {50, 50}, {}, &parent).AddComponent<Image>();
    auto& disabled = Box(rw.world(), {50, 50}, {50, 0}).AddComponent<Image>();
    disabled.SetEnabled(false);
    parent.SetActive(false);
    EXPECT_EQ(Count(rw.Draw(), Lit), 0);
    parent.SetActive(true);
    disabled.SetEnabled(true);
    EXPECT_EQ(Count(rw.Draw(), Lit), 2 * 50 * 50);
}

TEST(Renderer, LaterSiblingsAndChildrenDrawOnTop) {
    RenderWorld rw;
    auto& a = Box(rw.world(), {100, 100});
    a.AddComponent<Image>().SetColor(Color::Hex(0xFF0000));
    Box(rw.world(), {50, 50}, {-25, 0}, &a).AddComponent<Image>().SetColor(Color::Hex(0x00FF00));
    Box(rw.world(), {20, 20}).AddComponent<Image>().SetColor(Color::Hex(0x0000FF));  // a later root
    const PixelImage frame = rw.Draw();
    EXPECT_TRUE(Is(frame.At(100, 100), kBlue));
    EXPECT_TRUE(Is(frame.At(70, 100), kGreen));
    EXPECT_TRUE(Is(frame.At(140, 70), kRed));
}

TEST(Renderer, SlicedCornersKeepTheirSize) {
    RenderWorld rw;
    // 30 x 30 picture: 10-pixel red corners, green edges, blue centre.
    PixelImage s = PixelImage::Filled(30, 30, kClear);
    auto fill = [&](int x, int y, int w, int h, Rgba8 c) { s.Fill(x, y, w, h, c); };
    fill(0, 0, 30, 30, kGreen);
    fill(10, 10, 10, 10, kBlue);
    for (int x : {0, 20})
        for (int y : {0, 20})
            fill(x, y, 10, 10, kRed);
    const Sprite* sprite = rw.assets.sprites.Register("sliced", s, {10, 10, 10, 10});

    auto& image =
        Box(rw.world(), {120, 60}).AddComponent<Image>(sprite);  // pixels 40..160 x 70..130
    image.SetType(ImageType::Sliced);
    const PixelImage frame = rw.Draw();
    for (auto [x, y] : {std::pair{40, 70}, {49, 79}, {159, 70}, {150, 79}, {40, 129}, {159, 129}})
        EXPECT_TRUE(Is(frame.At(x, y), kRed)) << x << "," << y;
    for (auto [x, y] : {std::pair{51, 75}, {148, 75}, {45, 81}, {45, 118}, {100, 125}})
        EXPECT_TRUE(Is(frame.At(x, y), kGreen)) << x << "," << y;
    EXPECT_TRUE(Is(frame.At(100, 100), kBlue));
    EXPECT_FALSE(Lit(frame.At(39, 100)));
}

// The software device keeps stretched copies of what is drawn at one size
// frame after frame; they must draw exactly what stretching would.
TEST(Renderer, RepeatedFramesDrawTheSameAsTheFirst) {
    auto scene = [](RenderWorld& rw, Color tint) -> Image& {
        PixelImage s = PixelImage::Filled(30, 30, kClear);
        for (int y = 0; y < 30; ++y)  // a gradient, so a wrong stretch shows
            s.Fill(0, y, 30, 1, {static_cast<std::uint8_t>(y * 8), 90, 200, 160});
        const Sprite* sprite = rw.assets.sprites.Register("gradient", s, {6, 6, 6, 6});
        Image& image = Box(rw.world(), {150, 170}).AddComponent<Image>(sprite);
        image.SetType(ImageType::Sliced);
        image.SetColor(tint);
        return image;
    };
    RenderWorld rw;
    Image& image = scene(rw, Color::White());
    const PixelImage first = rw.Draw();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rw.Draw().rgba, first.rgba) << "frame " << i + 2;

    const Color tint = Color::Hex(0xFF8040, 0.5f);  // tinted from the kept copies...
    image.SetColor(tint);
    const PixelImage tinted = rw.Draw();
    RenderWorld fresh;  // ...as from the picture itself
    scene(fresh, tint);
    EXPECT_EQ(tinted.rgba, fresh.Draw().rgba);

    // New pixels under the same name replace the kept copies too.
    rw.assets.sprites.Register("gradient", PixelImage::Filled(30, 30, kBlue), {6, 6, 6, 6});
    image.SetColor(Color::White());
    EXPECT_TRUE(Is(rw.Draw().At(100, 100), kBlue));
}

TEST(Renderer, RawImageShowsItsUvRectWithYUp) {
    RenderWorld rw;
    // Top half red, bottom half blue; left and right halves alike.
    PixelImage s = PixelImage::Filled(8, 8, kClear);
    s.Fill(0, 0, 8, 4, kRed);
    s.Fill(0, 4, 8, 4, kBlue);
    Texture* texture = rw.assets.textures.Register("halves", s);
    auto& raw = Box(rw.world(), {100, 100}).AddComponent<RawImage>(texture);
    const struct {
        Rect uv;
        Rgba8 shown;
    } cases[] = {
        {{0, 0, 1, 0.5f}, kBlue}, {{0, 0.5f, 1, 0.5f}, kRed}, {{0.5f, 0.5f, 0.5f, 0.5f}, kRed}};
    for (const auto& c : cases) {
        raw.SetUvRect(c.uv);
        const PixelImage frame = rw.Draw();
        for (auto [x, y] : {std::pair{55, 55}, {145, 145}, {100, 100}})
            EXPECT_TRUE(Is(frame.At(x, y), c.shown)) << c.uv.y << " at " << x << "," << y;
    }
}

TEST(Label, AlignsItsTextInItsRect) {
    // The rect spans pixels 10..190; glyphs keep a few pixels of side bearing.
    const struct {
        HorizontalAlign align;
        int lo, hi;  // where the lit columns' edge (left, middle, right) must fall
    } cases[] = {{HorizontalAlign::Left, 10, 16},
                 {HorizontalAlign::Center, 97, 103},
                 {HorizontalAlign::Right, 184, 190}};
    for (const auto& c : cases) {
        RenderWorld rw;
        auto& label = Box(rw.world(), {180, 60}).AddComponent<Label>("III", 30);
        label.SetAlignment(c.align, VerticalAlign::Middle);
        const PixelImage frame = rw.Draw();
        int minX = 200, maxX = -1, minY = 200, maxY = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (Lit(frame.At(x, y))) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        ASSERT_GE(maxX, 0);
        const int edge = c.align == HorizontalAlign::Left    ? minX
                         : c.align == HorizontalAlign::Right ? maxX
                                                             : (minX + maxX) / 2;
        EXPECT_GE(edge, c.lo);
        EXPECT_LE(edge, c.hi);
        EXPECT_NEAR((minY + maxY) / 2, 100, 6) << "the line sits in the middle of the rect";
    }
}

// The faces of a cache share their glyph pages (most faces only ever hold a
// line of glyphs); more pages follow as glyphs come, and a placed glyph never
// moves or changes, as text already laid out points into its page.
TEST(Font, FacesShareGlyphPagesThatGrowWithoutMovingAGlyph) {
    RenderWorld rw;
    FontFace* small = rw.assets.fonts.Get("Fonts/DejaVuSans.ttf", 20);
    FontFace* large = rw.assets.fonts.Get("Fonts/DejaVuSans.ttf", 60);
    ASSERT_TRUE(small && large);
    const Glyph first = small->glyph(U'A');
    ASSERT_NE(first.page, nullptr);
    EXPECT_EQ(large->glyph(U'A').page, first.page) << "one page for both sizes";
    EXPECT_LE(first.page->height(), 256) << "sized for a few lines, not a whole atlas";
    auto ink = [](const Glyph& g) {
        std::vector<std::uint8_t> alpha;
        const PixelImage& page = *g.page->pixels();
        for (int y = 0; y < static_cast<int>(g.source.h); ++y)
            for (int x = 0; x < static_cast<int>(g.source.w); ++x)
                alpha.push_back(
                    page.At(static_cast<int>(g.source.x) + x, static_cast<int>(g.source.y) + y).a);
        return alpha;
    };
    const std::vector<std::uint8_t> firstInk = ink(first);
    std::vector<Glyph> glyphs;
    for (FontFace* face : {small, large})
        for (char32_t c = 0x21; c < 0x180; ++c)  // Latin: several pages' worth
            if (const Glyph& g = face->glyph(c); g.page) glyphs.push_back(g);
    std::set<const Texture*> pages;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        pages.insert(g.page);
        const int h = g.page->height();
        EXPECT_TRUE(std::has_single_bit(static_cast<unsigned>(h))) << h;
        EXPECT_LE(g.source.yMax(), static_cast<float>(h));
        EXPECT_LE(g.source.xMax(), static_cast<float>(g.page->width()));
        for (std::size_t j = 0; j < i; ++j) {
            const Rect& a = g.source;
            const Rect& b = glyphs[j].source;
            const bool apart = g.page != glyphs[j].page || a.xMax() <= b.x || b.xMax() <= a.x ||
                               a.yMax() <= b.y || b.yMax() <= a.y;
            ASSERT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
        }
    }
    EXPECT_GE(pages.size(), 2u);
    EXPECT_EQ(small->glyph(U'A').page, first.page);
    EXPECT_EQ(small->glyph(U'A').source, first.source);
    EXPECT_EQ(ink(first), firstInk) << "later glyphs left the first one's pixels alone";
}

TEST(Renderer, MissingPicturesDrawNothing) {
    RenderWorld rw;
    const Sprite* missing = rw.assets.sprites.Get("Art/No/Such/Picture");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->valid());
    Box(rw.world(), {100, 100}).AddComponent<Image>(missing);
    EXPECT_EQ(Count(rw.Draw(), Lit), 0);
}

// Without the backend's codec and rasteriser, or with nothing to show,
// pictures and fonts fail where they are asked for, not later when drawn.
TEST(Renderer, PicturesAndFontsNeedTheBackendsCodecAndRasteriser) {
    const Resources resources{KEYRAIN_TEST_ASSET_DIR};
    TextureCache bare(&resources);
    EXPECT_EQ(bare.Load("Art/UI/Panel"), nullptr);
    EXPECT_EQ(bare.Register("empty", PixelImage{}), nullptr);
    PixelImage wrongSize = PixelImage::Filled(4, 4);
    wrongSize.rgba.pop_back();
    EXPECT_EQ(bare.Register("short", wrongSize), nullptr);
    EXPECT_EQ(FontCache(&resources).Get("Fonts/DejaVuSans.ttf", 20), nullptr);

    RenderWorld rw;  // with them, the same requests succeed
    EXPECT_NE(rw.assets.textures.Load("Art/UI/Panel"), nullptr);
    EXPECT_NE(rw.assets.fonts.Get("Fonts/DejaVuSans.ttf", 20), nullptr);
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    EXPECT_EQ(rw.assets.textures.Decode("junk", junk), nullptr);
}

TEST(Label, DrawsTextInsideItsRectAndIconsFromItsSheet) {
    RenderWorld rw;
    auto& text = Box(rw.world(), {180, 60}, {0, 50}).AddComponent<Label>("Hi \xFF there", 24);
    const PixelImage words = rw.Draw();
    EXPECT_GT(Count(words, Lit), 50);  // malformed UTF-8 shows as a replacement, not a crash
    for (int x = 0; x < 200; ++x)
        EXPECT_FALSE(Lit(words.At(x, 150))) << x;  // below its rect

    // Icon 0 red, icon 1 green, side by side in one sheet.
    PixelImage s = PixelImage::Filled(20, 20, kClear);
    s.Fill(0, 0, 10, 20, kRed);
    s.Fill(10, 0, 10, 20, kGreen);
    const Rect icons[] = {{0, 0, 10, 20}, {10, 0, 10, 20}};
    text.SetIconSheet(rw.assets.sprites.RegisterSheet("icons", s, icons));
    text.SetText("<sprite=1>");
    const PixelImage icon = rw.Draw();
    EXPECT_EQ(Count(icon, [](Rgba8 p) { return Is(p, kRed); }), 0);
    const int green = Count(icon, [](Rgba8 p) { return Is(p, kGreen); });
    // As tall as the line (about 1.16 em for this font) and half as wide.
    EXPECT_NEAR(green, 28 * 14, 60);
    text.SetText("<sprite=7>");  // beyond the sheet: nothing
    EXPECT_EQ(Count(rw.Draw(), Lit), 0);
}

TEST(Label, WrapsAtSpacesAndSizeTagsChangeTheSize) {
    RenderWorld rw;
    auto& label = Box(rw.world(), {90, 100}).AddComponent<Label>("wrap these words", 20);
    rw.Draw();
    EXPECT_GE(label.lineCount(), 2);
    EXPECT_LE(label.textSize().x, 90);
    label.SetOverflow(TextOverflow::SingleLine);
    rw.Draw();
    EXPECT_EQ(label.lineCount(), 1);
    EXPECT_GT(label.textSize().x, 90);

    label.SetText("A");
    rw.Draw();
    const Vec2 small = label.textSize();
    label.SetText("<size=40>A</size>");
    rw.Draw();
    EXPECT_NEAR(label.textSize().y, 2 * small.y, 2);
    label.SetText("A\nA");
    rw.Draw();
    EXPECT_EQ(label.lineCount(), 2);
}

// A word longer than its box (an address) breaks only after a '/', '.' or '-'; one with no
// such place shrinks until it fits on its line.
TEST(Label, ALongWordBreaksOnlyAtSlashDotOrDashElseShrinks) {
    struct Case {
        const char* text;
        int lines;           // at least
        const char* breaks;  // the characters each line but the last ends with
    };
    const Case cases[] = {
        {"Open market://details?id=com.keyrain.game", 3, "/.-"},
        {"keyrain-example.org/privacy-policy", 2, "/.-"},
        {"Supercalifragilistic", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RenderWorld rw;
        auto& label = Box(rw.world(), {150, 300}).AddComponent<Label>(c.text, 24);
        rw.Draw();
        const std::string text = c.text;
        EXPECT_GE(label.lineCount(), c.lines);
        EXPECT_LE(label.textSize().x, 151) << "every line fits";
        for (int i = 0; i + 1 < label.lineCount(); ++i) {
            const std::size_t end = label.lineItems(i).second;
            ASSERT_GT(end, 0u);
            const char last = text[end - 1];
            const bool atSpace = end < text.size() && text[end] == ' ';
            EXPECT_TRUE(atSpace || std::string(c.breaks).find(last) != std::string::npos)
                << "line " << i << " ends in '" << last << "'";
        }
    }
}

TEST(Label, BalancedWrapEvensItsLinesInsteadOfLeavingAWordAlone) {
    RenderWorld rw;
    GameObject& box = Box(rw.world(), {1000, 100});
    auto& label = box.AddComponent<Label>("Twinkle Twinkle Little Star", 20);
    label.SetOverflow(TextOverflow::SingleLine);
    rw.Draw();
    // A little narrower than the title: greedy wrapping leaves the last word alone.
    box.transform().SetSize({label.textSize().x * 0.9f, 100});
    label.SetOverflow(TextOverflow::Wrap);
    rw.Draw();
    ASSERT_EQ(label.lineCount(), 2);
    const float greedy = label.textSize().x;
    label.SetOverflow(TextOverflow::Balanced);
    rw.Draw();
    EXPECT_EQ(label.lineCount(), 2);
    EXPECT_LT(label.textSize().x, 0.8f * greedy) << "two words on each line";
    label.SetText("Twinkle");  // one line stays as it is
    rw.Draw();
    EXPECT_EQ(label.lineCount(), 1);
}

// A label of at most two lines keeps a text of any length inside them, in each way of breaking
// lines, the last ending in an ellipsis, and shows a text that fits as it is.
TEST(Label, AtMostItsLinesAndTheLastEndsInAnEllipsis) {
    RenderWorld rw;
    GameObject& box = Box(rw.world(), {200, 60});
    auto& label = box.AddComponent<Label>("", 20);
    label.SetMaxLines(2);
    std::string name;
    for (int i = 0; i < 500; ++i)
        name += "Twinkle ";
    const std::string longWord(5000, 'W');
    struct Case {
        TextOverflow overflow;
        const std::string* text;
        int lines;
    };
    const Case cases[] = {
        {TextOverflow::SingleLine, &name, 1}, {TextOverflow::SingleLine, &longWord, 1},
        {TextOverflow::Wrap, &name, 2},       {TextOverflow::Wrap, &longWord, 2},
        {TextOverflow::Balanced, &name, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.overflow));
        label.SetOverflow(c.overflow);
        label.SetText(*c.text);
        rw.Draw();
        EXPECT_EQ(label.lineCount(), c.lines);
        EXPECT_LE(label.textSize().x, 200.5f);
        EXPECT_LE(label.textSize().y, 60.5f);
        EXPECT_GT(label.textSize().x, 150) << "the line is filled up to the ellipsis";
    }
    label.SetText("Twinkle");  // a text that fits is left whole
    rw.Draw();
    const Vec2 whole = label.textSize();
    label.SetMaxLines(0);
    rw.Draw();
    EXPECT_EQ(label.textSize().x, whole.x);
}

TEST(Renderer, CapturesOffscreenAtTheRequestedSize) {
    RenderWorld rw;
    Box(rw.world(), {200, 200}).AddComponent<Image>();  // the reference canvas
    PixelImage shot;
    ASSERT_TRUE(rw.renderer.Capture(64, 32, shot));
    EXPECT_EQ(shot.width, 64);
    EXPECT_EQ(shot.height, 32);
    // The camera follows the capture's size: the canvas shrinks to fit its height.
    const float ppu = rw.renderer.scaler().ScaleFactor({64, 32});
    EXPECT_NEAR(Count(shot, Lit), 200 * ppu * 32, 40);
    // And the device draws to its own output again.
    EXPECT_EQ(Count(rw.Draw(), Lit), 200 * 200);
}

TEST(Renderer, AFittedCanvasIsClippedAndItsFullCanvasPicturesRunOnDimmedIntoTheBars) {
    // A 32 x 64 canvas in a 128 x 64 picture: the canvas is pixels 48..80, bars either side.
    RenderWorld rw(128, 64);
    rw.renderer.scaler().referenceResolution = {32, 64};
    rw.renderer.scaler().mode = ScreenMatchMode::FitInside;
    Box(rw.world(), {32, 64}).AddComponent<Image>().SetColor(Color::Hex(0xFF0000));
    // A tile half over the canvas's right edge, and a spark wholly beside it.
    Box(rw.world(), {16, 16}, {16, 0}).AddComponent<Image>().SetColor(Color::Hex(0x00FF00));
    Box(rw.world(), {8, 8}, {-30, 20}).AddComponent<Image>().SetColor(Color::Hex(0x0000FF));
    const PixelImage frame = rw.Draw();
    const Rgba8 dimmed{static_cast<std::uint8_t>(255 * (1 - Renderer::kBarDim.a)), 0, 0, 255};
    EXPECT_TRUE(Is(frame.At(50, 5), kRed)) << "inside the canvas, undimmed";
    EXPECT_TRUE(Is(frame.At(76, 32), kGreen)) << "the tile's part on the canvas";
    EXPECT_TRUE(Is(frame.At(84, 32), dimmed)) << "its part past the edge is cut off";
    EXPECT_TRUE(Is(frame.At(2, 2), dimmed)) << "the background reaches the window's corner";
    EXPECT_TRUE(Is(frame.At(125, 60), dimmed));
    EXPECT_EQ(Count(frame, [](Rgba8 p) { return Is(p, kBlue); }), 0);
    EXPECT_EQ(rw.renderer.canvasRect(), (Rect{-16, -32, 32, 64}));
}

}  // namespace
}  // namespace keyrain::platform

namespace keyrain::platform {
namespace {

// Counts how often the renderer asks it to draw.
struct CountingGraphic : Graphic {
    int draws = 0;
    void Draw(DrawContext&) override { ++draws; }
};

// Under a picture that paints the whole canvas opaque nothing is drawn; a
// cover that is translucent, faded, smaller than the canvas or of a picture
// with transparent pixels leaves what is under it drawn.
TEST(Renderer, WhatAnOpaqueFullScreenPictureHidesIsNotDrawn) {
    struct Case {
        const char* what;
        Vec2 size;
        std::uint8_t pictureAlpha;
        float alpha;
        bool drawnUnder;
    };
    const Case cases[] = {
        {"opaque, the whole canvas", {200, 200}, 255, 1, false},
        {"larger than the canvas", {300, 300}, 255, 1, false},
        {"faded", {200, 200}, 255, 0.99f, true},
        {"translucent pixels", {200, 200}, 254, 1, true},
        {"not the whole canvas", {200, 199}, 255, 1, true},
    };
    for (const Case& c : cases) {
        RenderWorld rw;
        auto& under = Box(rw.world(), {50, 50}).AddComponent<CountingGraphic>();
        const Sprite* picture = rw.SolidSprite("cover", 4, 4, {10, 20, 30, c.pictureAlpha});
        auto& cover = Box(rw.world(), c.size).AddComponent<Image>(picture);
        cover.SetColor(Color::White().WithAlpha(c.alpha));
        auto& above = Box(rw.world(), {50, 50}).AddComponent<CountingGraphic>();
        rw.Draw();  // the picture's pixels are known once it is on the device
        rw.Draw();
        EXPECT_EQ(under.draws, c.drawnUnder ? 2 : 1) << c.what;
        EXPECT_EQ(above.draws, 2) << c.what;
    }
}

}  // namespace
}  // namespace keyrain::platform
