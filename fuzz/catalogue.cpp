// Fuzzes the song catalogue reader: any bytes give a catalogue or an error, never a crash, and
// the same verdict as reading the catalogue through nlohmann's tree, as the game once did: the
// same songs, the same message for a song or member at fault, and "not JSON" for text that is
// not (but for nesting deeper than the pull reader goes, which that tree takes).
#include "data/catalogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Json = nlohmann::json;
using Levels = std::vector<keyrain::InfoDataLevel>;

void Check(bool holds) {
    if (!holds) std::abort();
}

std::string Quoted(std::string_view key) {
    return "member \"" + std::string(key) + "\"";
}

// A member of a song as the tree gave it: the value, or the message.
std::string Int(const Json& song, const char* key, std::int32_t& out) {
    if (!song.is_object())
        return "expected an object with " + Quoted(key) + ", found " + song.type_name();
    const auto it = song.find(key);
    if (it == song.end()) return Quoted(key) + " is missing";
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > std::numeric_limits<std::int32_t>::max())
            return Quoted(key) + ": " + std::to_string(u) + " is out of range";
        out = static_cast<std::int32_t>(u);
        return {};
    }
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return Quoted(key) + ": " + std::to_string(v) + " is out of range";
        out = static_cast<std::int32_t>(v);
        return {};
    }
    return Quoted(key) + ": expected an integer, found " + it->type_name();
}

std::string String(const Json& song, const char* key, std::string& out) {
    if (!song.is_object())
        return "expected an object with " + Quoted(key) + ", found " + song.type_name();
    const auto it = song.find(key);
    if (it == song.end()) return Quoted(key) + " is missing";
    if (!it->is_string()) return Quoted(key) + ": expected a string, found " + it->type_name();
    out = it->get<std::string>();
    return {};
}

// The catalogue through the tree; nullopt when the text is not JSON.
std::optional<std::string> ReadTree(std::string_view text, Levels& out) {
    const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return std::nullopt;
    if (!doc.is_object())
        return std::string("expected an object with member \"Level\", found ") + doc.type_name();
    const auto levels = doc.find("Level");
    if (levels == doc.end()) return Quoted("Level") + " is missing";
    if (!levels->is_array())
        return Quoted("Level") + ": expected an array, found " + levels->type_name();
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const Json& song = (*levels)[i];
        std::int32_t id = 0, status = 0, rank = 0, price = 0;
        std::string name, singer;
        for (const std::string& error :
             {Int(song, "id", id), String(song, "name", name), String(song, "singer", singer),
              Int(song, "status", status), Int(song, "rank", rank), Int(song, "price", price)})
            if (!error.empty()) return "Level[" + std::to_string(i) + "]: " + error;
        // The values the menus can show: an id from 1, a status and a rank of 0 to 3.
        const auto range = [i](const char* key, std::int32_t v, std::int32_t lo, std::int32_t hi) {
            return "Level[" + std::to_string(i) + "]: " + Quoted(key) + ": " + std::to_string(v) +
                   " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
        };
        if (id < 1) return range("id", id, 1, std::numeric_limits<std::int32_t>::max());
        if (status < 0 || status > 3) return range("status", status, 0, 3);
        if (rank < 0 || rank > 3) return range("rank", rank, 0, 3);
        out.emplace_back(id, name, singer, status, rank, price);
    }
    return std::string();
}

bool Same(const keyrain::InfoDataLevel& a, const keyrain::InfoDataLevel& b) {
    return a.idLevel == b.idLevel && a.nameLevel == b.nameLevel && a.singer == b.singer &&
           a.status == b.status && a.rank == b.rank && a.price == b.price;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto levels = keyrain::ParseCatalogue(text);
    if (!levels && levels.error().find("nesting deeper than") != std::string::npos) return 0;
    Levels tree;
    const std::optional<std::string> error = ReadTree(text, tree);
    if (!error) {
        Check(!levels && levels.error().starts_with("not JSON: "));
    } else if (!error->empty()) {
        Check(!levels && levels.error() == *error);
    } else {
        Check(levels && levels.value().size() == tree.size());
        for (std::size_t i = 0; i < tree.size(); ++i)
            Check(Same(levels.value()[i], tree[i]));
    }
    return 0;
}
