#include "platform/render/texture.h"

#include "platform/device/log.h"
#include "platform/device/resources.h"

namespace keyrain::platform {

Texture::Texture(std::string name, PixelImage pixels, bool keepPixels)
    : name_(std::move(name)),
      width_(pixels.width),
      height_(pixels.height),
      keepPixels_(keepPixels) {
    if (pixels.valid()) pixels_ = std::move(pixels);
}

Texture::~Texture() {
    if (device_ && id_) device_->DestroyTexture(id_);
}

void Texture::Replace(PixelImage pixels) {
    if ((pixels.width != width_ || pixels.height != height_) && device_ && id_) {
        device_->DestroyTexture(id_);  // a new size needs a new device texture
        id_ = 0;
    }
    width_ = pixels.width;
    height_ = pixels.height;
    pixels_.reset();
    if (pixels.valid()) pixels_ = std::move(pixels);
    dirty_ = true;
    released_ = false;
}

void Texture::Release() {
    if (device_ && id_) device_->DestroyTexture(id_);
    id_ = 0;
    pixels_.reset();
    opaque_ = false;
    dirty_ = true;
    released_ = true;
}

TextureId Texture::Bind(RenderBackend& device) {
    if (device_ != &device) {
        // First upload (a texture is only ever drawn on one device).
        if (device_ && id_) device_->DestroyTexture(id_);
        device_ = &device;
        id_ = 0;
        dirty_ = true;
    }
    if (!dirty_ || !pixels_) return id_;
    const PixelsView view = pixels_->view();
    opaque_ = true;
    for (std::size_t i = 3; i < pixels_->rgba.size() && opaque_; i += 4)
        opaque_ = pixels_->rgba[i] == 255;
    if (id_)
        device.UpdateTexture(id_, view);
    else
        id_ = device.CreateTexture(view);
    dirty_ = false;
    if (!keepPixels_) pixels_.reset();
    return id_;
}

void TextureCache::UploadAll(RenderBackend& device) {
    for (auto& [name, texture] : textures_)
        if (texture) texture->Bind(device);
}

Texture* TextureCache::Find(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::Store(std::string_view name, PixelImage pixels) {
    auto it = textures_.find(name);
    Texture* t = nullptr;
    if (it != textures_.end() && it->second) {
        t = it->second.get();
        t->Replace(std::move(pixels));
    } else {
        auto owned = std::make_unique<Texture>(std::string(name), std::move(pixels));
        t = owned.get();
        if (it != textures_.end())
            it->second = std::move(owned);
        else
            textures_.emplace(std::string(name), std::move(owned));
    }
    if (device_) t->Bind(*device_);
    return t;
}

Texture* TextureCache::Register(std::string_view name, const PixelImage& pixels) {
    if (!pixels.valid()) {
        Log::Error("picture \"" + std::string(name) + "\": no pixels");
        return nullptr;
    }
    return Store(name, pixels);
}

Texture* TextureCache::Decode(std::string_view name, std::span<const std::uint8_t> encoded) {
    auto decoded =
        codec_ ? codec_->Decode(encoded) : Result<PixelImage>::Fail("no image codec in this build");
    if (!decoded) {
        Log::Error("picture \"" + std::string(name) + "\" cannot be decoded: " + decoded.error());
        return nullptr;
    }
    return Store(name, std::move(decoded).value());
}

void TextureCache::Release(std::string_view prefix, std::string_view keep) {
    for (auto& [name, texture] : textures_) {
        if (!texture || !name.starts_with(prefix)) continue;
        const std::string_view last = std::string_view(name).substr(name.rfind('/') + 1);
        if (keep.empty() || last != keep) texture->Release();
    }
}

std::size_t TextureCache::LoadedCount(std::string_view prefix) const {
    std::size_t n = 0;
    for (const auto& [name, texture] : textures_)
        if (texture && !texture->released() && name.starts_with(prefix)) ++n;
    return n;
}

Texture* TextureCache::Load(std::string_view path) {
    auto it = textures_.find(path);
    if (it != textures_.end() && !(it->second && it->second->released())) return it->second.get();
    Texture* t = nullptr;
    if (!resources_) {
        Log::Error("picture \"" + std::string(path) + "\": no resource folder");
    } else if (auto bytes = resources_->LoadBytes(path); !bytes) {
        Log::Error("picture: " + bytes.error());
    } else {
        t = Decode(path, bytes.value());
    }
    if (!t) textures_.emplace(std::string(path), nullptr);  // report absence once
    return t;
}

}  // namespace keyrain::platform
