// Sprites: a region of a texture with its drawing metadata, and icon sheets
// (a texture cut into numbered icons). A picture "Art/X" may come with a
// sidecar "Art/X.json", read once:
//   {"border": [left, bottom, right, top]}   9-slice border in pixels
//   {"icons": [[x, y, w, h], ...]}            icon rectangles, pixels from the top-left
//   {"pixelsPerUnit": 1}                      pixels per canvas unit (default 1)
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace keyrain::platform {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;  // pixels

    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    Texture* texture = nullptr;
    Rect source;  // pixels in the texture, (x, y) its top-left corner, y down
    SpriteBorder border;
    float pixelsPerUnit = 1;

    // Size in canvas units at its native resolution.
    Vec2 size() const { return {source.w / pixelsPerUnit, source.h / pixelsPerUnit}; }
    // False for the stand-in of a picture that could not be loaded.
    bool valid() const { return texture != nullptr; }
};

struct IconSheet {
    Texture* texture = nullptr;
    std::vector<Sprite> icons;

    const Sprite* icon(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < icons.size() ? &icons[i] : nullptr;
    }
};

// What a sidecar says, checked against the picture's size.
struct SpriteMeta {
    SpriteBorder border;
    std::vector<Rect> icons;  // pixels, top-left origin
    float pixelsPerUnit = 1;
};
// Parses a sidecar for a width x height picture. Errors name the member at fault.
// Returns false with `error` set on any fault (meta is then unspecified).
bool ParseSpriteMeta(std::string_view json, int width, int height, SpriteMeta& meta,
                     std::string& error);

class SpriteCache {
public:
    SpriteCache(TextureCache& textures, const Resources* resources = nullptr)
        : textures_(textures), resources_(resources) {}
    void SetResources(const Resources* resources) { resources_ = resources; }

    // The whole picture at a resource path with its border. Never null: a
    // picture that cannot be loaded gives an invalid sprite that draws nothing.
    const Sprite* Get(std::string_view path);
    // The picture's icons from its sidecar; an empty sheet when absent.
    const IconSheet* GetSheet(std::string_view path);

    // Pictures drawn in code (the pixels are copied).
    const Sprite* Register(std::string_view name, const PixelImage& pixels,
                           SpriteBorder border = {}, float pixelsPerUnit = 1);
    const IconSheet* RegisterSheet(std::string_view name, const PixelImage& pixels,
                                   std::span<const Rect> icons, float pixelsPerUnit = 1);
    // The path or name a sprite of this cache was made for; empty for any other.
    std::string_view NameOf(const Sprite* sprite) const;

private:
    struct Entry {
        Sprite sprite;
        IconSheet sheet;
        bool reportedNoIcons = false;
    };
    Entry& Load(std::string_view path);
    Entry& Fill(std::string_view name, Texture* texture, const SpriteMeta& meta);

    TextureCache& textures_;
    const Resources* resources_;
    StringMap<std::unique_ptr<Entry>> entries_;
};

}  // namespace keyrain::platform
