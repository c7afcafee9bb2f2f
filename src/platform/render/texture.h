// Pictures on the device. A Texture keeps its decoded pixels until the device
// has a copy (uploaded on first draw), so pictures can be loaded before a
// device exists; glyph pages keep theirs to grow. The cache decodes resource
// pictures through the backend's image codec once per path; a missing or
// broken picture is reported once and draws as nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/image_codec.h"
#include "platform/render/render_backend.h"

namespace keyrain::platform {

class Resources;

class Texture {
public:
    Texture(std::string name, PixelImage pixels, bool keepPixels = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The device's copy, uploaded (or refreshed) first when needed; 0 when the
    // device refused it. The device must outlive this texture.
    TextureId Bind(RenderBackend& device);

    // Kept pixels (null once uploaded unless keepPixels); MarkDirty after
    // writing to them so the next Bind refreshes the device's copy.
    PixelImage* pixels() { return pixels_ ? &*pixels_ : nullptr; }
    // Every pixel fully opaque, as last uploaded (false until then): what is
    // drawn under a picture of it that fills the screen cannot show.
    bool opaque() const { return opaque_; }
    void MarkDirty() { dirty_ = true; }
    // New content; pointers to this texture stay valid.
    void Replace(PixelImage pixels);
    // Frees the pixels and the device's copy; the texture then draws nothing
    // until its cache loads it again (pointers to it stay valid).
    void Release();
    bool released() const { return released_; }

private:
    std::string name_;
    std::optional<PixelImage> pixels_;
    int width_, height_;
    bool keepPixels_;
    bool dirty_ = true;
    bool opaque_ = false;
    bool released_ = false;
    RenderBackend* device_ = nullptr;
    TextureId id_ = 0;
};

// String-keyed maps that can be searched with a string_view.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

class TextureCache {
public:
    // Puts every picture loaded so far on the device, so no frame of a run
    // waits for an upload (called while a screen is loading).
    void UploadAll(RenderBackend& device);
    // Every picture stored from now on goes to `device` at once, so its
    // decoded pixels are not kept beside the device's copy until its first
    // draw (null: on first draw). The device must outlive the cache.
    void SetDevice(RenderBackend* device) { device_ = device; }
    // Without a codec, Load and Decode fail (reported).
    explicit TextureCache(const Resources* resources = nullptr, ImageCodec* codec = nullptr)
        : resources_(resources), codec_(codec) {}
    void SetResources(const Resources* resources) { resources_ = resources; }
    void SetCodec(ImageCodec* codec) { codec_ = codec; }

    // The picture at a resource path ("Art/UI/Panel"), decoded on first use
    // (and again after Release); null when it is absent or not a picture
    // (reported once).
    Texture* Load(std::string_view path);
    // Releases the pictures whose path starts with `prefix`, except those
    // whose last part is `keep`: what a screen no longer shows.
    void Release(std::string_view prefix, std::string_view keep = {});
    // Pictures under `prefix` that hold pixels or a device copy.
    std::size_t LoadedCount(std::string_view prefix) const;
    // A picture made in code, under a name of its own (copied). A second
    // picture under the same name replaces the first in place. Null (reported)
    // for an empty picture.
    Texture* Register(std::string_view name, const PixelImage& pixels);
    // A picture from encoded bytes (PNG and whatever the codec reads).
    Texture* Decode(std::string_view name, std::span<const std::uint8_t> encoded);
    Texture* Find(std::string_view name) const;

private:
    Texture* Store(std::string_view name, PixelImage pixels);

    const Resources* resources_;
    ImageCodec* codec_;
    RenderBackend* device_ = nullptr;
    StringMap<std::unique_ptr<Texture>> textures_;  // null entry: failed, already reported
};

}  // namespace keyrain::platform
