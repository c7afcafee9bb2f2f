#include "platform/render/renderer.h"

#include "platform/render/graphic.h"

namespace keyrain::platform {

void RenderAssets::Install(Services& services) {
    services.textures = &textures;
    services.sprites = &sprites;
    services.fonts = &fonts;
}

Renderer::Renderer(World& world) : world_(world) {}

void Renderer::UpdateCamera() {
    if (!device_) return;
    const Vec2 size = device_->outputSize();
    camera_.Set(size, scaler_.ScaleFactor(size));
}

void Renderer::OnFrame(World& world, float) {
    if (!device_) return;
    UpdateCamera();
    device_->Clear(clear_);
    painter_.Begin(*device_, camera_);
    DrawContext context{painter_, world.services().fonts, 1};
    for (std::size_t i = 0; i < world.rootCount(); ++i)
        Draw(world.root(i), 1, context);
    painter_.Flush();
}

void Renderer::Draw(GameObject& object, float alpha, DrawContext& context) {
    if (!object.activeSelf()) return;
    const std::size_t components = object.componentCount();
    for (std::size_t i = 0; i < components; ++i)
        if (auto* group = dynamic_cast<CanvasGroup*>(&object.component(i));
            group && group->enabled())
            alpha *= group->alpha();
    if (alpha <= 0) return;
    for (std::size_t i = 0; i < components; ++i)
        if (auto* graphic = dynamic_cast<Graphic*>(&object.component(i));
            graphic && graphic->enabled()) {
            context.alpha = alpha;
            graphic->Draw(context);
        }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        Draw(object.child(i), alpha, context);
}

bool Renderer::Capture(int width, int height, PixelImage& out) {
    if (!device_ || !device_->BeginCapture(width, height)) return false;
    OnFrame(world_, 0);
    return device_->EndCapture(out);
}

}  // namespace keyrain::platform
