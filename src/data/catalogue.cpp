#include "data/catalogue.h"

#include <string>

#include "platform/text/json_members.h"

namespace keyrain {

platform::Result<std::vector<InfoDataLevel>> ParseCatalogue(std::string_view text) {
    using R = platform::Result<std::vector<InfoDataLevel>>;
    auto doc = platform::ParseJson(text);
    if (!doc) return R::Fail("not JSON: " + doc.error());
    auto levels = platform::json::Array(doc.value(), "Level");
    if (!levels) return R::Fail(levels.error());
    std::vector<InfoDataLevel> out;
    out.reserve(levels.value()->size());
    for (std::size_t i = 0; i < levels.value()->size(); ++i) {
        const auto& e = (*levels.value())[i];
        const std::string where = "Level[" + std::to_string(i) + "]: ";
        auto id = platform::json::Int(e, "id");
        auto name = platform::json::String(e, "name");
        auto singer = platform::json::String(e, "singer");
        auto status = platform::json::Int(e, "status");
        auto rank = platform::json::Int(e, "rank");
        auto price = platform::json::Int(e, "price");
        for (const std::string* error : {&id.error(), &name.error(), &singer.error(),
                                         &status.error(), &rank.error(), &price.error()})
            if (!error->empty()) return R::Fail(where + *error);
        out.emplace_back(id.value(), name.value(), singer.value(), status.value(), rank.value(),
                         price.value());
    }
    return out;
}

std::string ChartPath(const InfoDataLevel& level) {
    return ChartPath(level.singer, level.nameLevel);
}

platform::Status LoadChart(const platform::Resources* resources,
                           const std::vector<InfoDataLevel>& levels, std::int32_t idLevel,
                           ChartBuffers& buffers) {
    if (idLevel < 0 || idLevel >= static_cast<std::int32_t>(levels.size()))
        return platform::Status::Fail("no song " + std::to_string(idLevel) + " in the catalogue (" +
                                      std::to_string(levels.size()) + " songs)");
    return LoadChart(resources, ChartPath(levels[static_cast<std::size_t>(idLevel)]), buffers);
}

platform::Result<InfoDataSong> LoadChart(const platform::Resources* resources,
                                         const std::vector<InfoDataLevel>& levels,
                                         std::int32_t idLevel) {
    ChartBuffers buffers;
    if (auto loaded = LoadChart(resources, levels, idLevel, buffers); !loaded)
        return platform::Result<InfoDataSong>::Fail(loaded.error());
    return std::move(buffers.song);
}

}  // namespace keyrain
