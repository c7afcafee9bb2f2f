#include "chart/chart_reader.h"

#include <string>

#include "chart/chart_quick.h"
#include "platform/device/resources.h"
#include "platform/text/codec.h"
#include "platform/text/json_reader.h"

namespace keyrain {

std::string ChartPath(std::string_view singer, std::string_view nameLevel) {
    std::string path = "metadata/";
    path.append(singer).append("-").append(nameLevel);
    return path;
}

namespace {

using platform::JsonReader;
using platform::JsonType;

// Where in the chart the reader is, kept as indices: the text of a place is built only for a
// message.
struct Place {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t tile = kNone;
    std::size_t note = kNone;
    const char* member = nullptr;  // the member whose value is being read

    // "tiles[3].notes[0]: member \"id\"", "member \"tiles\"", or empty for the chart itself.
    std::string Text() const {
        std::string where;
        if (tile != kNone) where = "tiles[" + std::to_string(tile) + "]";
        if (note != kNone) where += ".notes[" + std::to_string(note) + "]";
        if (member)
            where += (where.empty() ? "member \"" : ": member \"") + std::string(member) + "\"";
        return where;
    }
};

std::string TooManyTiles() {
    return "member \"tiles\": more than " + std::to_string(kMaxChartTiles) + " tiles";
}

// One pass over the chart's JSON: members in any order, unknown ones skipped, the first fault
// reported with where it is.
class ChartParser {
public:
    explicit ChartParser(std::string_view json) : r_(json) { notes_.reserve(16); }

    platform::Result<InfoDataSong> Song() {
        using R = platform::Result<InfoDataSong>;
        if (const auto type = r_.Peek(); type != JsonType::Object && type != JsonType::None)
            return R::Fail(std::string("not a JSON object (found ") + platform::JsonTypeName(type) +
                           ")");
        enum : unsigned { kBpm = 1, kTick = 2, kAuthor = 4, kTiles = 8 };
        InfoDataSong song;
        unsigned seen = 0;
        const bool read = Object([&](std::string_view key) {
            if (Is(key, "bpm", kBpm, seen)) return r_.ReadInt32(song.bmp);
            if (Is(key, "tickPerTile", kTick, seen)) return r_.ReadInt32(song.tickPerTile);
            if (Is(key, "author", kAuthor, seen)) return r_.ReadString(song.author);
            if (Is(key, "tiles", kTiles, seen)) return Tiles(song.lstTiles);
            return r_.Skip();
        });
        // "bpm" and "author" are read when present and used by nothing: a chart may leave them out.
        if (!read || !Has(seen, kTick, "tickPerTile")) return R::Fail(Error());
        if (song.tickPerTile <= 0)
            return R::Fail("\"tickPerTile\" must be positive, not " +
                           std::to_string(song.tickPerTile));
        if (!Has(seen, kTiles, "tiles")) return R::Fail(Error());
        if (auto bounds = CheckChartBounds(song); !bounds) return R::Fail(bounds.error());
        return song;
    }

private:
    // Reads an object, handing each member's name to `member`, which reads or skips its value.
    template <class Member>
    bool Object(Member&& member) {
        if (!r_.BeginObject()) return false;
        std::string_view key;
        while (r_.NextMember(key)) {
            if (!member(key)) return false;
            at_.member = nullptr;
        }
        return r_.EndObject();
    }

    // Whether `key` names member `name`; if so it is marked in `seen` and is being read.
    bool Is(std::string_view key, const char* name, unsigned bit, unsigned& seen) {
        if (key != name) return false;
        seen |= bit;
        at_.member = name;
        return true;
    }

    // Whether the object just read had member `name`; if not, that is the chart's error.
    bool Has(unsigned seen, unsigned bit, const char* name) {
        if (seen & bit) return true;
        const std::string owner = Place{at_.tile, at_.note, nullptr}.Text();
        fault_ = (owner.empty() ? "" : owner + ": ") + "member \"" + name + "\" is missing";
        return false;
    }

