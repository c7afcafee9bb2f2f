/*
 * Turns resource paths and pictures drawn in code into sprites and icon sheets, one cached entry
 * per name. A lookup by path goes through Load, which gets the texture, parses the sidecar if
 * there is one and passes both to Fill; the Register methods build the metadata themselves and go
 * straight to Fill. Entries sit behind unique_ptr, so the sprite and sheet pointers handed out
 * stay good while the map grows.
 */
#include "platform/render/sprite.h"

#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/text/json_reader.h"

namespace keyrain::platform {

namespace {

// Reads an array of exactly n numbers from 0 to 1e6 into `out`; false for anything else, the
// value passed over all the same.
bool ReadNumbers(JsonReader& r, std::size_t n, float* out) {
    // Skipping the wrong kind of value leaves the reader at what follows, so the caller can go on
    // to the next member.
    if (r.Peek() != JsonType::Array) {
        r.Skip();
        return false;
    }
    bool good = true;
    std::size_t count = 0;
    r.BeginArray();
    while (r.NextElement()) {
        // The -1 stays when the element is not a number and then fails the range check below.
        double v = -1;
        if (r.Peek() == JsonType::Number)
            r.ReadDouble(v);
        else
            r.Skip();
        // Elements past n are counted but not stored: five numbers for n = 4 end with count 5 and
        // a false result. On false, `out` may be partly written.
        if (count < n && v >= 0 && v <= 1e6)
            out[count] = static_cast<float>(v);
        else
            good = false;
        ++count;
    }
    r.EndArray();
    return good && count == n;
}

}  // namespace

bool ParseSpriteMeta(std::string_view text, int width, int height, SpriteMeta& meta,
                     std::string& error) {
    meta = {};
    // Sidecars were read by a tree parser that took a NUL byte for the end of the text, passed
    // over a byte-order mark and kept the last of a repeated member; they read the same.
    text = text.substr(0, text.find('\0'));
    if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // Each is cleared when its member comes up again, so a good later value cancels an earlier
    // fault and a bad later one fails the sidecar.
    std::string borderError, iconsError, scaleError;  // the last of each member's
    JsonReader r(text, JsonNumbers::Doubles);
    if (r.Peek() == JsonType::Object) {
        std::string_view key;
        r.BeginObject();
        while (r.NextMember(key)) {
            if (key == "border") {
                float b[4];
                borderError.clear();
                // Opposite borders may meet but not overlap: on a picture 100 wide, left 60 and
                // right 40 pass, 60 and 41 do not.
                if (!ReadNumbers(r, 4, b))
                    borderError =
                        "member \"border\": expected [left, bottom, right, top] of pixels";
                else if (b[0] + b[2] > w || b[1] + b[3] > h)
                    borderError = "member \"border\": wider or taller than the picture";
                else
                    meta.border = {b[0], b[1], b[2], b[3]};
            } else if (key == "icons") {
                iconsError.clear();
                // A repeated member replaces the earlier list instead of adding to it.
                meta.icons.clear();
                if (r.Peek() != JsonType::Array) {
                    r.Skip();
                    iconsError = "member \"icons\": expected an array of [x, y, w, h]";
                    continue;
                }
                r.BeginArray();
                for (std::size_t i = 0; r.NextElement(); ++i) {
                    float e[4];
                    const bool read = ReadNumbers(r, 4, e);
                    // After the first fault the remaining elements are still read, to bring the
                    // reader to the end of the array, but the first message is kept.
                    if (!iconsError.empty()) continue;
                    const std::string where = "member \"icons\" element " + std::to_string(i);
                    if (!read || e[2] <= 0 || e[3] <= 0)
                        iconsError = where + ": expected [x, y, w, h] with a positive size";
                    else if (e[0] + e[2] > w || e[1] + e[3] > h)
                        iconsError = where + ": outside the picture";
                    else
                        meta.icons.push_back({e[0], e[1], e[2], e[3]});
                }
                r.EndArray();
            } else if (key == "pixelsPerUnit") {
                // Zero is outside the accepted range, so a value that is not a number ends up as
                // the error below.
                double v = 0;
                if (r.Peek() == JsonType::Number)
                    r.ReadDouble(v);
                else
                    r.Skip();
                scaleError.clear();
                if (v > 0 && v <= 1000)
                    meta.pixelsPerUnit = static_cast<float>(v);
                else
                    scaleError = "member \"pixelsPerUnit\": expected a positive number";
            } else {
                r.Skip();
            }
        }
        r.EndObject();
    }
    // Broken text is reported ahead of any fault in a member. Member faults then come in the fixed
    // order below, whatever their order in the text.
    if (!r.done()) {
        error = "not a JSON object";
        return false;
    }
    for (std::string* e : {&borderError, &iconsError, &scaleError})
        if (!e->empty()) {
            error = std::move(*e);
            return false;
        }
    return true;
}

// Creates the entry or overwrites it in place, so sprite and sheet pointers already held for this
// name show the new content. The texture must not be null, as its size is read here.
SpriteCache::Entry& SpriteCache::Fill(std::string_view name, Texture* texture,
                                      const SpriteMeta& meta) {
    auto it = entries_.find(name);
    if (it == entries_.end())
        it = entries_.emplace(std::string(name), std::make_unique<Entry>()).first;
    Entry& e = *it->second;
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    e.sprite = {texture, {0, 0, w, h}, meta.border, meta.pixelsPerUnit};
    e.sheet.texture = texture;
    // Rebuilding the list ends the life of its old elements: the sheet pointer survives a refill,
    // a pointer to a single icon does not.
    e.sheet.icons.clear();
    for (const Rect& r : meta.icons)
        e.sheet.icons.push_back({texture, r, {}, meta.pixelsPerUnit});
    return e;
}

SpriteCache::Entry& SpriteCache::Load(std::string_view path) {
    // An entry without a texture counts as a hit too, so a picture that failed to load is not
    // tried again on each call.
    if (auto it = entries_.find(path); it != entries_.end()) {
        // A released picture is decoded again into the same texture.
        if (const Texture* t = it->second->sprite.texture; t && t->released()) textures_.Load(path);
        return *it->second;
    }
    Texture* texture = textures_.Load(path);
    if (!texture)  // absent: reported once by the texture cache, drawn as nothing
        return *entries_.emplace(std::string(path), std::make_unique<Entry>()).first->second;
    // The defaults (no border, no icons, one pixel per unit) stand when there is no sidecar or its
    // text cannot be loaded.
    SpriteMeta meta;
    const std::string sidecar = std::string(path) + ".json";
    if (resources_ && resources_->Resolve(sidecar)) {
        auto text = resources_->LoadText(sidecar);
        if (!text)
            Log::Error("picture metadata: " + text.error());
        else if (std::string error;
                 !ParseSpriteMeta(text.value(), texture->width(), texture->height(), meta, error)) {
            Log::Error("picture metadata \"" + sidecar + "\": " + error + " (ignored)");
            // Parsing may have stored a good border before it met a bad icon; the reset drops the
            // sidecar as a whole.
            meta = {};
        }
    }
    return Fill(path, texture, meta);
}

const Sprite* SpriteCache::Get(std::string_view path) {
    return &Load(path).sprite;
}

// Warns once per entry about a picture without icons. One that failed to load is left out, since
// the texture cache has reported it.
const IconSheet* SpriteCache::GetSheet(std::string_view path) {
    Entry& e = Load(path);
    if (e.sheet.icons.empty() && e.sprite.valid() && !e.reportedNoIcons) {
        Log::Warn("picture \"" + std::string(path) + "\" has no icons");
        e.reportedNoIcons = true;
    }
    return &e.sheet;
}

// Returns null when the texture cache gives no texture, unlike Get. The name becomes an entry like
// any path, so a later Get finds it without looking for a sidecar.
const Sprite* SpriteCache::Register(std::string_view name, const PixelImage& pixels,
                                    SpriteBorder border, float pixelsPerUnit) {
    Texture* texture = textures_.Register(name, pixels);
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

// Searches all entries by address. An icon from a sheet is not an entry's own sprite and gives an
// empty name. The view points into the map's key.
std::string_view SpriteCache::NameOf(const Sprite* sprite) const {
    for (const auto& [name, entry] : entries_)
        if (&entry->sprite == sprite) return name;
    return {};
}

}  // namespace keyrain::platform
