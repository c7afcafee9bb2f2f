// The house advert's text file: fields separated by "_", field 0 the
// advertised app's name, field 1 its store identifier, later fields ignored.
// It comes from a server, so both fields are cleaned and checked before the
// panel shows the name or a store link is built from the identifier.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace keyrain {

struct HouseAdText {
    std::string name;     // plain text, safe for a rich-text label
    std::string storeId;  // a valid store package name

    bool operator==(const HouseAdText&) const = default;
};

// Code points of a name kept before it is cut short with an ellipsis.
inline constexpr std::size_t kMaxHouseAdNameLength = 30;
inline constexpr std::size_t kMaxStoreIdLength = 255;

// The name and identifier of a text, or why it cannot be shown: no "_", an
// empty name, an identifier that is not a store package name. Whitespace
// around the identifier (a line break at the end of the file) is dropped.
platform::Result<HouseAdText> ParseHouseAdText(std::string_view text);

// A store package name: two or more parts separated by ".", each a letter
// followed by letters, digits or "_", ASCII only, at most kMaxStoreIdLength.
bool IsStorePackageName(std::string_view id);

// A name as a label may show it: tags ("<...>") and any lone angle bracket
// removed, control characters and runs of spaces made one space, trimmed,
// malformed UTF-8 replaced, cut to kMaxHouseAdNameLength code points.
std::string PlainHouseAdName(std::string_view name);

}  // namespace keyrain
