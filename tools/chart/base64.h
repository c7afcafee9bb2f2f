// Standard Base64 (RFC 4648 alphabet, padded, no line breaks): how charts are stored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keyrain::chart {

std::string EncodeBase64(std::span<const std::uint8_t> bytes);
inline std::string EncodeBase64(std::string_view text) {
    return EncodeBase64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Strict: the length is a multiple of four, only the alphabet, padding only at the end and
// unused bits zero. Throws Error otherwise.
std::vector<std::uint8_t> DecodeBase64(std::string_view text);

}  // namespace keyrain::chart
