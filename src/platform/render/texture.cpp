#include "platform/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/device/log.h"
#include "platform/device/resources.h"

namespace keyrain::platform {

SDL_Surface* ConvertToRgba(SDL_Surface* source) {
    return source ? SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
}

Texture::Texture(std::string name, SDL_Surface* rgba, bool keepPixels)
    : name_(std::move(name)),
      pixels_(rgba),
      width_(rgba ? rgba->w : 0),
      height_(rgba ? rgba->h : 0),
      keepPixels_(keepPixels) {}

Texture::~Texture() {
    if (device_ && id_) device_->DestroyTexture(id_);
    if (pixels_) SDL_FreeSurface(pixels_);
}

void Texture::Replace(SDL_Surface* rgba) {
    if (pixels_) SDL_FreeSurface(pixels_);
    pixels_ = rgba;
    if (rgba && (rgba->w != width_ || rgba->h != height_) && device_ && id_) {
        device_->DestroyTexture(id_);  // a new size needs a new device texture
        id_ = 0;
    }
    width_ = rgba ? rgba->w : 0;
    height_ = rgba ? rgba->h : 0;
    dirty_ = true;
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
    SDL_LockSurface(pixels_);
    const PixelsView view{pixels_->w, pixels_->h, pixels_->pitch,
                          static_cast<const std::uint8_t*>(pixels_->pixels)};
    if (id_)
        device.UpdateTexture(id_, view);
    else
        id_ = device.CreateTexture(view);
    SDL_UnlockSurface(pixels_);
    dirty_ = false;
    if (!keepPixels_) {
        SDL_FreeSurface(pixels_);
        pixels_ = nullptr;
    }
    return id_;
}

Texture* TextureCache::Find(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::Store(std::string_view name, SDL_Surface* rgba) {
    auto it = textures_.find(name);
    if (it != textures_.end() && it->second) {
        it->second->Replace(rgba);
        return it->second.get();
    }
    auto owned = std::make_unique<Texture>(std::string(name), rgba);
    Texture* t = owned.get();
    if (it != textures_.end())
        it->second = std::move(owned);
    else
        textures_.emplace(std::string(name), std::move(owned));
    return t;
}

Texture* TextureCache::Register(std::string_view name, SDL_Surface* surface) {
    SDL_Surface* rgba = ConvertToRgba(surface);
    if (!rgba) {
        Log::Error("picture \"" + std::string(name) + "\": " + SDL_GetError());
        return nullptr;
    }
    return Store(name, rgba);
}

Texture* TextureCache::Decode(std::string_view name, std::span<const std::uint8_t> encoded) {
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    SDL_Surface* rgba = ConvertToRgba(decoded);
    if (decoded) SDL_FreeSurface(decoded);
    if (!rgba) {
        Log::Error("picture \"" + std::string(name) + "\" cannot be decoded: " + IMG_GetError());
        return nullptr;
    }
    return Store(name, rgba);
}

Texture* TextureCache::Load(std::string_view path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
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
