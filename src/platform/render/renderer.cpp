/*
 * Draws a world through a device in two walks over the same object tree: FindCover numbers the
 * graphics and finds the last one that hides the whole drawing area, then Draw paints from that
 * one on. Both walks count in graphicIndex_, so they must skip the same objects and visit the rest
 * in the same order. Draw also keeps the pictures that cover the canvas, and DrawBars paints them
 * again, stretched, beside a fitted canvas. Capture runs the same frame into an offscreen picture.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/graphic.h"
#include "platform/render/label.h"

namespace keyrain::platform {

void RenderAssets::Install(Services& services) {
    // The services keep plain pointers to these members, so this struct must stay at the same
    // address while they are in use.
    services.textures = &textures;
    services.sprites = &sprites;
    services.fonts = &fonts;
}

Renderer::Renderer(World& world) : world_(world) {}

void Renderer::UpdateCamera() {
    if (!device_) return;
    const Vec2 size = device_->outputSize();
    const float ppu = scaler_.ScaleFactor(size);
    if (size == camera_.screenSize() && ppu == camera_.pixelsPerUnit()) return;
    camera_.Set(size, ppu);
    ++cameraVersion_;
}

Rect Renderer::canvasRect() const {
    const Rect view = camera_.view();
    const Vec2 size = scaler_.referenceResolution;
    const Vec2 c = view.center();
    return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

bool Renderer::CanvasPixels(Rect& out) const {
    if (scaler_.mode != ScreenMatchMode::FitInside) return false;
    // World y runs up and screen y down, so the canvas's yMax gives the top edge. Edges at 600.3
    // and 1319.7 in a 1920 wide output round to 600 and 1320, a clip 720 pixels wide with bars on
    // both sides.
    const Vec2 a = camera_.WorldToScreen({canvas_.x, canvas_.yMax()});
    const Vec2 b = camera_.WorldToScreen({canvas_.xMax(), canvas_.y});
    const Vec2 screen = camera_.screenSize();
    const float x0 = std::max(0.f, std::round(a.x)), y0 = std::max(0.f, std::round(a.y));
    const float x1 = std::min(screen.x, std::round(b.x)), y1 = std::min(screen.y, std::round(b.y));
    out = {x0, y0, x1 - x0, y1 - y0};
    return x0 > 0 || y0 > 0 || x1 < screen.x || y1 < screen.y;
}

void Renderer::OnFrame(World& world, float) {
    if (!device_) return;
    UpdateCamera();
    device_->Clear(clear_);
    canvas_ = canvasRect();
    Rect clip;
    collectBackdrops_ = CanvasPixels(clip);
    backdropCount_ = 0;
    if (collectBackdrops_) device_->SetClip(&clip);
    // What lies under the last picture that paints the whole canvas opaque
    // (a backdrop over the one before it) is not drawn at all.
    const Rect view = camera_.view();
    // With bars the clip cuts everything to the canvas, so covering the canvas is enough to hide
    // what lies below; without them the whole view must be covered.
    const Rect area = collectBackdrops_ ? canvas_ : view;
    graphicIndex_ = 0;
    hiddenBefore_ = 0;
    for (std::size_t i = 0; i < world.rootCount(); ++i)
        FindCover(world.root(i), 1, area);
    graphicIndex_ = 0;
    painter_.Begin(*device_, camera_);
    DrawContext context{painter_, world.services().fonts, 1};
    for (std::size_t i = 0; i < world.rootCount(); ++i)
        Draw(world.root(i), 1, context);
    // The canvas's triangles must reach the device while its clip is still set.
    painter_.Flush();
    if (collectBackdrops_) {
        DrawBars(clip, context);
        device_->SetClip(nullptr);
    }
}

void Renderer::OpenFaces(World& world, GameObject& root) {
    FontCache* fonts = world.services().fonts;
    if (!fonts) return;
    UpdateCamera();
    const float ppu = camera_.pixelsPerUnit();
    auto walk = [&](auto& self, GameObject& object) -> void {
        for (std::size_t i = 0; i < object.componentCount(); ++i)
            if (auto* label = dynamic_cast<Label*>(&object.component(i)))
                label->OpenFace(ppu, *fonts);
        for (std::size_t i = 0; i < object.childCount(); ++i)
            self(self, object.child(i));
    };
    walk(walk, root);
}

void Renderer::DrawBars(const Rect& canvas, DrawContext& context) {
    // Stretch the canvas's rectangle over the whole view, so a background's
    // colours run on past the canvas's edges.
    const Rect view = camera_.view();
    // With a view 1920 units wide and a canvas of 720, kx is about 2.67, so a picture as wide as
    // the canvas comes out as wide as the view.
    const float kx = view.w / canvas_.w, ky = view.h / canvas_.h;
    const Vec2 screen = camera_.screenSize();
    // The side bars take the full height and the other two only the canvas's width, so no corner
    // is dimmed twice.
    const Rect bars[4] = {{0, 0, canvas.x, screen.y},                                      // left
                          {canvas.xMax(), 0, screen.x - canvas.xMax(), screen.y},          // right
                          {canvas.x, 0, canvas.w, canvas.y},                               // top
                          {canvas.x, canvas.yMax(), canvas.w, screen.y - canvas.yMax()}};  // bottom
    for (const Rect& bar : bars) {
        if (bar.w <= 0 || bar.h <= 0) continue;
        device_->SetClip(&bar);
        for (std::size_t i = 0; i < backdropCount_; ++i) {
            const Backdrop& b = backdrops_[i];
            const Rect r = b.graphic->WorldRect();
            context.alpha = b.alpha;
            b.graphic->DrawInto(context, {view.x + (r.x - canvas_.x) * kx,
                                          view.y + (r.y - canvas_.y) * ky, r.w * kx, r.h * ky});
        }
        painter_.Quad(nullptr, view, {}, Rgba8::From(kBarDim));
        painter_.Flush();
    }
}

namespace {
// Disabled groups are ignored; two enabled ones at 0.5 turn an incoming 1 into 0.25.
float GroupAlpha(const GameObject& object, float alpha) {
    for (std::size_t i = 0; i < object.componentCount(); ++i)
        if (auto* group = dynamic_cast<const CanvasGroup*>(&object.component(i));
            group && group->enabled())
            alpha *= group->alpha();
    return alpha;
}
}  // namespace

void Renderer::FindCover(const GameObject& object, float alpha, const Rect& area) {
    if (!object.activeSelf()) return;
    alpha = GroupAlpha(object, alpha);
    if (alpha <= 0) return;
    for (std::size_t i = 0; i < object.componentCount(); ++i)
        if (auto* graphic = dynamic_cast<const Graphic*>(&object.component(i));
            graphic && graphic->enabled()) {
            // Later hits overwrite earlier ones. If graphic 3 hides the area, graphics 0 to 2 are
            // skipped and 3 itself is drawn.
            if (graphic->Hides(area, alpha)) hiddenBefore_ = graphicIndex_;
            ++graphicIndex_;
        }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        FindCover(object.child(i), alpha, area);
}

void Renderer::Draw(GameObject& object, float alpha, DrawContext& context) {
    if (!object.activeSelf()) return;
    const std::size_t components = object.componentCount();
    alpha = GroupAlpha(object, alpha);
    if (alpha <= 0) return;
    for (std::size_t i = 0; i < components; ++i)
        if (auto* graphic = dynamic_cast<Graphic*>(&object.component(i));
            graphic && graphic->enabled()) {
            if (graphicIndex_++ < hiddenBefore_) continue;  // under an opaque backdrop
            context.alpha = alpha;
            graphic->Draw(context);
            if (collectBackdrops_ && backdropCount_ < kMaxBackdrops) {
                const Rect r = graphic->WorldRect();
                // Half a unit of slack on each side: with the canvas's left edge at -360, a
                // picture starting at -359.6 still counts as covering.
                if (r.x <= canvas_.x + 0.5f && r.y <= canvas_.y + 0.5f &&
                    r.xMax() >= canvas_.xMax() - 0.5f && r.yMax() >= canvas_.yMax() - 0.5f)
                    backdrops_[backdropCount_++] = {graphic, alpha};
            }
        }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        Draw(object.child(i), alpha, context);
}

bool Renderer::Capture(int width, int height, PixelImage& out) {
    if (!device_ || !device_->BeginCapture(width, height)) return false;
    // The device's output is now the capture, so OnFrame fits the camera to that size; it stays so
    // until the next frame or UpdateCamera.
    OnFrame(world_, 0);
    return device_->EndCapture(out);
}

}  // namespace keyrain::platform
