// JSON parsed into a tree (the library's) and small accessors whose errors name
// the member at fault. No exception leaves these functions. Kept apart from
// codec.h so that only the files that read JSON this way parse the library.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace keyrain::platform {

// Errors say where: "parse error at line 1, column 7: syntax error ...".
Result<nlohmann::json> ParseJson(std::string_view text);

namespace json {
// Errors name the member ("member \"tickPerTile\": expected an integer, found
// number"); readers prefix where in the document they were.

// Member `key` of `object`, or null when absent (or `object` is not an object).
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);
// The same, for members that must be there.
Result<const nlohmann::json*> Member(const nlohmann::json& object, std::string_view key);
// Member `key` as a 32-bit integer (JSON integers in range only: 7 and -3, not
// 7.0, "7" or 3000000000).
Result<std::int32_t> Int(const nlohmann::json& object, std::string_view key);
Result<std::string> String(const nlohmann::json& object, std::string_view key);
// Member `key` as an array (a pointer into `object`: size() and [i] on it).
Result<const nlohmann::json*> Array(const nlohmann::json& object, std::string_view key);
// A node's own value (an array element, say); `what` names it in the error.
Result<std::int32_t> AsInt(const nlohmann::json& node, std::string_view what);
Result<std::string> AsString(const nlohmann::json& node, std::string_view what);
}  // namespace json

}  // namespace keyrain::platform
