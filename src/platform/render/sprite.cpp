/*
 * Turns pictures, with their optional JSON sidecars, into sprites and icon sheets kept in one
 * entry per name. Get and GetSheet go through Load, which reads the sidecar on a picture's first
 * load; Register and RegisterSheet take pixels and metadata from the caller. Loaded and registered
 * pictures both end in Fill, which writes into an entry that already exists instead of replacing
 * it, so sprite and sheet pointers handed out earlier stay good and show the new picture. Bad
 * metadata costs a picture its border and icons, not its display.
 */
#include "platform/render/sprite.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/device/log.h"
#include "platform/device/resources.h"

namespace keyrain::platform {

namespace {

using Json = nlohmann::json;

// Reads an array of exactly n non-negative finite numbers.
bool ReadNumbers(const Json& node, std::size_t n, float* out) {
    if (!node.is_array() || node.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!node[i].is_number()) return false;
        const double v = node[i].get<double>();
        // Whole pixel counts up to this limit are exact as floats. On failure out may be partly
        // written.
        if (!std::isfinite(v) || v < 0 || v > 1e6) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

}  // namespace

bool ParseSpriteMeta(std::string_view text, int width, int height, SpriteMeta& meta,
                     std::string& error) {
    meta = {};
    // Broken JSON yields a discarded value here instead of an exception.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (auto it = root.find("border"); it != root.end()) {
        float b[4];
        if (!ReadNumbers(*it, 4, b)) {
            error = "member \"border\": expected [left, bottom, right, top] of pixels";
            return false;
        }
        // In a picture 100 pixels wide, left 60 and right 40 pass, while 60 and 50 are refused.
        if (b[0] + b[2] > static_cast<float>(width) || b[1] + b[3] > static_cast<float>(height)) {
            error = "member \"border\": wider or taller than the picture";
            return false;
        }
        meta.border = {b[0], b[1], b[2], b[3]};
    }
    if (auto it = root.find("icons"); it != root.end()) {
        if (!it->is_array()) {
            error = "member \"icons\": expected an array of [x, y, w, h]";
            return false;
        }
        meta.icons.reserve(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) {
            float r[4];
            const std::string where = "member \"icons\" element " + std::to_string(i);
            if (!ReadNumbers((*it)[i], 4, r) || r[2] <= 0 || r[3] <= 0) {
                error = where + ": expected [x, y, w, h] with a positive size";
                return false;
            }
            // Negative corners were already refused by ReadNumbers, so the far edges are all that
            // is left to check.
            if (r[0] + r[2] > static_cast<float>(width) ||
                r[1] + r[3] > static_cast<float>(height)) {
                error = where + ": outside the picture";
                return false;
            }
            meta.icons.push_back({r[0], r[1], r[2], r[3]});
        }
    }
    if (auto it = root.find("pixelsPerUnit"); it != root.end()) {
        // Anything but a number becomes 0 and fails the range test; zero must not pass because
        // Sprite::size divides by this value.
        const double v = it->is_number() ? it->get<double>() : 0;
        if (!std::isfinite(v) || v <= 0 || v > 1000) {
            error = "member \"pixelsPerUnit\": expected a positive number";
            return false;
        }
        meta.pixelsPerUnit = static_cast<float>(v);
    }
    return true;
}

SpriteCache::Entry& SpriteCache::Fill(std::string_view name, Texture* texture,
                                      const SpriteMeta& meta) {
    auto it = entries_.find(name);
    if (it == entries_.end())
        it = entries_.emplace(std::string(name), std::make_unique<Entry>()).first;
    // Entries sit behind unique_ptr, so their addresses hold when the map grows.
    Entry& e = *it->second;
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    e.sprite = {texture, {0, 0, w, h}, meta.border, meta.pixelsPerUnit};
    e.sheet.texture = texture;
    // The icons are rebuilt, so a pointer to a single icon must not be kept across a second Fill
    // of the same name.
    e.sheet.icons.clear();
    for (const Rect& r : meta.icons)
        e.sheet.icons.push_back({texture, r, {}, meta.pixelsPerUnit});
    return e;
}

SpriteCache::Entry& SpriteCache::Load(std::string_view path) {
    if (auto it = entries_.find(path); it != entries_.end()) {
        // A released picture is decoded again into the same texture.
        if (const Texture* t = it->second->sprite.texture; t && t->released()) textures_.Load(path);
        return *it->second;
    }
    Texture* texture = textures_.Load(path);
    // The empty entry is remembered, so the path is not tried again; registering a picture under
    // this name later fills the same entry.
    if (!texture)  // absent: reported once by the texture cache, drawn as nothing
        return *entries_.emplace(std::string(path), std::make_unique<Entry>()).first->second;
    SpriteMeta meta;
    const std::string sidecar = std::string(path) + ".json";
    if (resources_ && resources_->Resolve(sidecar)) {
        auto text = resources_->LoadText(sidecar);
        if (!text)
            Log::Error("picture metadata: " + text.error());
        else if (std::string error;
                 !ParseSpriteMeta(text.value(), texture->width(), texture->height(), meta, error)) {
            Log::Error("picture metadata \"" + sidecar + "\": " + error + " (ignored)");
            // A fault in the icons can leave a border already parsed, so everything goes back to
            // the defaults.
            meta = {};
        }
    }
    return Fill(path, texture, meta);
}

const Sprite* SpriteCache::Get(std::string_view path) {
    return &Load(path).sprite;
}

const IconSheet* SpriteCache::GetSheet(std::string_view path) {
    Entry& e = Load(path);
    // A picture that failed to load is invalid and gets no second message here.
    if (e.sheet.icons.empty() && e.sprite.valid() && !e.reportedNoIcons) {
        Log::Warn("picture \"" + std::string(path) + "\" has no icons");
        e.reportedNoIcons = true;
    }
    return &e.sheet;
}

const Sprite* SpriteCache::Register(std::string_view name, const PixelImage& pixels,
                                    SpriteBorder border, float pixelsPerUnit) {
    Texture* texture = textures_.Register(name, pixels);
    // Null leaves any earlier entry of this name as it was.
    if (!texture) return nullptr;
    SpriteMeta meta;
    meta.border = border;
    meta.pixelsPerUnit = pixelsPerUnit;
    return &Fill(name, texture, meta).sprite;
}

const IconSheet* SpriteCache::RegisterSheet(std::string_view name, const PixelImage& pixels,
                                            std::span<const Rect> icons, float pixelsPerUnit) {
    Texture* texture = textures_.Register(name, pixels);
    if (!texture) return nullptr;
    SpriteMeta meta;
    meta.icons.assign(icons.begin(), icons.end());
    meta.pixelsPerUnit = pixelsPerUnit;
    return &Fill(name, texture, meta).sheet;
}

std::string_view SpriteCache::NameOf(const Sprite* sprite) const {
    // Compares addresses, so a sprite from a sheet's icons is not found. The view returned points
    // at the map's key and lives as long as the entry.
    for (const auto& [name, entry] : entries_)
        if (&entry->sprite == sprite) return name;
    return {};
}

}  // namespace keyrain::platform
