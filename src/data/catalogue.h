// Reading the song catalogue: {"Level": [{"id", "name", "singer", "status",
// "rank", "price"}, ...]}. Members are found by name; a missing or mistyped
// member is a clear error naming the song and the member.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_reader.h"
#include "data/info_data_level.h"
#include "platform/core/result.h"
#include "platform/device/resources.h"

namespace keyrain {

// The largest "status" (its badge is icon status - 1; 0 has none) and "rank" (icon rank) the song
// rows have pictures for; a value outside them, or an "id" below 1, is refused with a message.
inline constexpr std::int32_t kMaxStatus = 3;
inline constexpr std::int32_t kMaxRank = 3;

platform::Result<std::vector<InfoDataLevel>> ParseCatalogue(std::string_view json);

// Appends the songs of an added catalogue (--content) to `levels`: each must carry the next
// id, so numbers stay places; one that clashes with a song before it or leaves a gap is left
// out, and `refused` gets a line naming it.
void AppendCatalogue(std::vector<InfoDataLevel>& levels, std::vector<InfoDataLevel> added,
                     std::vector<std::string>& refused);

// The roots of `resources` but the --content folder `content` (the first of them, when given):
// where the shipped catalogue is read from.
platform::Resources ShippedResources(const platform::Resources& resources,
                                     const std::filesystem::path& content);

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
