// Decoders for outside text: strict Base64 and UTF-8 validation, and outside
// text made safe to show. No exception leaves these functions. (JSON:
// json_reader.h.)
#pragma once

#include <cstdint>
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

}  // namespace keyrain::platform
