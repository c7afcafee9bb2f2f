// Decoders for outside text: strict Base64, UTF-8 validation and JSON with
// small accessors whose errors name the member at fault. No exception leaves
// these functions.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace keyrain::platform {

// RFC 4648 standard alphabet with padding to a multiple of four; spaces and line
// breaks are skipped (wrapped lines, a final newline); nothing else is accepted
// (no URL-safe letters, no stray bits in the last character). Errors name the
// offset of the offending character in the text without its whitespace.
Result<std::string> DecodeBase64(std::string_view text);
// The same into `out`, reusing its room; on failure `out` holds nothing of use.
Status DecodeBase64(std::string_view text, std::string& out);
std::string EncodeBase64(std::string_view bytes);

// Well-formed UTF-8: no overlong forms, surrogates, code points past U+10FFFF
// or cut-off sequences. The error names the byte offset.
Status ValidateUtf8(std::string_view bytes);

// Outside text made safe to put in a message or a log line: control characters
// and bytes that are not well-formed UTF-8 become '?'.
std::string Printable(std::string_view text);
// One byte of outside text as a message shows it: 'x' when printable, else 0x0A.
std::string ShownByte(unsigned char c);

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
