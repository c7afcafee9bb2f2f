// Rich text for labels: a string with a few inline tags, split into runs.
//
//   <sprite=N>   icon N of the label's icon sheet
//   <size=N>     font size N (canvas units) for what follows
//   </size>      back to the size before the matching <size=N>
//
// The grammar is strict: no spaces, no signs, decimal digits only, values in
// range. Anything else that looks like a tag (an unknown name, a bad number, a
// </size> with no open size) is ordinary text and is shown as written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace keyrain::platform {

enum class RichRunKind : unsigned char { Text, Sprite, Size, SizeEnd };

struct RichRun {
    RichRunKind kind = RichRunKind::Text;
    std::string_view text;  // Text: the literal (UTF-8, a view into the parsed string)
    int value = 0;          // Sprite: icon index; Size: font size

    bool operator==(const RichRun&) const = default;
};

inline constexpr int kMaxRichSpriteIndex = 9999;
inline constexpr int kMaxRichSize = 999;

// Replaces `out` with the runs of `text`. Adjacent literal text forms one run.
// Reuses out's capacity, so re-parsing a changing score allocates nothing once warm.
void ParseRichText(std::string_view text, std::vector<RichRun>& out);

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. A malformed
// sequence (overlong, surrogate, above U+10FFFF, truncated, stray continuation
// byte) yields U+FFFD and skips its maximal invalid prefix, at least one byte,
// so decoding always advances. Requires pos < s.size().
char32_t NextCodePoint(std::string_view s, std::size_t& pos);

// Appends the UTF-8 bytes of a code point (at most U+10FFFF, no surrogate).
void AppendCodePoint(std::string& out, char32_t cp);

}  // namespace keyrain::platform
