// Decoders for outside text: strict Base64, UTF-8 validation and JSON with
// small accessors whose errors name the member at fault. No exception leaves
// these functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.h"

namespace keyrain::platform {

// RFC 4648 standard alphabet with padding to a multiple of four; nothing else
// is accepted (no whitespace, no URL-safe letters, no stray bits in the last
// character). Errors name the offset of the offending character.
Result<std::string> DecodeBase64(std::string_view text);
std::string EncodeBase64(std::string_view bytes);

// Well-formed UTF-8: no overlong forms, surrogates, code points past U+10FFFF
// or cut-off sequences. The error names the byte offset.
Status ValidateUtf8(std::string_view bytes);

Result<nlohmann::json> ParseJson(std::string_view text);

namespace json {
// Member `key` of `object` as a 32-bit integer (JSON integers in range only).
Result<std::int32_t> Int(const nlohmann::json& object, std::string_view key);
Result<std::string> String(const nlohmann::json& object, std::string_view key);
// Member `key` as an array (a pointer into `object`).
Result<const nlohmann::json*> Array(const nlohmann::json& object, std::string_view key);
// A node's own value as a 32-bit integer; `what` names it in the error.
Result<std::int32_t> AsInt(const nlohmann::json& node, std::string_view what);
}  // namespace json

}  // namespace keyrain::platform
