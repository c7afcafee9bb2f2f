// The picture kit: the raster library where its faults would hide, and the pictures the
// build drew into the assets folder, checked against what the renderer expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "artkit/blur.h"
#include "artkit/canvas.h"
#include "artkit/error.h"
#include "artkit/image.h"
#include "artkit/sheet.h"
#include "artkit/sidecar.h"
#include "artkit/text.h"

namespace keyrain::art {
namespace {

namespace fs = std::filesystem;

const fs::path kArtDir = fs::path(KEYRAIN_TEST_ASSET_DIR) / "Art";
const fs::path kFont = fs::path(KEYRAIN_TEST_ASSET_DIR) / "Fonts" / "DejaVuSans-Bold.ttf";

// Each value is the covered share of one pixel, so the sum is the shape's area in square pixels.
float MaskSum(const Mask& m) {
    float sum = 0;
    for (float v : m.Values())
        sum += v;
    return sum;
}

// ---- shapes and coverage ----

TEST(ArtRaster, RoundRectEdgeIsAntiAliasedAndCornersAreCut) {
    // The rectangle spans 10.25 to 50.25 across and 10.25 to 40.25 down. Column 10 runs from 10 to
    // 11, so three quarters of it are covered, column 9 not at all and column 11 in full. Row 25
    // is clear of the corners, whose radius of 8 would change these numbers.
    const Mask m = Mask::Of(RoundRect({10.25f, 10.25f, 40, 30}, 8), 64, 64);
    // Column 10's centre (10.5) lies a quarter pixel inside the left edge.
    EXPECT_NEAR(m.At(10, 25), 0.75f, 0.02f);
    EXPECT_GT(m.At(10, 25), 0.f);
    EXPECT_LT(m.At(10, 25), 1.f);
    EXPECT_EQ(m.At(9, 25), 0.f);
    EXPECT_EQ(m.At(11, 25), 1.f);
    EXPECT_EQ(m.At(30, 25), 1.f);
    // The bounding box corner is well outside the rounded corner.
    EXPECT_EQ(m.At(10, 10), 0.f);
    EXPECT_EQ(m.At(49, 39), 0.f);
    for (float v : m.Values()) {
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
}

// Anti-aliased coverage must add up to the true area: a sign slip, a half-pixel shift
// or a biased edge all show up here.
TEST(ArtRaster, CoverageAddsUpToTheShapesArea) {
    // Off the pixel grid on both axes, so that edges cut pixels at many different offsets.
    const Vec2 c{48.3f, 47.7f};
    struct Case {
        const char* name;
        Shape shape;
        float area;
    };
    const float r = 6;
    // The areas are exact formulas. A ring of radius 25 and width 6 lies between radii 22 and 28,
    // and four rounded corners take (4 - pi) * r * r off a rectangle. Growing a sharp square of 20
    // by 4 gives a side of 28 with corners of radius 4; an outline of width 2 lies one pixel to
    // each side of the edge. The last square is scaled by 1.5, so its side of 30 becomes 45, and
    // turning it leaves the area alone.
    const std::vector<Case> cases{
        {"circle", Circle(c, 30), kPi * 30 * 30},
        {"round rect", RoundRect({10.5f, 20.25f, 60, 40}, r), 60 * 40 - (4 - kPi) * r * r},
        {"ring", Ring(c, 25, 6), kPi * (28 * 28 - 22 * 22)},
        {"star", Star(c, 40, 18, 5), 5 * 40 * 18 * std::sin(kPi / 5)},
        {"capsule", Capsule({20, 30}, {70, 30}, 10), 50 * 10 + kPi * 25},
        {"triangle", Polygon({{10, 10}, {80, 10}, {10, 60}}), 70 * 50 / 2.f},
        {"circle minus circle", Subtract(Circle(c, 30), Circle(c, 10)), kPi * (900 - 100)},
        {"rect grown by 4", Grow(RoundRect({30, 30, 20, 20}, 0), 4), 28 * 28 - (4 - kPi) * 16},
        {"outline of a square", Outline(RoundRect({30, 30, 30, 30}, 0), 2),
         32 * 32 - 28 * 28 - (4 - kPi)},
        {"rotated square", Transformed(RoundRect({-15, -15, 30, 30}, 0), {1.5f, 0.6f, c}), 45 * 45},
    };
    for (const Case& k : cases) {
        // All the shapes fit in 96 by 96; one that ran over the border would lose area. The
        // tolerance of 0.6 percent allows the circle of radius 30, area about 2827, an error of
        // some 17 pixels.
        EXPECT_NEAR(MaskSum(Mask::Of(k.shape, 96, 96)), k.area, k.area * 0.006f) << k.name;
    }
}

// The last point lies at radius 30 in the direction of an inner corner, 36 degrees from the top
// arm. The star reaches only 15 from the centre there, so the point is outside although the arms
// on both sides reach 40.
TEST(ArtRaster, PolygonsFillByTheEvenOddRule) {
    const Mask star = Mask::Of(Star({50, 50}, 40, 15, 5), 100, 100);
    EXPECT_EQ(star.At(49, 49), 1.f);  // centre
    EXPECT_EQ(star.At(49, 18), 1.f);  // inside the top arm
    // Between the two upper arms, beyond the inner radius.
    const Vec2 notch = Polar({50, 50}, 30, -kPi / 2 + kPi / 5);
    EXPECT_EQ(star.At(static_cast<int>(notch.x), static_cast<int>(notch.y)), 0.f);
}

// ---- compositing ----

TEST(ArtRaster, PaintingOverOpaqueKeepsItOpaque) {
    Canvas c(32, 32);
    // The opaque base. The steps after it paint a plain colour, a gradient, added light, atop, a
    // blurred layer and a mask, and none of them may lower the alpha.
    c.FillAll(Rgb(0x203040));
    const Color glass = WithAlpha(Rgb(0xFFAA00), 0.4f);
    c.Fill(Circle({16, 16}, 10), glass);
    c.Fill(RoundRect({2, 2, 28, 8}, 3), Vertical({0, 2, 0, 8}, WithAlpha(kWhite, 0.7f), kClear));
    // Adding light to an opaque pixel could push a channel past its alpha, which the second check
    // in the loop watches for.
    c.Fill(Circle({10, 20}, 6), WithAlpha(kWhite, 0.9f), {.blend = Blend::Add});
    c.Fill(Circle({22, 20}, 6), glass, {.blend = Blend::Atop});
    Canvas layer(32, 32);
    layer.Fill(Circle({16, 16}, 12), glass, {.feather = 6});
    layer.Blur(3);
    c.Draw(layer, 3, -2, {.opacity = 0.8f});
    c.FillMask(Mask::Of(Circle({16, 16}, 8), 32, 32), 0, 0, glass);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Premul p = c.At(x, y);
            ASSERT_FLOAT_EQ(p.a, 1.f) << x << "," << y;
            // Still a valid premultiplied colour after adding light.
            ASSERT_LE(std::max({p.r, p.g, p.b}), p.a) << x << "," << y;
        }
    }
}

TEST(ArtRaster, BlendModesTouchOnlyWhatTheyShould) {
    // The white square covers pixels 4 to 11 on both axes, so (8, 8) is inside it and (1, 1) is on
    // empty canvas.
    Canvas c(16, 16);
    c.Fill(RoundRect({4, 4, 8, 8}, 0), kWhite);
    // Atop paints over what is there and never spreads onto empty pixels.
    c.FillAll(WithAlpha(Rgb(0xFF0000), 0.5f), {.blend = Blend::Atop});
    EXPECT_EQ(c.At(1, 1).a, 0.f);
    EXPECT_FLOAT_EQ(c.At(8, 8).a, 1.f);
    // Half-transparent red over white leaves 0 * 0.5 + 1 * 0.5 = 0.5 of green.
    EXPECT_NEAR(c.At(8, 8).g, 0.5f, 1e-5f);
    // Erase removes exactly the source's coverage.
    c.FillAll(WithAlpha(kWhite, 0.25f), {.blend = Blend::Erase});
    EXPECT_NEAR(c.At(8, 8).a, 0.75f, 1e-5f);
}

TEST(ArtRaster, GradientsClampAndFadeWithoutDarkening) {
    // The gradient runs along x from 10 to 30, so y has no effect. Points before 10 and after 30
    // take the colour of the nearer end, and x = 20 is half way.
    const LinearGradient g{{10, 0}, {30, 0}, {{0, Rgb(0x000000)}, {1, Rgb(0xFFFFFF)}}};
    EXPECT_FLOAT_EQ(Sample(g, {0, 5}).r, 0.f);
    EXPECT_FLOAT_EQ(Sample(g, {40, 5}).r, 1.f);
    EXPECT_NEAR(Sample(g, {20, 5}).r, 0.5f, 1e-5f);
    // Half way from clear to white is half-transparent white, not grey.
    const Premul half = Sample(Vertical({0, 0, 10, 10}, WithAlpha(kWhite, 0), kWhite), {5, 5});
    // Premultiplied, the half-way colour is 0.5 in each channel with alpha 0.5, and dividing by
    // alpha gives 1 again. A gradient that lost colour along with alpha would give less.
    const Color straight = Unpremultiply(half);
    EXPECT_NEAR(half.a, 0.5f, 1e-5f);
    EXPECT_NEAR(straight.r, 1.f, 1e-5f);
}

TEST(ArtRaster, BlurKeepsTotalAndCentreAndFlatAreas) {
    Mask m(64, 64);
    // Two equal points side by side put the centre of mass at 32.5, between two pixels, so a blur
    // that drifts by half a pixel shows. They lie far enough from the border that next to nothing
    // is lost over it.
    m.At(32, 32) = 1;
    m.At(33, 32) = 1;
    m.Blur(3);
    float sum = 0, cx = 0, cy = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            sum += m.At(x, y);
            cx += m.At(x, y) * static_cast<float>(x);
            cy += m.At(x, y) * static_cast<float>(y);
        }
    }
    EXPECT_NEAR(sum, 2.f, 1e-3f);
    EXPECT_NEAR(cx / sum, 32.5f, 1e-3f);
    EXPECT_NEAR(cy / sum, 32.f, 1e-3f);
    EXPECT_GT(m.At(32, 35), 0.f);  // it did spread

    std::vector<float> flat(40 * 40 * 2, 0.6f);
    GaussianBlur(flat, 40, 40, 2, 2);
    // The second channel of pixel (20, 20), far enough inside that the empty surroundings do not
    // tell.
    EXPECT_NEAR(flat[(20 * 40 + 20) * 2 + 1], 0.6f, 1e-4f);
    EXPECT_LT(flat[0], 0.6f);  // outside the picture counts as empty
}

