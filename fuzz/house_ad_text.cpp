// The house advert's text comes from a server: any bytes give a name and a
// store id that keep their promises, or a reason, never a crash.
#include "ads/house_ad_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ad = keyrain::ParseHouseAdText(text);
    if (!ad) {
        if (ad.error().empty()) std::abort();
        return 0;
    }
    const auto& [name, id] = ad.value();
    if (name.empty() || !keyrain::platform::ValidateUtf8(name)) std::abort();
    for (char c : name)
        if (c == '<' || c == '>' || static_cast<unsigned char>(c) < 0x20) std::abort();
    if (!keyrain::IsStorePackageName(id) || id.find_first_of(" \t\r\n_") != id.npos) std::abort();
    if (text.find(id) == std::string_view::npos) std::abort();  // the id is never made up
    return 0;
}
