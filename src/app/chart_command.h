// `keyrain chart (SONG_INDEX | FILE) [--tile-height S] [--seed N]`: prints the
// tiles the game generates from a chart, as JSON, on the real layout code.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string_view>

namespace keyrain {

namespace platform {
class Resources;
}

// Where songs beyond the shipped ones come from: a --content folder (also the first of the
// resources' roots) and the player's songs folder. Empty: none.
struct ChartSources {
    std::filesystem::path content;
    std::filesystem::path songs;
};

// Returns the process exit code: 0, 1 for a chart that cannot be laid out, 2 for bad usage.
int RunChartCommand(std::span<const std::string_view> args, const platform::Resources& resources,
                    std::ostream& out, std::ostream& err, const ChartSources& sources = {});

}  // namespace keyrain
