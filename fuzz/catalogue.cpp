// Fuzzes the song catalogue reader: any bytes give a catalogue or an error, never a crash.
#include "data/catalogue.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto levels =
        keyrain::ParseCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));
    if (levels)
        for (const auto& level : levels.value())
            (void)level.nameLevel.size();
    return 0;
}
