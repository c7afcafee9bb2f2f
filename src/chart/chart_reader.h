// Reading a song's chart: the resource "metadata/<singer>-<name>", standard
// Base64 of UTF-8 JSON. Every way a chart can be broken is a clear message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/info_data_tiles.h"
#include "platform/core/result.h"

namespace keyrain {

namespace platform {
class Resources;
}

// What a chart may hold, so that its layout stays exact in 32-bit canvas units for every tile
// height up to kMaxTileHeight and every run of it ends: at most kMaxChartTiles entries; every
// tick (start, duration, appear) from 0 to kMaxChartSpan tiles of the chart's tickPerTile;
// starts in playing order, each at least half a tile after the one before (closer tiles would
// stack in one lane, and the pool would seat a tile below the bottom wall, where it is never
// tapped nor missed) and at most kMaxChartGap tiles after it (no endless scroll of an empty
// field); durations of at most kMaxChartGap tiles (no endless hold). Anything else is refused
// with a message naming the value at fault.
inline constexpr std::size_t kMaxChartTiles = std::size_t{1} << 16;
inline constexpr std::int64_t kMaxChartSpan = std::int64_t{1} << 19;
inline constexpr std::int64_t kMaxChartGap = 256;

// Whether a chart holds only what the bounds above allow; the message names the first value
// that does not (needs tickPerTile > 0). The reader checks every chart it reads; writers check
// what they write.
platform::Status CheckChartBounds(const InfoDataSong& song);

// The chart's resource path for a song of that singer and name.
std::string ChartPath(std::string_view singer, std::string_view nameLevel);

// Reads chart JSON with the checked reader alone, which names every fault it finds.
platform::Result<InfoDataSong> ReadCheckedChart(std::string_view json);

// Decodes chart text (Base64 of UTF-8 JSON, or the JSON itself, as the converter writes it
// for people to read) into its header and entries. A plainly written chart
// is read by a quicker pass (chart_quick.h) to the same chart; any other by the checked reader.
platform::Result<InfoDataSong> ParseChart(std::string_view base64Text);

// Loads and parses the chart at that resource path.
platform::Result<InfoDataSong> LoadChart(const platform::Resources* resources,
                                         const std::string& path);

// What loading charts keeps from one song to the next, so that a load reuses the room of the
// loads before it: the file's text, the JSON decoded from it and the chart read from that.
struct ChartBuffers {
    std::string text;
    std::string json;
    InfoDataSong song;
};

// LoadChart into `buffers.song`; on failure it holds nothing of use.
platform::Status LoadChart(const platform::Resources* resources, const std::string& path,
                           ChartBuffers& buffers);

}  // namespace keyrain
