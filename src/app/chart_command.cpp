/*
 * Turns one chart into the tiles the game would lay out and prints them as JSON. RunChartCommand
 * reads the arguments, then gets the chart either by its place in the combined catalogue or
 * straight from a file. The chart goes through GenerateTiles with a seeded random source, and the
 * tiles are written out with a few figures derived from them. Messages go to the error stream, so
 * the output stream carries just the JSON or the help text.
 */
#include "app/chart_command.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>

#include "chart/chart_reader.h"
#include "chart/tile_layout.h"
#include "data/catalogue.h"
#include "data/my_songs.h"
#include "platform/core/portable.h"
#include "platform/core/random.h"
#include "platform/device/resources.h"

namespace keyrain {

namespace {

constexpr const char* kUsage =
    "usage: keyrain chart (SONG_INDEX | FILE) [--tile-height S] [--seed N] [--content DIR]\n"
    "                     [--data-dir DIR]\n"
    "  SONG_INDEX  a song's 0-based position in the catalogue: the shipped songs, those added\n"
    "              by --content, then the player's own (the songs folder of --data-dir)\n"
    "  FILE        a chart file as the game stores it (Base64 text, or its JSON)\n"
    "  --tile-height S  tile height in canvas units (default 320)\n"
    "  --seed N         seed of the lane draws (default 1)\n"
    "  --content DIR    a folder whose catalogue adds songs after the shipped ones\n"
    "  --data-dir DIR   the player's data folder (default: the user's)\n";
// A usage error is one line and this, not the whole usage.
constexpr const char* kTryHelp = "Try 'keyrain chart --help' for more information.\n";

// Succeeds only when the number takes up the whole text: "12" passes, "12x" and an empty text
// fail. RunChartCommand also uses this to tell an index from a file, so a chart file named "7" has
// to be given as "./7".
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, ec] = platform::FromChars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The catalogue as the game lists it: the shipped songs (from every root but the content
// folder), the content folder's, then the player's.
platform::Result<InfoDataSong> ChartOfSong(int index, const platform::Resources& resources,
                                           const ChartSources& sources, std::ostream& err) {
    using R = platform::Result<InfoDataSong>;
    // The content folder is also a root of resources and is searched first, so it is left out
    // here; otherwise its catalogue would be read in place of the shipped one.
    auto text = ShippedResources(resources, sources.content).LoadText("Data/Catalogue");
    if (!text) return R::Fail(text.error());
    auto levels = ParseCatalogue(text.value());
    if (!levels) return R::Fail("song catalogue: " + levels.error());
    std::vector<InfoDataLevel> all = std::move(levels).value();
    if (!sources.content.empty()) {
        const platform::Resources content(sources.content);
        // A content folder without a catalogue is no error: it just adds no songs to the list.
        if (content.Exists("Data/Catalogue")) {
            auto addedText = content.LoadText("Data/Catalogue");
            if (!addedText) return R::Fail(addedText.error());
            auto added = ParseCatalogue(addedText.value());
            if (!added) return R::Fail("added catalogue: " + added.error());
            std::vector<std::string> refused;
            AppendCatalogue(all, std::move(added).value(), refused);
            // Refused entries are reported, but the command goes on with the songs that were
            // accepted.
            for (const std::string& line : refused)
                err << "keyrain chart: " << line << "\n";
        }
    }
    // The player's folder is scanned only when the index lies beyond the songs listed so far. With
    // 40 of those, index 39 skips the scan, while index 40 is the first of the player's songs and
    // gets the number 41.
    if (!sources.songs.empty() && index >= static_cast<int>(all.size())) {
        MySongs mine(sources.songs);
        mine.Scan();
        for (const PlayerSong& song : mine.songs())
            all.push_back(ToLevel(song, static_cast<std::int32_t>(all.size()) + 1));
    }
    // The full resources are used here, content folder included, because the chart may belong to a
    // song that folder added.
    return LoadChart(&resources, all, index);
}

platform::Result<InfoDataSong> ChartOfFile(const std::string& file) {
    using R = platform::Result<InfoDataSong>;
    std::error_code ec;
    // The error_code forms report a file system failure through ec instead of throwing, so it ends
    // as an ordinary message.
    if (!std::filesystem::is_regular_file(file, ec)) return R::Fail("no chart file " + file);
    // The same cap as a chart the game loads, checked before anything is read.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return R::Fail("cannot read chart " + file + ": " + ec.message());
    if (size > platform::Resources::kMaxBytes)
        return R::Fail("chart " + file + " is " + std::to_string(size) + " bytes, over the " +
                       std::to_string(platform::Resources::kMaxBytes) + "-byte cap");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto song = ParseChart(text.str());
    if (!song) return R::Fail("chart " + file + " " + song.error());
    return song;
}

}  // namespace

int RunChartCommand(std::span<const std::string_view> args, const platform::Resources& resources,
                    std::ostream& out, std::ostream& err, const ChartSources& sources) {
    std::string_view source;
    std::int32_t tileHeight = 320;
    std::uint64_t seed = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // An option that needs a value but is the last argument matches none of the branches for
        // it and ends as an unknown option, with exit code 2.
        const bool hasValue = i + 1 < args.size();
        if (a == "--tile-height" && hasValue) {
            if (!ParseNumber(args[++i], tileHeight) || tileHeight <= 0 ||
                tileHeight > kMaxTileHeight) {
                err << "keyrain chart: --tile-height needs a whole number from 1 to "
                    << kMaxTileHeight << "\n"
                    << kTryHelp;
                return 2;
            }
        } else if (a == "--seed" && hasValue) {
            if (!ParseNumber(args[++i], seed)) {
                err << "keyrain chart: --seed needs a whole number\n" << kTryHelp;
                return 2;
            }
        } else if ((a == "--content" || a == "--data-dir") && hasValue) {
            // Steps over the value, which would otherwise be taken for the chart to print.
            ++i;  // read by the caller (ChartSourcesOf)
        } else if (a == "--help" || a == "-h") {
            out << kUsage;
            // Help ends the command at once, but a bad argument before it has already returned 2.
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            err << "keyrain chart: unknown option " << a << "\n" << kTryHelp;
            return 2;
        } else if (source.empty()) {
            source = a;
        } else {
            err << "keyrain chart: one chart at a time\n" << kTryHelp;
            return 2;
        }
    }
    if (source.empty()) {
        err << "keyrain chart: which chart? give a SONG_INDEX or a FILE\n" << kTryHelp;
        return 2;
    }