TEST(ArtRaster, ShrinkingAveragesArea) {
    Canvas checker(2, 2);
    checker.At(0, 0) = checker.At(1, 1) = Premultiply(kWhite);
    checker.At(1, 0) = checker.At(0, 1) = Premultiply(kBlack);
    Canvas one(1, 1);
    // Two white and two black pixels average to (1 + 0 + 0 + 1) / 4 = 0.5, where picking a single
    // source pixel would give 0 or 1. Alpha stays 1 because all four are opaque.
    one.DrawScaled(checker, {0, 0, 1, 1});
    EXPECT_NEAR(one.At(0, 0).r, 0.5f, 1e-4f);
    EXPECT_NEAR(one.At(0, 0).a, 1.f, 1e-4f);
}

// ---- files, sheets, metadata, text ----

class ArtFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per build tree and test: several builds may run their tests at once.
        const auto tree = std::hash<std::string>{}(KEYRAIN_TEST_ASSET_DIR);
        dir_ = fs::temp_directory_path() /
               ("keyrain_art_" + std::to_string(tree) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(ArtFiles, PngHoldsStraightAlphaAndReadsBack) {
    Canvas c(3, 2);
    // Stored premultiplied as (0.5, 0, 0, 0.5). The image must have the colour divided by alpha
    // again, which gives 255 for red, while alpha 0.5 * 255 = 127.5 is rounded up to 128.
    c.At(0, 0) = Premultiply(WithAlpha(Rgb(0xFF0000), 0.5f));
    c.At(2, 1) = Premultiply(Rgb(0x336699));
    const Image image = ToImage(c);
    EXPECT_EQ(
        (std::array<std::uint8_t, 4>{image.rgba[0], image.rgba[1], image.rgba[2], image.rgba[3]}),
        (std::array<std::uint8_t, 4>{255, 0, 0, 128}));
    // The folder "nested" does not exist yet, so SavePng has to create it.
    const fs::path file = dir_ / "nested" / "pic.png";
    SavePng(image, file);
    const Image back = LoadPng(file);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
    EXPECT_FALSE(fs::exists(dir_ / "nested" / "pic.png.part"));
}

TEST_F(ArtFiles, FailedWriteLeavesNothingBehind) {
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    // As "blocker" is a file, no picture can be put beneath it.
    std::ofstream(dir_ / "blocker") << "a file where a folder should be";
    const Image image = ToImage(Canvas(2, 2));
    EXPECT_THROW(SavePng(image, dir_ / "blocker" / "pic.png"), ArtError);
    EXPECT_THROW(SavePng(Image{}, dir_ / "empty.png"), ArtError);
    EXPECT_FALSE(fs::exists(dir_ / "empty.png"));
    EXPECT_FALSE(fs::exists(dir_ / "empty.png.part"));
}

TEST(ArtSheet, PackedCellsKeepOrderAndNeverOverlap) {
    const std::vector<Canvas> cells{Canvas(10, 20), Canvas(30, 5), Canvas(7, 7), Canvas(12, 40),
                                    Canvas(1, 1)};
    // Two cells to a row with 2 pixels of padding around each, so five cells make three rows.
    const PackedSheet sheet = PackRows(cells, 2, 2);
    ASSERT_EQ(sheet.icons.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const IRect& r = sheet.icons[i];
        EXPECT_EQ(r.w, cells[i].Width());
        EXPECT_EQ(r.h, cells[i].Height());
        EXPECT_GE(r.x, 2);
        EXPECT_GE(r.y, 2);
        EXPECT_LE(r.Right() + 2, sheet.canvas.Width());
        EXPECT_LE(r.Bottom() + 2, sheet.canvas.Height());
        // Looking only at earlier icons covers each pair once. Two icons have to be 4 apart on at
        // least one axis, which is the padding of both cells together.
        for (std::size_t j = 0; j < i; ++j) {
            const IRect& o = sheet.icons[j];
            const bool apart = r.x >= o.Right() + 4 || o.x >= r.Right() + 4 ||
                               r.y >= o.Bottom() + 4 || o.y >= r.Bottom() + 4;
            EXPECT_TRUE(apart) << "icons " << j << " and " << i << " touch";
        }
    }
    // Row-major: the third cell starts the second row, below the tallest of the first.
    EXPECT_EQ(sheet.icons[1].y, sheet.icons[0].y);
    EXPECT_GT(sheet.icons[1].x, sheet.icons[0].x);
    EXPECT_GE(sheet.icons[2].y, sheet.icons[0].Bottom() + 4);
}

TEST(ArtSidecar, RoundTripsAndRejectsWhatDoesNotFit) {
    PictureMeta meta;
    // Four different values, in the order left, bottom, right, top, so that two swapped sides
    // would show in the checks below.
    meta.border = Border{1, 2, 3, 4};
    meta.icons = {{0, 0, 5, 5}, {6, 1, 4, 8}};
    const PictureMeta back = ParseSidecar(SidecarJson(meta));
    ASSERT_TRUE(back.border);
    EXPECT_EQ(back.border->left, 1);
    EXPECT_EQ(back.border->bottom, 2);
    EXPECT_EQ(back.border->right, 3);
    EXPECT_EQ(back.border->top, 4);
    EXPECT_EQ(back.icons, meta.icons);
    // The second icon ends exactly on the right edge, 6 + 4 = 10, and that is allowed.
    EXPECT_NO_THROW(CheckFits(meta, 10, 10));

    struct Bad {
        const char* why;
        PictureMeta meta;
    };
    // All are checked against a picture of 10 by 10. A border must leave at least one pixel
    // between its sides: 5 + 5 uses up the width and 6 + 4 the height. The icon at 6 with width 5
    // would end at 11.
    const std::vector<Bad> bad{
        {"no centre column", {.border = Border{5, 1, 5, 1}}},
        {"no centre row", {.border = Border{1, 6, 1, 4}}},
        {"negative border", {.border = Border{-1, 1, 1, 1}}},
        {"icon past the right", {.icons = {{6, 0, 5, 5}}}},
        {"icon above the top", {.icons = {{0, -1, 5, 5}}}},
        {"empty icon", {.icons = {{0, 0, 0, 5}}}},
    };
    for (const Bad& b : bad)
        EXPECT_THROW(CheckFits(b.meta, 10, 10), ArtError) << b.why;
    // In order: not an object, a border of three numbers, text in place of a width, a
    // pixelsPerUnit of zero, and JSON cut short.
    for (const char* json : {"[]", "{\"border\": [1, 2, 3]}", "{\"icons\": [[0, 0, \"w\", 1]]}",
                             "{\"pixelsPerUnit\": 0}", "{"}) {
        EXPECT_THROW(ParseSidecar(json), ArtError) << json;
    }
}

TEST(ArtText, OutlinedTextGrowsOnEverySide) {
    TextRenderer text(kFont);
    const Mask plain = text.Render("42", 40);
    const Mask outlined = text.Render("42", 40, 3);
    ASSERT_GT(MaskSum(plain), 0.f);
    // An outline of 3 adds 3 pixels on each side, so 6 to the width and 6 to the height.
    EXPECT_EQ(outlined.Width(), plain.Width() + 6);
    EXPECT_EQ(outlined.Height(), plain.Height() + 6);
    EXPECT_GT(MaskSum(outlined), MaskSum(plain));
    EXPECT_THROW(TextRenderer(fs::path(KEYRAIN_TEST_ASSET_DIR) / "no-such-font.ttf"), ArtError);
}

// ---- the drawn pictures ----

struct PngInfo {
    // All four come from the IHDR chunk. Colour type 6 is RGB with alpha.
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
};

// Reads the signature and IHDR chunk; nullopt for anything that is not a PNG.
std::optional<PngInfo> ReadPngHeader(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // 26 bytes reach just past the last field needed: width is at 16, height at 20, bit depth at
    // 24 and colour type at 25. A file that is missing or shorter fails the read and gives
    // nullopt.
    std::array<unsigned char, 26> b{};
    if (!in.read(reinterpret_cast<char*>(b.data()), b.size())) return std::nullopt;
    constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(kSignature.begin(), kSignature.end(), b.begin())) return std::nullopt;
    if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return std::nullopt;
    auto be32 = [&](int at) {
        return static_cast<int>((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
    };
    return PngInfo{be32(16), be32(20), b[24], b[25]};
}

// Names are relative to kArtDir and have no extension. Each of the four themes gives 4 * 4 + 1 =
// 17 names, and the fixed list is added to those 68.
std::vector<std::string> ExpectedPictures() {
    std::vector<std::string> names;
    for (int t = 0; t < 4; ++t) {
        const std::string dir = "Theme" + std::to_string(t) + "/";
        for (int s = 0; s < 4; ++s) {
            for (const char* kind : {"Tile", "TileLong", "TileTap", "Background"}) {
                names.push_back(dir + kind + std::to_string(s));
            }
        }
        names.push_back(dir + "Preview");
    }
    for (const char* name :
         {"Theme/Ring",       "Play/LineTap",  "Play/StarBarBack", "Play/StarBarFill",
          "Play/StarBarHead", "Play/StarOff",  "Play/StarOn",      "Play/GoldTile",
          "Play/Coin",        "Play/Glint",    "Particles/Sheet",  "Particles/Dot",
          "Sheets/Digits",    "Sheets/Stars",  "Sheets/Coin",      "Sheets/Avatars",
          "Sheets/Ranks",     "Sheets/Badges", "Sheets/Fav",       "Sheets/TabIcons",
          "UI/Panel",         "UI/PanelDark",  "UI/Button",        "UI/ButtonGreen",
          "UI/ButtonGold",    "UI/ButtonGrey", "UI/ButtonRound",   "UI/TopBar",
          "UI/BottomBar",     "UI/TabFrame",   "UI/RowBack",       "UI/BarBack",
          "UI/BarFill",       "UI/Curtain",    "UI/LoadMarker",    "UI/IconClose",
          "UI/IconHome",      "UI/IconReplay", "UI/IconAds",       "UI/IconLock",
          "UI/IconMusic",     "UI/IconSound",  "UI/IconVibrate",   "UI/IconStar",
          "UI/IconPrivacy",   "UI/Logo",       "UI/White",         "UI/SwitchOn",
          "UI/SwitchOff",     "UI/PopupPanel", "UI/FocusRing"}) {
        names.emplace_back(name);
    }
    return names;
}

// Parsing with exceptions off gives a discarded value when the file is missing or malformed.
// contains() is false on it, so a caller that asks that first gets a plain test failure instead of
// an exception.
nlohmann::json ReadSidecar(const std::string& name) {
    std::ifstream in(kArtDir / (name + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ArtPictures, EveryPictureIsAnRgbaPng) {
    for (const std::string& name : ExpectedPictures()) {
        const auto info = ReadPngHeader(kArtDir / (name + ".png"));
        ASSERT_TRUE(info) << name << ".png is missing or not a PNG";
        EXPECT_GT(info->width, 0) << name;
        EXPECT_GT(info->height, 0) << name;
        EXPECT_EQ(info->bitDepth, 8) << name;
        EXPECT_EQ(info->colourType, 6) << name << " is not RGBA";
    }
}

// Checked with a plain JSON reader: this is the format the renderer reads.
TEST(ArtPictures, EverySidecarParsesAndFitsItsPicture) {
    int sidecars = 0;
    // Walks the folder instead of ExpectedPictures, so a sidecar is checked even if its picture is
    // not listed there.
    for (const auto& entry : fs::recursive_directory_iterator(kArtDir)) {
        if (entry.path().extension() != ".json") continue;
        ++sidecars;
        const std::string where = entry.path().string();
        const auto info = ReadPngHeader(fs::path(entry.path()).replace_extension(".png"));
        ASSERT_TRUE(info) << where << " has no picture";
        std::ifstream in(entry.path());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(j.is_object()) << where;
        // A misspelt key would otherwise go unnoticed, since the checks below look at a key only
        // if it is there.
        for (const auto& [key, value] : j.items()) {
            EXPECT_TRUE(key == "border" || key == "icons" || key == "pixelsPerUnit")
                << where << ": " << key;
        }
        if (j.contains("border")) {
            const auto& b = j["border"];
            ASSERT_TRUE(b.is_array() && b.size() == 4) << where;
            for (const auto& v : b)
                ASSERT_TRUE(v.is_number_integer() && v.get<int>() >= 0) << where;
            const int l = b[0].get<int>(), bottom = b[1].get<int>(), r = b[2].get<int>(),
                      t = b[3].get<int>();
            // Strictly less, so that at least one column and one row remain between the sides to
            // be stretched.
            EXPECT_LT(l + r, info->width) << where;
            EXPECT_LT(t + bottom, info->height) << where;
        }
        if (j.contains("icons")) {
            ASSERT_TRUE(j["icons"].is_array() && !j["icons"].empty()) << where;
            for (const auto& icon : j["icons"]) {
                ASSERT_TRUE(icon.is_array() && icon.size() == 4) << where;
                const int x = icon[0].get<int>(), y = icon[1].get<int>(), w = icon[2].get<int>(),
                          h = icon[3].get<int>();
                EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= info->width &&
                            y + h <= info->height)
                    << where << ": icon " << icon.dump() << " leaves the picture";
            }
        }
        if (j.contains("pixelsPerUnit")) {
            EXPECT_TRUE(j["pixelsPerUnit"].is_number() && j["pixelsPerUnit"].get<double>() > 0)
                << where;
        }
    }
    // Without this the test would pass on a folder with no sidecars at all.
    EXPECT_GT(sidecars, 0);
}

// A nine-sliced picture keeps its corners and stretches what lies between them, which needs the
// border from the sidecar. A missing sidecar fails here too.
TEST(ArtPictures, StretchedPicturesAreNineSliced) {
    std::vector<std::string> names{
        "Play/StarBarBack", "Play/StarBarFill", "Play/GoldTile", "UI/Panel",      "UI/PanelDark",
        "UI/Button",        "UI/ButtonGreen",   "UI/ButtonGold", "UI/ButtonGrey", "UI/TopBar",
        "UI/BottomBar",     "UI/TabFrame",      "UI/RowBack",    "UI/BarBack",    "UI/BarFill"};
    for (int t = 0; t < 4; ++t) {
        for (int s = 0; s < 4; ++s) {
            for (const char* kind : {"Tile", "TileLong", "TileTap"}) {
                names.push_back("Theme" + std::to_string(t) + "/" + kind + std::to_string(s));
            }
        }
    }
    for (const std::string& name : names) {
        EXPECT_TRUE(ReadSidecar(name).contains("border")) << name;
    }
}

// Each icon must be a real, separate picture: some ink inside, no overlap with another.
TEST(ArtPictures, SheetsHaveTheirIconsEachWithInk) {
    const std::map<std::string, std::size_t> counts{
        {"Sheets/Digits", 11},  {"Sheets/Stars", 4},    {"Sheets/Coin", 1},
        {"Sheets/Avatars", 20}, {"Sheets/Ranks", 4},    {"Sheets/Badges", 3},
        {"Sheets/Fav", 2},      {"Sheets/TabIcons", 6}, {"Particles/Sheet", 16}};
    for (const auto& [name, count] : counts) {
        const nlohmann::json j = ReadSidecar(name);
        ASSERT_TRUE(j.contains("icons")) << name;
        ASSERT_EQ(j["icons"].size(), count) << name;
        const Image image = LoadPng(kArtDir / (name + ".png"));
        std::vector<IRect> rects;
        for (const auto& icon : j["icons"]) {
            rects.push_back(
                {icon[0].get<int>(), icon[1].get<int>(), icon[2].get<int>(), icon[3].get<int>()});
        }
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const IRect& r = rects[i];
            // Right and bottom are asserted before any pixel is read, as the index below would
            // otherwise run past the row or the image.
            ASSERT_LE(r.Right(), image.width) << name;
            ASSERT_LE(r.Bottom(), image.height) << name;
            int inked = 0;
            for (int y = r.y; y < r.Bottom(); ++y) {
                for (int x = r.x; x < r.Right(); ++x) {
                    inked +=
                        image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] > 0;
                }
            }
            // More than a twentieth of the area must have an alpha above 0: over 80 pixels for an
            // icon of 40 by 40.
            EXPECT_GT(inked, r.w * r.h / 20) << name << " icon " << i << " is (nearly) empty";
            for (std::size_t k = 0; k < i; ++k) {
                const IRect& o = rects[k];
                // Sharing an edge is allowed: an icon that ends at x = 40 and one that starts
                // there are apart.
                const bool apart =
                    r.x >= o.Right() || o.x >= r.Right() || r.y >= o.Bottom() || o.y >= r.Bottom();
                EXPECT_TRUE(apart) << name << " icons " << k << " and " << i << " overlap";
            }
        }
    }
}

TEST(ArtPictures, DigitsShareOneHeight) {
    // A sidecar without "icons" yields null here, which counts as empty, so the assertion below
    // stops the test before icons[0] is used.
    const nlohmann::json icons = ReadSidecar("Sheets/Digits")["icons"];
    ASSERT_FALSE(icons.empty());
    for (const auto& icon : icons)
        EXPECT_EQ(icon[3], icons[0][3]) << icon.dump();
}

// The renderer picks particle frame (row * 4 + column).
TEST(ArtPictures, ParticleSheetIsRowMajorFourByFour) {
    const nlohmann::json icons = ReadSidecar("Particles/Sheet")["icons"];
    ASSERT_EQ(icons.size(), 16u);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Frame 6, say, is row 1, column 2: it must share its y with frame 5 and lie to its
            // right, and share its x with frame 2 and lie below it.
            const auto& icon = icons[static_cast<std::size_t>(row * 4 + col)];
            if (col > 0) {
                const auto& left = icons[static_cast<std::size_t>(row * 4 + col - 1)];
                EXPECT_EQ(icon[1], left[1]) << row << "," << col;
                EXPECT_GT(icon[0].get<int>(), left[0].get<int>()) << row << "," << col;
            }
            if (row > 0) {
                const auto& above = icons[static_cast<std::size_t>((row - 1) * 4 + col)];
                EXPECT_EQ(icon[0], above[0]) << row << "," << col;
                EXPECT_GT(icon[1].get<int>(), above[1].get<int>()) << row << "," << col;
            }
        }
    }
}

}  // namespace
}  // namespace keyrain::art
