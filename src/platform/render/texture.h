// Pictures on the device. A Texture keeps its decoded pixels until the device
// has a copy (uploaded on first draw), so pictures can be loaded before a
// device exists; glyph pages keep theirs to grow. The cache decodes resource
// pictures through the backend's image codec once per path; a missing or
// broken picture is reported once and draws as nothing.
//
// With loader threads (SetDecodeThreads) and a codec that decodes on any
// thread, a resource PNG's size comes from its header at once and its pixels
// on those threads: the main thread waits for a picture only when it first
// needs the pixels (an upload), so building a screen never waits for its
// pictures one by one. Without them (the default: tests and headless runs stay
// in step with their fixed clock) pictures decode at Load.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/work_queue.h"
#include "platform/render/image_codec.h"
#include "platform/render/render_backend.h"

namespace keyrain::platform {

class Resources;

// A picture's pixels as a loader thread decoded them, or why it could not.
struct DecodedPicture {
    PixelImage pixels;
    std::string error;
};
// A picture's decoding, run by whichever thread comes to it first: a loader
// thread, or the main thread when it needs the pixels before any loader
// thread has begun them (so it never waits behind the queue).
class PendingPicture {
public:
    PendingPicture(ImageCodec& codec, std::vector<std::uint8_t> encoded)
        : codec_(&codec), encoded_(std::move(encoded)) {}
    // Decodes, unless another thread has begun to.
    void Run();
    bool done() const { return result_.done(); }
    // Runs it here if no thread has begun, else waits for the thread that has.
    DecodedPicture Take() {
        Run();
        return result_.Take();
    }

private:
    std::atomic<bool> claimed_{false};
    ImageCodec* codec_;
    std::vector<std::uint8_t> encoded_;  // only the thread that claimed the job reads it
    Pending<DecodedPicture> result_;
};

class Texture {
public:
    Texture(std::string name, PixelImage pixels, bool keepPixels = false);
    // A picture of the given size whose pixels are still being decoded.
    Texture(std::string name, int width, int height, std::shared_ptr<PendingPicture> pending);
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
    PixelImage* pixels();
    // Every pixel fully opaque, as last uploaded (false until then): what is
    // drawn under a picture of it that fills the screen cannot show.
    bool opaque() const { return opaque_; }
    void MarkDirty() {
        dirty_ = true;
        dirtyFirst_ = 0;
        dirtyEnd_ = height_;
    }
    // Only rows [first, end) were written to: the next Bind sends just those
    // (a glyph page grows a glyph at a time, and is a megabyte or more).
    void MarkDirtyRows(int first, int end) {
        if (!dirty_) dirtyFirst_ = first, dirtyEnd_ = end;
        dirtyFirst_ = std::min(dirtyFirst_, first);
        dirtyEnd_ = std::max(dirtyEnd_, end);
        dirty_ = true;
    }
    // New content; pointers to this texture stay valid.
    void Replace(PixelImage pixels);
    // New content of the given size, still being decoded.
    void Replace(int width, int height, std::shared_ptr<PendingPicture> pending);
    // Waits for pixels still being decoded and takes them in (a picture that
    // turned out broken is reported here and draws nothing).
    void Settle();
    // Frees the pixels and the device's copy; the texture then draws nothing
    // until its cache loads it again (pointers to it stay valid).
    void Release();
    bool released() const { return released_; }
    // Pixels the device has no copy of yet (on `device`).
    bool needsUpload(const RenderBackend& device) const {
        return pending_ || (pixels_ && (dirty_ || device_ != &device));
    }
    // No pixels still being decoded.
    bool decoded() const { return !pending_ || pending_->done(); }

private:
    std::string name_;
    std::optional<PixelImage> pixels_;
    std::shared_ptr<PendingPicture> pending_;  // pixels on their way from a loader thread
    int width_, height_;
    bool keepPixels_;
    bool dirty_ = true;
    int dirtyFirst_ = 0, dirtyEnd_ = 0;  // the rows to send when dirty_, once uploaded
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
    // Loader threads a window's game uses at most, beside the main thread.
    static constexpr unsigned kDecodeThreads = 3;

    // Puts the pictures decoded by now on the device for up to about `seconds`,
    // waiting for none: the start-up's frames upload what the first one did not
    // draw. Whether any picture is still to go up.
    bool UploadReady(RenderBackend& device, double seconds);
    // Whether a picture is still being decoded on a loader thread.
    bool decoding() const;
    // With loader threads: whether a picture is still being decoded or not yet on the device
    // (UploadReady puts it there). A screen waits for this under its curtain, so the frame that
    // reveals it neither waits for a decode nor sends its pictures. Always false without them.
    bool settling() const { return decoder_ && (toUpload_ || decoding()); }
    // Without a codec, Load and Decode fail (reported).
    explicit TextureCache(const Resources* resources = nullptr, ImageCodec* codec = nullptr);
    ~TextureCache();
    void SetResources(const Resources* resources) { resources_ = resources; }
    void SetCodec(ImageCodec* codec);
    // Up to `threads` loader threads (fewer on a machine with fewer cores) decode resource
    // pictures from now on; 0 (the default) decodes them at Load.
    void SetDecodeThreads(unsigned threads);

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
    // A picture from encoded PNG bytes, decoded here. Every picture, whatever its source, is a PNG
    // whose header passes the cap (kMaxPictureSide, png_header.h) or is refused, reported, before
    // any of it is decoded.
    Texture* Decode(std::string_view name, std::span<const std::uint8_t> encoded);
    // The same, decoded on a loader thread when there are any (else here): the texture has its
    // size at once and decoded() says when its pixels are in (Settle takes them).
    Texture* DecodeOffThread(std::string_view name, std::vector<std::uint8_t> encoded);
    Texture* Find(std::string_view name) const;

private:
    Texture* Store(std::string_view name, PixelImage pixels);
    bool Refused(std::string_view name, std::span<const std::uint8_t> encoded) const;
    // The texture under `name` made of `content` (a Texture's constructor's), or replaced by it
    // in place.
    template <class... Content>
    Texture* Put(std::string_view name, Content&&... content);
    // Hands the decoding (and the bytes) to the loader threads; null, the bytes
    // left as they were, when there are none or the bytes are no PNG whose
    // header gives a size (they are then decoded here).
    Texture* StartDecoding(std::string_view name, std::vector<std::uint8_t>& encoded);

    const Resources* resources_;
    ImageCodec* codec_;
    StringMap<std::unique_ptr<Texture>> textures_;  // null entry: failed, already reported
    bool toUpload_ = false;                         // a picture came since UploadReady last ran
    // Declared last, so it is gone (its threads joined) before the pictures it decodes for.
    std::unique_ptr<WorkQueue> decoder_;
    unsigned decodeThreads_ = 0;
};

}  // namespace keyrain::platform