    int index = 0;
    // A source that reads as a whole number is a catalogue index, anything else a path. Both ways
    // give the same result type, so one check below handles either failure.
    auto song = ParseNumber(source, index) ? ChartOfSong(index, resources, sources, err)
                                           : ChartOfFile(std::string(source));
    if (!song) {
        err << "keyrain chart: " << song.error() << "\n";
        return 1;
    }
    platform::Random random(seed);
    // The layout takes this as its starting lane state along with the seed, so both must be the
    // same for a chart to give the same tiles again.
    std::int32_t xPosOld = 0;  // as after the app starts
    TileLayout layout;
    layout.S = tileHeight;
    TileRun tiles;
    GenerateTiles(song.value(), layout, xPosOld, random, tiles);
    // Must come before the figures below, since tiles.front() needs at least one tile.
    if (tiles.empty()) {
        err << "keyrain chart: the chart has no tile with notes\n";
        return 1;
    }

    nlohmann::json doc;
    doc["tiles"] = nlohmann::json::array();
    for (const InfoDataTiles& t : tiles)
        doc["tiles"].push_back({{"xPos", t.xPos},
                                {"yPos", t.yPos},
                                {"duration", t.duration},
                                {"lstKey", t.lstKey},
                                {"lstAppear", t.lstAppear},
                                {"isDouble", t.isDouble},
                                {"xPosDouble", t.xPosDouble},
                                {"isLongNotes", t.isLongNotes}});
    const auto total = static_cast<std::int32_t>(tiles.size());
    doc["totalNotes"] = total;
    // Whole-number division drops the remainder: 100 tiles give 16, and fewer than 6 give 0.
    doc["numNoteConvertBG"] = total / 6;
    // Three tile heights less the first tile's yPos: at the default height of 320, a first tile at
    // 160 gives 960 - 160 = 800.
    doc["columnY"] = 3 * tileHeight - tiles.front().yPos;
    // Without an indent argument dump puts the whole document on one line, so the output is a
    // single line of JSON.
    out << doc.dump() << "\n";
    return 0;
}

}  // namespace keyrain
