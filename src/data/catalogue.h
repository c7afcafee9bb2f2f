// Reading the song catalogue: {"Level": [{"id", "name", "singer", "status",
// "rank", "price"}, ...]}. Members are found by name; a missing or mistyped
// member is a clear error naming the song and the member.
#pragma once

#include <string_view>
#include <vector>

#include "data/info_data_level.h"
#include "platform/core/result.h"

namespace keyrain {

platform::Result<std::vector<InfoDataLevel>> ParseCatalogue(std::string_view json);

}  // namespace keyrain
