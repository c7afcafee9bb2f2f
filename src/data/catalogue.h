// Reading the song catalogue: {"Level": [{"id", "name", "singer", "status",
// "rank", "price"}, ...]}. Members are found by name; a missing or mistyped
// member is a clear error naming the song and the member.
#pragma once

#include <string_view>
#include <vector>

#include "chart/chart_reader.h"
#include "data/info_data_level.h"
#include "platform/core/result.h"

namespace keyrain {

// The largest "status" (its badge is icon status - 1; 0 has none) and "rank" (icon rank) the song
// rows have pictures for; a value outside them, or an "id" below 1, is refused with a message.
inline constexpr std::int32_t kMaxStatus = 3;
inline constexpr std::int32_t kMaxRank = 3;

platform::Result<std::vector<InfoDataLevel>> ParseCatalogue(std::string_view json);

// The chart's resource path for a catalogue song.
std::string ChartPath(const InfoDataLevel& level);

// Loads and parses the chart of the song at position `idLevel` of a catalogue into `buffers.song`;
// on failure it holds nothing of use.
platform::Status LoadChart(const platform::Resources* resources,
                           const std::vector<InfoDataLevel>& levels, std::int32_t idLevel,
                           ChartBuffers& buffers);
platform::Result<InfoDataSong> LoadChart(const platform::Resources* resources,
                                         const std::vector<InfoDataLevel>& levels,
                                         std::int32_t idLevel);

}  // namespace keyrain
