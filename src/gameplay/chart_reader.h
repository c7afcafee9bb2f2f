// Reading a song's chart: the resource "metadata/<singer>-<name>", standard
// Base64 of UTF-8 JSON. Every way a chart can be broken is a clear message.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/info_data_level.h"
#include "gameplay/info_data_tiles.h"
#include "platform/core/result.h"

namespace keyrain {

namespace platform {
class Resources;
}

// The chart's resource path for a catalogue song.
std::string ChartPath(const InfoDataLevel& level);

// Decodes chart text (Base64 of UTF-8 JSON) into its header and entries.
platform::Result<InfoDataSong> ParseChart(std::string_view base64Text);

// Loads and parses the chart of the song at position `idLevel` of a catalogue.
platform::Result<InfoDataSong> LoadChart(const platform::Resources* resources,
                                         const std::vector<InfoDataLevel>& levels,
                                         std::int32_t idLevel);

}  // namespace keyrain
