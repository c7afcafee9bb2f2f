// One song of the catalogue.
#pragma once

#include <cstdint>
#include <string>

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
};

}  // namespace keyrain
