/*
 * Turns a chart resource into an InfoDataSong, or into a message naming what stopped the reading.
 * LoadChart finds the level by its position in DataManager::listLevels, gets the path from
 * ChartPath and hands the loaded text to ParseChart, which decodes it, reads the header and then
 * walks the tiles in file order. The first failure ends the work and travels back as a Result, so
 * a caller gets a whole song or none.
 */
#include "gameplay/chart_reader.h"

#include <string>

#include "data/data_manager.h"
#include "platform/codec.h"
#include "platform/resources.h"

namespace keyrain {

std::string ChartPath(const InfoDataLevel& level) { return "metadata/" + level.singer + "-" + level.nameLevel; }

platform::Result<InfoDataSong> ParseChart(std::string_view base64Text) {
    using R = platform::Result<InfoDataSong>;
    // Each stage needs the one before it: the bytes must decode, then pass as UTF-8, before the
    // JSON parser sees them. The prefix added to the error tells which stage refused the text.
    auto bytes = platform::DecodeBase64(base64Text);
    if (!bytes) return R::Fail("not Base64: " + bytes.error());
    if (auto utf8 = platform::ValidateUtf8(bytes.value()); !utf8) return R::Fail("not UTF-8: " + utf8.error());
    auto doc = platform::ParseJson(bytes.value());
    if (!doc) return R::Fail("not JSON: " + doc.error());
    const nlohmann::json& root = doc.value();
    if (!root.is_object()) return R::Fail("not a JSON object");

    auto bpm = platform::json::Int(root, "bpm");
    if (!bpm) return R::Fail(bpm.error());
    auto tick = platform::json::Int(root, "tickPerTile");
    if (!tick) return R::Fail(tick.error());
    if (tick.value() <= 0) return R::Fail("\"tickPerTile\" must be positive, not " + std::to_string(tick.value()));
    auto author = platform::json::String(root, "author");
    if (!author) return R::Fail(author.error());
    auto tiles = platform::json::Array(root, "tiles");
    if (!tiles) return R::Fail(tiles.error());

    std::vector<ChartEntry> entries;
    entries.reserve(tiles.value()->size());
    for (std::size_t k = 0; k < tiles.value()->size(); ++k) {
        const nlohmann::json& t = (*tiles.value())[k];
        // Indexes in messages count from 0, so a bad third note of the second tile is reported as
        // "tiles[1].notes[2]: ...".
        const std::string where = "tiles[" + std::to_string(k) + "]";
        if (!t.is_object()) return R::Fail(where + ": not an object");
        auto start = platform::json::Int(t, "start");
        auto duration = platform::json::Int(t, "duration");
        auto notes = platform::json::Array(t, "notes");
        // All three fields are read before the first check; when several are bad, the message is
        // about start, then duration, then notes.
        if (!start) return R::Fail(where + ": " + start.error());
        if (!duration) return R::Fail(where + ": " + duration.error());
        if (!notes) return R::Fail(where + ": " + notes.error());
        ChartEntry entry{start.value(), duration.value(), {}};
        entry.notes.reserve(notes.value()->size());
        for (std::size_t j = 0; j < notes.value()->size(); ++j) {
            const nlohmann::json& n = (*notes.value())[j];
            const std::string nwhere = where + ".notes[" + std::to_string(j) + "]";
            if (!n.is_object()) return R::Fail(nwhere + ": not an object");
            auto id = platform::json::Int(n, "id");
            auto appear = platform::json::Int(n, "appear");
            if (!id) return R::Fail(nwhere + ": " + id.error());
            if (!appear) return R::Fail(nwhere + ": " + appear.error());
            entry.notes.push_back({id.value(), appear.value()});
        }
        entries.push_back(std::move(entry));
    }
    return InfoDataSong(bpm.value(), tick.value(), author.value(), std::move(entries));
}

platform::Result<InfoDataSong> LoadChart(const platform::Services& services, std::int32_t idLevel) {
    using R = platform::Result<InfoDataSong>;
    const auto& levels = DataManager::listLevels;
    // The sign is tested before the cast to size_t below, where -1 would become a huge index. With
    // 3 songs, 0 to 2 pass; an empty catalogue refuses every id.
    if (idLevel < 0 || idLevel >= static_cast<std::int32_t>(levels.size()))
        return R::Fail("no song " + std::to_string(idLevel) + " in the catalogue (" +
                       std::to_string(levels.size()) + " songs)");
    const std::string path = ChartPath(levels[static_cast<std::size_t>(idLevel)]);
    if (!services.resources) return R::Fail("no resources to load \"" + path + "\" from");
    auto text = services.resources->LoadText(path);
    if (!text) return R::Fail(text.error());
    auto chart = ParseChart(text.value());
    // ParseChart knows nothing of the resource, so the path is put in front of its message here.
    if (!chart) return R::Fail("chart \"" + path + "\" " + chart.error());
    return chart;
}

}  // namespace keyrain
