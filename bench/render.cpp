// Cost of a frame (step and draw) at 720 x 1280 with the software renderer,
// the slowest device we draw with: 200 images, 10 labels whose numbers change
// every frame and a particle effect. "ms/frame" of the game screen must leave
// most of a 16.7 ms frame free; the overdraw case shows the cost of blending
// two screens of translucent stretched pictures. "allocs/frame" must stay 0
// once warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/backend.h"
#include "platform/device/resources.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "support/alloc_counter.h"

namespace keyrain::platform {
namespace {

// A picture of `w` x `h`: a rim of `rim` pixels fading out at the corners
// (translucent) around an opaque inside, as the game's panels and tiles are.
PixelImage Picture(int w, int h, int rim, std::uint8_t alpha, std::uint8_t shade) {
    PixelImage s =
        PixelImage::Filled(w, h, {shade, shade, 255, static_cast<std::uint8_t>(alpha / 2)});
    const auto half = static_cast<std::uint8_t>(shade / 2);
    s.Fill(rim, rim, w - 2 * rim, h - 2 * rim, {half, half, 128, alpha});
    return s;
}

enum class Mix {
    Game,     // a play screen: opaque backdrop, sliced tiles and panels, icons at native size
    Overdraw  // worst case: every image translucent and stretched, about two screens of it
};

struct Screen {
    explicit Screen(Mix mix) {
        std::string error;
        device = backend::CreateOffscreenDevice(720, 1280, error);
        if (!device) std::abort();
        world.services().resources = &resources;
        assets.Install(world.services());
        renderer.SetDevice(device.get());
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.transform().MakeRect({720, 1280});
        if (mix == Mix::Game)
            BuildGame(canvas);
        else
            BuildOverdraw(canvas);
        for (int i = 0; i < 10; ++i) {
            GameObject& o =
                Place(canvas, {320, 60},
                      {i % 2 ? 180.f : -180.f, -500.f + 110.f * static_cast<float>(i / 2)});
            Label& label = o.AddComponent<Label>("Score 0", 36);
            label.SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
            labels.push_back(&label);
        }
        GameObject& fx = world.CreateObject("Sparks", &canvas);
        ParticleEmitter& emitter = fx.AddComponent<ParticleEmitter>(256);
        emitter.settings().rateOverTime = 120;
        emitter.settings().spread = 360;
        emitter.settings().blend = BlendMode::Additive;
        emitter.Play();
    }

    const Sprite* Register(const char* name, const PixelImage& s, SpriteBorder border = {}) {
        return assets.sprites.Register(name, s, border);
    }

    GameObject& Place(GameObject& parent, Vec2 size, Vec2 at) {
        GameObject& o = world.CreateObject("Item", &parent);
        o.transform().MakeRect(size);
        o.transform().SetLocalPosition({at.x, at.y});
        return o;
    }
    Image& AddImage(GameObject& o, const Sprite* sprite) {
        ++images;
        return o.AddComponent<Image>(sprite);
    }

    void BuildGame(GameObject& canvas) {
        const Sprite* backdrop = Register("bench/backdrop", Picture(45, 80, 0, 255, 60));
        const Sprite* tile =
            Register("bench/tile", Picture(180, 320, 24, 255, 30), {24, 24, 24, 24});
        const Sprite* panel =
            Register("bench/panel", Picture(96, 96, 24, 230, 200), {24, 24, 24, 24});
        const Sprite* icon = Register("bench/icon", Picture(64, 64, 12, 255, 250));
        canvas.transform().MakeRect({720, 1280});
        AddImage(Place(canvas, {720, 1280}, {}), backdrop);
        for (int i = 0; i < 24; ++i) {  // tiles in four lanes, six rows
            Image& t = AddImage(Place(canvas, {176, 300},
                                      {-270.f + 180.f * static_cast<float>(i % 4),
                                       -640.f + 310.f * static_cast<float>(i / 4)}),
                                tile);
            t.SetType(ImageType::Sliced);
        }
        for (int i = 0; i < 3; ++i) {  // top bar, a panel and a bar
            Image& p = AddImage(Place(canvas, {i == 1 ? 600.f : 720.f, i == 1 ? 400.f : 110.f},
                                      {0, 580.f - 400.f * static_cast<float>(i)}),
                                panel);
            p.SetType(ImageType::Sliced);
            if (i == 2) fills.push_back(&p);
        }
        while (images < 200) {  // icons, stars and coins at their own size
            const int k = images;
            AddImage(Place(canvas, {64, 64},
                           {-320.f + 70.f * static_cast<float>(k % 10),
                            -560.f + 70.f * static_cast<float>((k / 10) % 17)}),
                     icon);
        }
    }

    void BuildOverdraw(GameObject& canvas) {
        const Sprite* sliced =
            Register("bench/panel", Picture(96, 96, 24, 200, 220), {24, 24, 24, 24});
        const Sprite* plain = Register("bench/block", Picture(32, 32, 8, 200, 120));
        for (int i = 0; i < 200; ++i) {
            GameObject& o = Place(canvas, {60.f + static_cast<float>(i % 5) * 30.f, 80},
                                  {-300.f + static_cast<float>(i % 10) * 66.f,
                                   -600.f + static_cast<float>(i / 10) * 62.f});
            Image& image = AddImage(o, i % 2 ? sliced : plain);
            if (i % 2) image.SetType(ImageType::Sliced);
            if (i % 7 == 0) fills.push_back(&image);
        }
    }

    void Frame(int n) {
        char text[32];
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const int len =
                std::snprintf(text, sizeof text, "Score %d", n * 7 + static_cast<int>(i));
            labels[i]->SetText(std::string_view(text, static_cast<std::size_t>(len)));
        }
        for (Image* f : fills)
            f->SetFillAmount(static_cast<float>(n % 60) / 60.f);
        world.Step(1.f / 60.f);
        world.Render();
        device->Present();  // the software renderer rasterises here
    }

    std::unique_ptr<RenderBackend> device;
    std::unique_ptr<ImageCodec> codec = backend::CreateImageCodec();
    std::unique_ptr<FontRasteriser> rasteriser = backend::CreateFontRasteriser();
    Resources resources{KEYRAIN_TEST_ASSET_DIR};
    RenderAssets assets{&resources, codec.get(), rasteriser.get()};
    World world;
    Renderer& renderer = world.system<Renderer>();
    std::vector<Label*> labels;
    std::vector<Image*> fills;
    int images = 0;
};

void BM_Frame(benchmark::State& state, Mix mix) {
    Screen screen(mix);
    int n = 0;
    for (int i = 0; i < 120; ++i)
        screen.Frame(n++);  // warm: glyphs, uploads, particle pool
    const long before = testing::NewCount();
    for (int i = 0; i < 60; ++i)
        screen.Frame(n++);
    state.counters["allocs/frame"] = static_cast<double>(testing::NewCount() - before) / 60.0;
    state.counters["images"] = screen.images;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        screen.Frame(n++);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ms/frame"] = seconds * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_Frame, GameScreen, Mix::Game)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, Overdraw, Mix::Overdraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keyrain::platform