    bool Tiles(std::vector<ChartEntry>& tiles) {
        tiles.clear();
        if (!r_.BeginArray()) return false;
        while (r_.NextElement()) {
            if (tiles.size() == kMaxChartTiles) {
                fault_ = TooManyTiles();
                return false;
            }
            at_ = {tiles.size(), Place::kNone, nullptr};
            if (!Tile(tiles.emplace_back())) return false;
        }
        at_ = {};
        return r_.EndArray();
    }

    bool Tile(ChartEntry& tile) {
        enum : unsigned { kStart = 1, kDuration = 2, kNotes = 4 };
        unsigned seen = 0;
        return Object([&](std::string_view key) {
                   if (Is(key, "start", kStart, seen)) return r_.ReadInt32(tile.start);
                   if (Is(key, "duration", kDuration, seen)) return r_.ReadInt32(tile.duration);
                   if (Is(key, "notes", kNotes, seen)) return Notes(tile.notes);
                   return r_.Skip();
               }) &&
               Has(seen, kStart, "start") && Has(seen, kDuration, "duration") &&
               Has(seen, kNotes, "notes");
    }

    // Read into a scratch list first, so a tile's own list is allocated at most once, at its size.
    bool Notes(ChartNotes& notes) {
        notes_.clear();
        if (!r_.BeginArray()) return false;
        while (r_.NextElement()) {
            at_ = {at_.tile, notes_.size(), nullptr};
            if (!Note(notes_.emplace_back())) return false;
        }
        at_.note = Place::kNone;
        notes.assign(notes_.data(), notes_.data() + notes_.size());
        return r_.EndArray();
    }

    bool Note(ChartNote& note) {
        enum : unsigned { kId = 1, kAppear = 2 };
        unsigned seen = 0;
        return Object([&](std::string_view key) {
                   if (Is(key, "id", kId, seen)) return r_.ReadInt32(note.id);
                   if (Is(key, "appear", kAppear, seen)) return r_.ReadInt32(note.appear);
                   return r_.Skip();
               }) &&
               Has(seen, kId, "id") && Has(seen, kAppear, "appear");
    }

    std::string Error() const {
        if (!fault_.empty()) return fault_;
        if (r_.fault() == platform::JsonFault::Syntax) return "not JSON: " + r_.error();
        const std::string where = at_.Text();
        return where.empty() ? r_.error() : where + ": " + r_.error();
    }

