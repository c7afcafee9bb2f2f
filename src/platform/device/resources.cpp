/*
 * Turns a resource path into a file under one of the roots and reads it whole. The load methods
 * share the ReadFile templates, which check the path, resolve it, measure the file and only then
 * size the buffer and read. A failure comes back as a message that names the path.
 */
#include "platform/device/resources.h"

#include <fstream>
#include <system_error>

#include "platform/text/codec.h"

namespace keyrain::platform {

namespace {
constexpr const char* kExtensions[] = {"", ".wav", ".ogg", ".png", ".json", ".txt"};

// Bytes needs one-byte elements, since resize counts elements while the read counts bytes.
template <class Bytes>
Status ReadFile(const Resources& resources, std::string_view path, Bytes& bytes) {
    auto fail = [path](std::string_view why) {
        return Status::Fail("resource \"" + Printable(path) + "\"" + std::string(why));
    };
    // Resolve checks the path again, but it can only answer "nothing"; checking here first lets
    // the message say why.
    if (std::string why = Resources::CheckPath(path); !why.empty()) return fail(": " + why);
    auto file = resources.Resolve(path);
    if (!file) return fail(" not found");
    std::error_code ec;
    const auto size = std::filesystem::file_size(*file, ec);
    if (ec) return fail(": " + ec.message());
    // Tested before the resize, so an oversized file costs no allocation. Exactly 67108864 bytes
    // still passes.
    if (size > Resources::kMaxBytes)
        return fail(" is too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(*file, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    // A file that shrank since it was measured fails the read too.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return fail(" could not be read");
    return {};
}

template <class Bytes>
Result<Bytes> ReadFile(const Resources& resources, std::string_view path) {
    Bytes bytes;
    if (Status read = ReadFile(resources, path, bytes); !read)
        return Result<Bytes>::Fail(read.error());
    return bytes;
}
}  // namespace

std::string Resources::CheckPath(std::string_view path) {
    if (path.empty()) return "empty path";
    if (path.front() == '/') return "absolute paths are not resources";
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') return "backslash in path";
        if (u < 0x20 || u == 0x7F) return "control character in path";
    }
    std::size_t start = 0;
    // The <= matters for a trailing slash: for "a/" start becomes 2, the size, and the extra round
    // finds the empty segment.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view segment = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty()) return "empty path segment";
        if (segment == "." || segment == "..")
            return "relative segment \"" + std::string(segment) + "\"";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) const {
    if (!CheckPath(path).empty()) return std::nullopt;
    std::error_code ec;
    // Roots are the outer loop, so a match with any extension in an earlier root beats the exact
    // name in a later one.
    for (const auto& root : roots_) {
        for (const char* ext : kExtensions) {
            std::filesystem::path candidate = root / (std::string(path) + ext);
            // With an error code a failed lookup returns false instead of throwing, and the search
            // goes on.
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

Result<std::string> Resources::LoadText(std::string_view path) const {
    return ReadFile<std::string>(*this, path);
}

Status Resources::LoadText(std::string_view path, std::string& out) const {
    return ReadFile(*this, path, out);
}

Result<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) const {
    return ReadFile<std::vector<std::uint8_t>>(*this, path);
}

}  // namespace keyrain::platform
