/*
 * Converts picture metadata to and from its JSON sidecar and checks it against a picture's size.
 * Writing leaves out whatever is unset, and reading leaves absent keys unset and ignores unknown
 * ones. Parsing checks only structure and types, plus a positive pixelsPerUnit. Whether borders
 * and icons fit needs the picture size, so callers run CheckFits separately.
 */
#include "artkit/sidecar.h"

#include <array>
#include <nlohmann/json.hpp>

#include "artkit/error.h"

namespace keyrain::art {

std::string SidecarJson(const PictureMeta& meta) {
    // The ordered type keeps keys in insertion order, so the same metadata gives the same text.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (meta.border) {
        // The order is left, bottom, right, top, matching Border's fields; ParseSidecar reads them
        // back by position.
        j["border"] = {meta.border->left, meta.border->bottom, meta.border->right,
                       meta.border->top};
    }
    if (!meta.icons.empty()) {
        nlohmann::ordered_json icons = nlohmann::ordered_json::array();
        for (const IRect& r : meta.icons)
            icons.push_back({r.x, r.y, r.w, r.h});
        j["icons"] = std::move(icons);
    }
    if (meta.pixelsPerUnit) j["pixelsPerUnit"] = *meta.pixelsPerUnit;
    return j.dump() + "\n";
}

PictureMeta ParseSidecar(const std::string& json) {
    // Shared by the border and each icon; what names the culprit in the message. A value written
    // as 2.0 is refused, because the parser stores it as a float.
    const auto ints = [](const nlohmann::json& a, const char* what) {
        if (!a.is_array() || a.size() != 4) {
            throw ArtError(std::string(what) + " must be an array of 4 integers");
        }
        std::array<int, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) {
            if (!a[i].is_number_integer()) {
                throw ArtError(std::string(what) + " must be an array of 4 integers");
            }
            v[i] = a[i].get<int>();
        }
        return v;
    };
    // With exceptions turned off, bad syntax gives a discarded value, which the next line reports
    // as an ArtError.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw ArtError("sidecar is not a JSON object");
    PictureMeta meta;
    if (j.contains("border")) {
        const auto v = ints(j["border"], "border");
        meta.border = Border{v[0], v[1], v[2], v[3]};
    }
    if (j.contains("icons")) {
        if (!j["icons"].is_array()) throw ArtError("icons must be an array");
        for (const auto& r : j["icons"]) {
            const auto v = ints(r, "an icon");
            meta.icons.push_back({v[0], v[1], v[2], v[3]});
        }
    }
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0) {
            throw ArtError("pixelsPerUnit must be a positive number");
        }
        meta.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
    }
    return meta;
}

void CheckFits(const PictureMeta& meta, int width, int height) {
    if (const auto& b = meta.border) {
        if (b->left < 0 || b->bottom < 0 || b->right < 0 || b->top < 0 ||
            b->left + b->right >= width || b->top + b->bottom >= height) {
            throw ArtError("9-slice border leaves no centre in a " + std::to_string(width) + "x" +
                           std::to_string(height) + " picture");
        }
    }
    for (std::size_t i = 0; i < meta.icons.size(); ++i) {
        const IRect& r = meta.icons[i];
        // Right() and Bottom() are exclusive, so an icon may end exactly at the picture's edge.
        if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.Right() > width ||
            r.Bottom() > height) {
            throw ArtError("icon " + std::to_string(i) + " lies outside the picture");
        }
    }
}

}  // namespace keyrain::art
