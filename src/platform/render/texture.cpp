/*
 * Carries pictures from encoded bytes to device textures. The cache checks a PNG's header, then
 * decodes it at once or queues a job on its loader threads, and keeps one texture per name. A
 * texture holds its pixels, or the job that will yield them, until Bind settles that job and sends
 * the rows marked dirty. Replacing and releasing work in place, so pointers handed out earlier
 * stay usable while the cache lives.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <chrono>

#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/render/png_header.h"

namespace keyrain::platform {

// Invalid pixels are not kept: the texture then has nothing to upload, and Bind returns 0.
Texture::Texture(std::string name, PixelImage pixels, bool keepPixels)
    : name_(std::move(name)),
      width_(pixels.width),
      height_(pixels.height),
      keepPixels_(keepPixels) {
    if (pixels.valid()) pixels_ = std::move(pixels);
}

void PendingPicture::Run() {
    // The first caller swaps in true, gets false back and goes on to decode; a later caller gets
    // true and leaves, so the bytes are decoded once whichever thread wins.
    if (claimed_.exchange(true, std::memory_order_acq_rel)) return;
    auto decoded = codec_->Decode(encoded_);
    encoded_ = {};
    result_.Set(decoded ? DecodedPicture{std::move(decoded).value(), {}}
                        : DecodedPicture{{}, decoded.error()});
}

Texture::Texture(std::string name, int width, int height, std::shared_ptr<PendingPicture> pending)
    : name_(std::move(name)),
      pending_(std::move(pending)),
      width_(width),
      height_(height),
      keepPixels_(false) {}

Texture::~Texture() {
    if (device_ && id_) device_->DestroyTexture(id_);
}

// With an unchanged size the device texture is kept and Bind overwrites it.
void Texture::Replace(PixelImage pixels) {
    if ((pixels.width != width_ || pixels.height != height_) && device_ && id_) {
        device_->DestroyTexture(id_);  // a new size needs a new device texture
        id_ = 0;
    }
    width_ = pixels.width;
    height_ = pixels.height;
    pixels_.reset();
    pending_.reset();
    if (pixels.valid()) pixels_ = std::move(pixels);
    // Has to follow the new height_, because MarkDirty takes the end of the dirty rows from it.
    MarkDirty();
    released_ = false;
}

// Pixels arrive later, so the dirty rows set through the other Replace don't fit the new height;
// Settle marks them again once it has the picture.
void Texture::Replace(int width, int height, std::shared_ptr<PendingPicture> pending) {
    Replace(PixelImage{});
    if ((width != width_ || height != height_) && device_ && id_) {
        device_->DestroyTexture(id_);
        id_ = 0;
    }
    width_ = width;
    height_ = height;
    pending_ = std::move(pending);
}

void Texture::Settle() {
    if (!pending_) return;
    DecodedPicture decoded = pending_->Take();
    // Dropped before the result is looked at, so a broken picture is reported once and not taken
    // again.
    pending_.reset();
    if (!decoded.error.empty() || !decoded.pixels.valid()) {
        Log::Error("picture \"" + name_ + "\" cannot be decoded: " + decoded.error);
        return;
    }
    width_ = decoded.pixels.width;
    height_ = decoded.pixels.height;
    pixels_ = std::move(decoded.pixels);
    MarkDirty();
}

PixelImage* Texture::pixels() {
    Settle();
    return pixels_ ? &*pixels_ : nullptr;
}

void Texture::Release() {
    if (device_ && id_) device_->DestroyTexture(id_);
    id_ = 0;
    pixels_.reset();
    pending_.reset();  // its loader thread finishes for nobody
    opaque_ = false;
    MarkDirty();
    released_ = true;
}

// Returns the current id unchanged when nothing is dirty or no pixels are held, which is the usual
// case once a picture has been uploaded and its pixels dropped.
TextureId Texture::Bind(RenderBackend& device) {
    Settle();
    if (device_ != &device) {
        // First upload (a texture is only ever drawn on one device).
        if (device_ && id_) device_->DestroyTexture(id_);
        device_ = &device;
        id_ = 0;
        MarkDirty();
    }
    if (!dirty_ || !pixels_) return id_;
    const PixelsView view = pixels_->view();
    // Looks at each pixel's alpha, the fourth byte, and stops at the first that isn't 255: alphas
    // 255, 254, 255 end the loop at the second pixel with opaque_ false.
    opaque_ = true;
    for (std::size_t i = 3; i < pixels_->rgba.size() && opaque_; i += 4)
        opaque_ = pixels_->rgba[i] == 255;
    // Sends a part only when the device already has a texture: rows [10, 20) of a 256-row page go
    // up as 10 rows starting at 10. A new texture gets the whole picture.
    if (id_ && (dirtyFirst_ > 0 || dirtyEnd_ < height_))
        device.UpdateRows(id_, view, dirtyFirst_, dirtyEnd_ - dirtyFirst_);
    else if (id_)
        device.UpdateTexture(id_, view);
    else
        id_ = device.CreateTexture(view);
    dirty_ = false;
    if (!keepPixels_) pixels_.reset();
    return id_;
}

TextureCache::TextureCache(const Resources* resources, ImageCodec* codec)
    : resources_(resources), codec_(codec) {}

TextureCache::~TextureCache() = default;

// Rebuilds the queue with the remembered thread count, since whether threads can be used depends
// on the codec. The previous codec must stay alive until this returns, as running jobs still use
// it.
void TextureCache::SetCodec(ImageCodec* codec) {
    codec_ = codec;
    SetDecodeThreads(decodeThreads_);
}

void TextureCache::SetDecodeThreads(unsigned threads) {
    decoder_.reset();  // its jobs end first: they use the codec they were given
    decodeThreads_ = threads;
    if (threads > 0 && codec_ && codec_->DecodesOnAnyThread())
        decoder_ = std::make_unique<WorkQueue>(WorkQueue::LoaderThreads(threads));
}

// The clock is checked before each upload, not during one, so the last may overrun the budget.
// With zero or negative seconds nothing goes up and whatever is waiting is reported as left.
bool TextureCache::UploadReady(RenderBackend& device, double seconds) {
    if (!toUpload_) return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::max(seconds, 0.0)));
    bool left = false;
    for (auto& [name, texture] : textures_) {
        if (!texture || !texture->needsUpload(device)) continue;
        // decoded() is asked first so that Bind, which settles the texture, doesn't block on a
        // loader thread.
        if (texture->decoded() && Clock::now() < end)
            texture->Bind(device);
        else
            left = true;
    }
    toUpload_ = left;
    return left;
}

bool TextureCache::decoding() const {
    return std::any_of(textures_.begin(), textures_.end(),
                       [](const auto& entry) { return entry.second && !entry.second->decoded(); });
}

Texture* TextureCache::Find(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Handles three cases: a live texture is replaced in place, a null entry left by an earlier
// failure is filled, and an unknown name gets a new entry.
template <class... Content>
Texture* TextureCache::Put(std::string_view name, Content&&... content) {
    toUpload_ = true;
    auto it = textures_.find(name);
    if (it != textures_.end() && it->second) {
        it->second->Replace(std::forward<Content>(content)...);
        return it->second.get();
    }
    auto owned = std::make_unique<Texture>(std::string(name), std::forward<Content>(content)...);
    Texture* t = owned.get();
    if (it != textures_.end())
        it->second = std::move(owned);
    else
        textures_.emplace(std::string(name), std::move(owned));
    return t;
}

Texture* TextureCache::Store(std::string_view name, PixelImage pixels) {
    return Put(name, std::move(pixels));
}

Texture* TextureCache::StartDecoding(std::string_view name, std::vector<std::uint8_t>& encoded) {
    // Callers have checked the header against the cap.
    const std::optional<PngSize> size = decoder_ ? ReadPngSize(encoded) : std::nullopt;
    if (!size) return nullptr;
    // The bytes are moved out only past the size check, so a caller that gets null can still
    // decode them itself.
    auto pending = std::make_shared<PendingPicture>(*codec_, std::move(encoded));
    // The job shares ownership of the pending picture, so it can finish even if the texture has
    // since been released or replaced.
    decoder_->Submit([pending] { pending->Run(); });
    return Put(name, static_cast<int>(size->width), static_cast<int>(size->height),
               std::move(pending));
}

Texture* TextureCache::Register(std::string_view name, const PixelImage& pixels) {
    if (!pixels.valid()) {
        Log::Error("picture \"" + std::string(name) + "\": no pixels");
        return nullptr;
    }
    return Store(name, pixels);
}

// A picture past the cap is refused from its header, before a byte of it is decoded.
bool TextureCache::Refused(std::string_view name, std::span<const std::uint8_t> encoded) const {
    const std::string fault = PictureSizeFault(encoded);
    if (fault.empty()) return false;
    Log::Error("picture \"" + std::string(name) + "\" cannot be decoded: " + fault);
    return true;
}

Texture* TextureCache::DecodeOffThread(std::string_view name, std::vector<std::uint8_t> encoded) {
    if (Refused(name, encoded)) return nullptr;
    if (Texture* t = StartDecoding(name, encoded)) return t;
    return Decode(name, encoded);
}

// On failure it returns before Store, so a texture already under this name keeps its content.
Texture* TextureCache::Decode(std::string_view name, std::span<const std::uint8_t> encoded) {
    if (Refused(name, encoded)) return nullptr;
    auto decoded =
        codec_ ? codec_->Decode(encoded) : Result<PixelImage>::Fail("no image codec in this build");
    if (!decoded) {
        Log::Error("picture \"" + std::string(name) + "\" cannot be decoded: " + decoded.error());
        return nullptr;
    }
    return Store(name, std::move(decoded).value());
}

// Entries stay in the map marked as released, which is what makes Load decode them again.
void TextureCache::Release(std::string_view prefix, std::string_view keep) {
    for (auto& [name, texture] : textures_) {
        if (!texture || !name.starts_with(prefix)) continue;
        // For "Art/UI/Panel" the last slash is at 6, so the part from 7 is "Panel". Without a
        // slash, npos + 1 wraps to 0 and the whole name is compared.
        const std::string_view last = std::string_view(name).substr(name.rfind('/') + 1);
        if (keep.empty() || last != keep) texture->Release();
    }
}

// A picture still being decoded counts too, since only null and released entries are left out.
std::size_t TextureCache::LoadedCount(std::string_view prefix) const {
    std::size_t n = 0;
    for (const auto& [name, texture] : textures_)
        if (texture && !texture->released() && name.starts_with(prefix)) ++n;
    return n;
}

Texture* TextureCache::Load(std::string_view path) {
    auto it = textures_.find(path);
    // A null entry is returned as it is, so a known failure isn't tried again; only a released
    // texture goes on to be loaded anew.
    if (it != textures_.end() && !(it->second && it->second->released())) return it->second.get();
    Texture* t = nullptr;
    if (!resources_) {
        Log::Error("picture \"" + std::string(path) + "\": no resource folder");
    } else if (auto bytes = resources_->LoadBytes(path); !bytes) {
        Log::Error("picture: " + bytes.error());
    } else if (Refused(path, bytes.value())) {
    } else if (t = StartDecoding(path, bytes.value()); !t) {
        t = Decode(path, bytes.value());
    }
    // emplace leaves an existing entry alone, so a released texture that fails to reload isn't
    // destroyed and pointers to it still hold.
    if (!t) textures_.emplace(std::string(path), nullptr);  // report absence once
    return t;
}

}  // namespace keyrain::platform