    JsonReader r_;
    Place at_;
    std::string fault_;  // a fault of the chart's shape, not of its JSON
    std::vector<ChartNote> notes_;
};

}  // namespace

platform::Status CheckChartBounds(const InfoDataSong& song) {
    if (song.lstTiles.size() > kMaxChartTiles) return platform::Status::Fail(TooManyTiles());
    const std::int64_t last = kMaxChartSpan * song.tickPerTile;
    const auto fault = [&](Place at, std::int32_t value) {
        const std::string range = "ticks run from 0 to " + std::to_string(last) + " (" +
                                  std::to_string(kMaxChartSpan) + " tiles of " +
                                  std::to_string(song.tickPerTile) + ")";
        return platform::Status::Fail(at.Text() + ": " + std::to_string(value) +
                                      " is out of range; " + range);
    };
    const auto outside = [last](std::int32_t tick) { return tick < 0 || tick > last; };
    const std::int64_t gap = kMaxChartGap * song.tickPerTile;
    const auto order = [&](std::size_t i, const std::string& why) {
        return platform::Status::Fail(Place{i, Place::kNone, "start"}.Text() + ": " +
                                      std::to_string(song.lstTiles[i].start) + " " + why +
                                      " tiles[" + std::to_string(i - 1) + "] (" +
                                      std::to_string(song.lstTiles[i - 1].start) + ")");
    };
    for (std::size_t i = 0; i < song.lstTiles.size(); ++i) {
        const ChartEntry& tile = song.lstTiles[i];
        if (outside(tile.start)) return fault({i, Place::kNone, "start"}, tile.start);
        if (outside(tile.duration)) return fault({i, Place::kNone, "duration"}, tile.duration);
        if (i > 0 && tile.start <= song.lstTiles[i - 1].start)
            return order(i, "is not after the start of");
        if (i > 0 && 2 * (std::int64_t{tile.start} - song.lstTiles[i - 1].start) < song.tickPerTile)
            return order(i, "is less than half a tile after the start of");
        if (i > 0 && std::int64_t{tile.start} - song.lstTiles[i - 1].start > gap)
            return order(
                i, "is more than " + std::to_string(kMaxChartGap) + " tiles after the start of");
        if (tile.duration > gap)
            return platform::Status::Fail(Place{i, Place::kNone, "duration"}.Text() + ": " +
                                          std::to_string(tile.duration) + " is longer than " +
                                          std::to_string(kMaxChartGap) + " tiles of " +
                                          std::to_string(song.tickPerTile));
        for (std::size_t n = 0; n < tile.notes.size(); ++n)
            if (outside(tile.notes[n].appear)) return fault({i, n, "appear"}, tile.notes[n].appear);
    }
    return {};
}

platform::Result<InfoDataSong> ReadCheckedChart(std::string_view json) {
    return ChartParser(json).Song();
}

namespace {

// ParseChart into `song`, decoding into `json`.
platform::Status ParseChartInto(std::string_view base64Text, std::string& json,
                                InfoDataSong& song) {
    using R = platform::Status;
    // The converter's readable form is the JSON itself: a text that opens as an object is read
    // as it is. Base64 never holds a brace, so neither form is taken for the other.
    const std::size_t first = base64Text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && base64Text[first] == '{') {
        json.assign(base64Text);
    } else if (auto decoded = platform::DecodeBase64(base64Text, json); !decoded) {
        return R::Fail("not Base64: " + decoded.error() +
                       " (a chart is Base64 of its JSON, or the JSON itself)");
    }
    // Nearly every chart is plainly written and sound: the quick pass reads it. Anything else is
    // read again by the checked reader, which names what is wrong.
    if (ReadPlainChart(json, song) && song.tickPerTile > 0 && CheckChartBounds(song)) return {};
    auto checked = ReadCheckedChart(json);
    if (checked) {
        song = std::move(checked.value());
        return {};
    }
    // The reader checks the UTF-8 of every string and takes no other byte past ASCII, so a read
    // chart is well-formed UTF-8. A broken one is checked as a whole, so that bad UTF-8 anywhere
    // is what it reports, as it always has, before any fault of the JSON.
    if (auto utf8 = platform::ValidateUtf8(json); !utf8)
        return R::Fail("not UTF-8: " + utf8.error());
    return R::Fail(checked.error());
}

}  // namespace

platform::Result<InfoDataSong> ParseChart(std::string_view base64Text) {
    std::string json;
    InfoDataSong song;
    if (auto read = ParseChartInto(base64Text, json, song); !read)
        return platform::Result<InfoDataSong>::Fail(read.error());
    return song;
}

platform::Status LoadChart(const platform::Resources* resources, const std::string& path,
                           ChartBuffers& buffers) {
    using R = platform::Status;
    if (!resources) return R::Fail("no resources to load \"" + path + "\" from");
    if (auto text = resources->LoadText(path, buffers.text); !text) return text;
    if (auto chart = ParseChartInto(buffers.text, buffers.json, buffers.song); !chart)
        return R::Fail("chart \"" + path + "\" " + chart.error());
    return {};
}

platform::Result<InfoDataSong> LoadChart(const platform::Resources* resources,
                                         const std::string& path) {
    ChartBuffers buffers;
    if (auto loaded = LoadChart(resources, path, buffers); !loaded)
        return platform::Result<InfoDataSong>::Fail(loaded.error());
    return std::move(buffers.song);
}

}  // namespace keyrain
