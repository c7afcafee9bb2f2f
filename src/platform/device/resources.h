// Resources by path: "SoundNotes/60", "Art/UI/Panel", "metadata/Beethoven-Ode to Joy".
// A path has no extension; the first root holding the exact name, or the name
// with .wav .ogg .png .json .txt (in that order), wins. Paths are checked so
// that outside text can never reach a file outside the roots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace keyrain::platform {

class Resources {
public:
    Resources() = default;
    explicit Resources(std::filesystem::path root) { AddRoot(std::move(root)); }

    // Roots are searched in the order added.
    void AddRoot(std::filesystem::path root) { roots_.push_back(std::move(root)); }
    // A root searched before all others (the player's own content).
    void AddRootFirst(std::filesystem::path root) {
        roots_.insert(roots_.begin(), std::move(root));
    }
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

    // Why a resource path is refused, or empty when it is acceptable: relative,
    // no "." or ".." segment, no empty segment, no backslash, NUL or control character.
    static std::string CheckPath(std::string_view path);

    std::optional<std::filesystem::path> Resolve(std::string_view path) const;
    bool Exists(std::string_view path) const { return Resolve(path).has_value(); }
    Result<std::string> LoadText(std::string_view path) const;
    // The same into `out`, reusing its room (a buffer kept between loads); on failure `out`
    // holds nothing of use.
    Status LoadText(std::string_view path, std::string& out) const;
    Result<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const;

    // Upper bound on a resource read into memory: a damaged file cannot exhaust memory.
    static constexpr std::uintmax_t kMaxBytes = 64u << 20;

private:
    std::vector<std::filesystem::path> roots_;
};

}  // namespace keyrain::platform
