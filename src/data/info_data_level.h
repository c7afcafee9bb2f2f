// One song of the catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chart/info_data_tiles.h"

namespace keyrain {

class InfoDataLevel {
public:
    InfoDataLevel(std::int32_t idLevel_, std::string nameLevel_, std::string singer_,
                  std::int32_t status_, std::int32_t rank_, std::int32_t price_)
        : idLevel(idLevel_),
          nameLevel(std::move(nameLevel_)),
          singer(std::move(singer_)),
          status(status_),
          rank(rank_),
          price(price_) {}

    std::int32_t idLevel;   // the catalogue's id, counted from 1
    std::string nameLevel;  // title; also the second half of the chart's resource name
    std::string singer;     // performer; also the first half of the chart's resource name
    std::int32_t status;    // 0 plain, 1 new, 2 hot
    std::int32_t rank;      // rank icon index
    std::int32_t price;     // coins to unlock

    // A song of the player's own (their songs folder): free, its chart held here rather than
    // a resource, and its progress kept under its content ("#" and the hash of its file), so
    // that renaming or moving the file keeps it. Empty for the shipped and added songs.
    std::shared_ptr<const InfoDataSong> chart;
    std::string progressKey;
    std::string fileName;  // the file in the songs folder

    bool isPlayerSong() const { return chart != nullptr; }
};

}  // namespace keyrain
