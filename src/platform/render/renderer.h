// Draws a world: roots in creation order, each object's graphics and then its
// children depth first (so later siblings land on top), inactive objects and
// disabled graphics skipped, canvas-group alpha multiplied down the subtree.
// World units are canvas units; the camera's scale comes from the canvas
// scaler and the device's output size. The app calls world.Render() after
// Step and then presents.
//
// When the scaler fits the canvas inside a screen of another shape, what is
// drawn is clipped to the canvas, and the bars beside it show every picture
// that covers the whole canvas (backgrounds, dimming panels, the curtain)
// stretched over the screen and dimmed, so the canvas reads as the play area
// and the bars as its surroundings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/painter.h"
#include "platform/render/render_backend.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace keyrain::platform {

class Resources;
struct DrawContext;
class Graphic;

// The caches pictures and fonts come from, for one device, decoding through
// the backend's codec and rasteriser (which must outlive them; null: pictures
// or fonts cannot load). Install points a world's services at them (game code
// reaches them there). Must outlive the world's objects and be destroyed
// before the device.
struct RenderAssets {
    RenderAssets(const Resources* resources, ImageCodec* codec, FontRasteriser* rasteriser)
        : textures(resources, codec), sprites(textures, resources), fonts(resources, rasteriser) {}
    void Install(Services& services);

    TextureCache textures;
    SpriteCache sprites;
    FontCache fonts;
};

class Renderer final : public WorldSystem {
public:
    explicit Renderer(World& world);
    FrameStage stage() const override { return FrameStage::Render; }
    // Draws the world into the device (nothing without a device).
    void OnFrame(World& world, float dt) override;
    // Opens the faces of every label under `root`, shown or hidden, at the
    // current pixel scale (see Label::OpenFace): called while a screen loads.
    void OpenFaces(World& world, GameObject& root);

    RenderBackend* device() const { return device_; }
    void SetDevice(RenderBackend* device) { device_ = device; }

    CanvasScaler& scaler() { return scaler_; }
    // The camera as of the last frame drawn or the last UpdateCamera.
    const Camera& camera() const { return camera_; }
    // Fits the camera to the device's current output size.
    void UpdateCamera();
    // Moves on whenever the camera changes, so its copies are made only then.
    std::uint32_t cameraVersion() const { return cameraVersion_; }
    // The visible canvas in canvas units (720 x 1280 at the reference aspect).
    Vec2 canvasSize() const { return scaler_.CanvasSize(camera_.screenSize()); }
    // The reference canvas in world units, where the scene lays everything out.
    Rect canvasRect() const;
    // The dimming over the bars beside a fitted canvas.
    static constexpr Color kBarDim{0, 0, 0, 0.45f};

    Color clearColor() const { return clear_; }
    void SetClearColor(Color c) { clear_ = c; }

    // Draws the current state of the world into an offscreen picture.
    bool Capture(int width, int height, PixelImage& out);

private:
    // A picture covering the canvas, kept to be drawn again into the bars.
    struct Backdrop {
        Graphic* graphic;
        float alpha;
    };
    static constexpr std::size_t kMaxBackdrops = 16;

    void Draw(GameObject& object, float alpha, DrawContext& context);
    // Counts the graphics in drawing order and keeps the index of the last
    // one that hides all of `area`: those before it are not drawn.
    void FindCover(const GameObject& object, float alpha, const Rect& area);
    // The canvas in whole output pixels, or false when it fills the output.
    bool CanvasPixels(Rect& out) const;
    void DrawBars(const Rect& canvasPixels, DrawContext& context);

    World& world_;
    RenderBackend* device_ = nullptr;
    CanvasScaler scaler_;
    std::uint32_t cameraVersion_ = 0;
    Camera camera_;
    Painter painter_;
    Color clear_ = Color::Black();
    std::array<Backdrop, kMaxBackdrops> backdrops_{};
    std::size_t backdropCount_ = 0;
    bool collectBackdrops_ = false;
    Rect canvas_;  // the canvas in world units, this frame
    std::size_t graphicIndex_ = 0, hiddenBefore_ = 0;
};

}  // namespace keyrain::platform
