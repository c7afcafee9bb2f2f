/*
 * Reads the song catalogue from JSON, adds further songs to it and finds the chart of a song in
 * it. The reading goes through the text once, keeping two kinds of failure apart: broken JSON,
 * which ends the reading, and a wrong value, which is noted while the rest is still read. Broken
 * JSON is reported ahead of a wrong value, and a single fault refuses the whole catalogue. Adding
 * songs is milder: each one that does not fit is left out with a message, and the others stay.
 * Charts are then loaded by position in the list, either from the song itself or from the
 * resources.
 */
#include "data/catalogue.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "platform/text/json_reader.h"

namespace keyrain {

namespace {

using platform::JsonReader;
using platform::JsonType;

std::string Quoted(std::string_view key) {
    return "member \"" + std::string(key) + "\"";
}

// One member of a song as last written: its value, or what is wrong with it.
template <class T>
struct Slot {
    // At most one of value and error is set, as Set and Fail each clear the other. For a repeated
    // member the last one therefore counts: "id": "x" followed by "id": 3 gives 3, and the other
    // way round gives a fault.
    std::optional<T> value;
    std::string error;  // after the member's name; empty with no value: missing
    void Set(T v) {
        value = std::move(v);
        error.clear();
    }
    void Fail(std::string why) {
        value.reset();
        error = std::move(why);
    }
};

// The methods share one forward-moving reader, so each must consume the whole value it was called
// for, even one of the wrong type, or the next member would be read from the wrong place.
class CatalogueReader {
public:
    // Numbers as the tree-based reading this replaces took them (see ReadInt).
    explicit CatalogueReader(std::string_view text) : r_(text, platform::JsonNumbers::Doubles) {}

    platform::Result<std::vector<InfoDataLevel>> Read();

private:
    using R = platform::Result<std::vector<InfoDataLevel>>;

    // For this and ReadSong, false means that the text itself is broken. A well-formed value with
    // wrong content returns true and leaves its message in `error`, so callers have to look at
    // both.
    bool ReadLevels(std::vector<InfoDataLevel>& out, std::string& error);
    bool ReadSong(std::vector<InfoDataLevel>& out, std::string& error);
    void ReadInt(Slot<std::int32_t>& slot);
    void ReadString(Slot<std::string>& slot);
    bool Skip() { return r_.Skip(); }
    // No error in the text itself so far.
    bool Json() const { return r_.ok(); }

    JsonReader r_;
};

// The tree-based reading this replaces took the last of a repeated member and JSON integers
// as 64-bit ones: an integer past them was a number (not an integer), one within them but
// past 32 bits out of range.
void CatalogueReader::ReadInt(Slot<std::int32_t>& slot) {
    const JsonType type = r_.Peek();
    if (type != JsonType::Number) {
        // The slot is marked only if the value could be passed over; when it could not, the
        // reader's own error is the one Read reports.
        if (Skip()) slot.Fail(std::string(": expected an integer, found ") + JsonTypeName(type));
        return;
    }
    std::string_view token;
    if (!r_.ReadNumber(token)) return;
    const char* end = token.data() + token.size();
    // A fraction or an exponent rules a number out even if its value is whole: 5.0 and 2e1 are
    // both refused.
    const bool integral = token.find_first_of(".eE") == std::string_view::npos;
    std::int64_t v = 0;
    std::uint64_t u = 0;
    // The sign picks the 64-bit type. -3000000000 fits a signed one and is told as out of range,
    // while digits too many for 64 bits make from_chars fail and fall through to the last message.
    if (integral && token.front() == '-' &&
        std::from_chars(token.data(), end, v).ec == std::errc()) {
        if (v < std::numeric_limits<std::int32_t>::min())
            return slot.Fail(": " + std::to_string(v) + " is out of range");
        return slot.Set(static_cast<std::int32_t>(v));
    }
    if (integral && token.front() != '-' &&
        std::from_chars(token.data(), end, u).ec == std::errc()) {
        // Positive numbers are parsed as unsigned, so the range message covers everything up to
        // 18446744073709551615.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return slot.Fail(": " + std::to_string(u) + " is out of range");
        return slot.Set(static_cast<std::int32_t>(u));
    }
    slot.Fail(": expected an integer, found number");
}

void CatalogueReader::ReadString(Slot<std::string>& slot) {
    const JsonType type = r_.Peek();
    if (type != JsonType::String) {
        if (Skip()) slot.Fail(std::string(": expected a string, found ") + JsonTypeName(type));
        return;
    }
    std::string s;
    if (r_.ReadString(s)) slot.Set(std::move(s));
}

// The values the menus can show: an id counted from 1, a status of none, new, hot or the third
// badge, a rank of one to four bars. The message names the first that is not.
std::string OutOfBounds(std::int32_t id, std::int32_t status, std::int32_t rank) {
    const auto range = [](std::string_view member, std::int32_t value, std::int32_t lo,
                          std::int32_t hi) {
        return Quoted(member) + ": " + std::to_string(value) + " is out of range (" +
               std::to_string(lo) + " to " + std::to_string(hi) + ")";
    };
    // An empty result means that all three are within bounds. The price is not looked at here, so
    // any 32-bit value of it passes.
    if (id < 1) return range("id", id, 1, std::numeric_limits<std::int32_t>::max());
    if (status < 0 || status > kMaxStatus) return range("status", status, 0, kMaxStatus);
    if (rank < 0 || rank > kMaxRank) return range("rank", rank, 0, kMaxRank);
    return {};
}

bool CatalogueReader::ReadSong(std::vector<InfoDataLevel>& out, std::string& error) {
    const JsonType type = r_.Peek();
    if (type != JsonType::Object) {
        if (Skip())
            error =
                std::string("expected an object with member \"id\", found ") + JsonTypeName(type);
        return Json();
    }
    Slot<std::int32_t> id, status, rank, price;
    Slot<std::string> name, singer;
    std::string_view key;
    r_.BeginObject();
    while (r_.NextMember(key)) {
        if (key == "id")
            ReadInt(id);
        else if (key == "name")
            ReadString(name);
        else if (key == "singer")
            ReadString(singer);
        else if (key == "status")
            ReadInt(status);
        else if (key == "rank")
            ReadInt(rank);
        else if (key == "price")
            ReadInt(price);
        else
            Skip();
    }
    // Leaves before any member is judged, since a member not reached in a broken text would
    // otherwise be told as missing.
    if (!Json() || !r_.EndObject()) return false;
    // Faults are told in this order of the members, not the text's.
    const auto fault = [](std::string_view member, const auto& slot) {
        // Slot errors start with their own colon, so the two parts join as they are: member "id":
        // expected an integer, found string.
        return Quoted(member) + (slot.error.empty() ? " is missing" : slot.error);
    };
    // Each test also guards the dereferences further down: the bounds check and the final
    // emplace_back run only once all the slots hold a value.
    if (!id.value)
        error = fault("id", id);
    else if (!name.value)
        error = fault("name", name);
    else if (!singer.value)
        error = fault("singer", singer);
    else if (!status.value)
        error = fault("status", status);
    else if (!rank.value)
        error = fault("rank", rank);
    else if (!price.value)
        error = fault("price", price);
    else if (std::string bound = OutOfBounds(*id.value, *status.value, *rank.value); !bound.empty())
        error = bound;
    else
        out.emplace_back(*id.value, std::move(*name.value), std::move(*singer.value), *status.value,
                         *rank.value, *price.value);
    return true;
}

bool CatalogueReader::ReadLevels(std::vector<InfoDataLevel>& out, std::string& error) {
    const JsonType type = r_.Peek();
    if (type != JsonType::Array) {
        if (Skip()) error = Quoted("Level") + ": expected an array, found " + JsonTypeName(type);
        return Json();
    }
    r_.BeginArray();
    for (std::size_t i = 0; r_.NextElement(); ++i) {
        std::string songError;
        if (!ReadSong(out, songError)) return false;
        // Keeps the first faulty song's message and reads on, so that a break in the text further
        // along is still found. The index counts from 0: Level[2] is the third song. Sound songs
        // after the fault are still added to `out`, but Read drops them all when it fails.
        if (error.empty() && !songError.empty())
            error = "Level[" + std::to_string(i) + "]: " + songError;
    }
    return Json() && r_.EndArray();
}

platform::Result<std::vector<InfoDataLevel>> CatalogueReader::Read() {
    const JsonType type = r_.Peek();
    std::vector<InfoDataLevel> levels;
    std::string error;
    if (type != JsonType::Object) {
        // The value is passed over so that a syntax error inside it can take precedence over the
        // complaint about its type.
        Skip();
        error =
            std::string("expected an object with member \"Level\", found ") + JsonTypeName(type);
    } else {
        // The whole text is read before a song is judged, and the last "Level" is the one.
        bool found = false;
        std::string_view key;
        r_.BeginObject();
        while (r_.NextMember(key)) {
            if (key != "Level") {
                Skip();
                continue;
            }
            found = true;
            // Songs and fault of an earlier "Level" are both dropped, so a faulty first list does
            // no harm when a good one follows.
            levels.clear();
            error.clear();
            ReadLevels(levels, error);
        }
        if (Json() && r_.EndObject() && !found) error = Quoted("Level") + " is missing";
    }
    // This has to come before the check of `error`, which may hold a song's fault found before the
    // text broke.
    if (!Json()) return R::Fail("not JSON: " + r_.error());
    if (!error.empty()) return R::Fail(error);
    return levels;
}

}  // namespace

platform::Result<std::vector<InfoDataLevel>> ParseCatalogue(std::string_view text) {
    // The tree-based reading took a NUL byte for the end of the text and passed over a
    // byte-order mark; catalogues written for it read the same.
    text = text.substr(0, text.find('\0'));
    if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
    return CatalogueReader(text).Read();
}

// Takes songs only while their ids carry on the numbering, where the next id is the list's size
// plus one. With three songs present, added ids 4, 6, 5 give: 4 is taken, 6 leaves a gap as 5 is
// next, and 5 is then taken. A refused song is not tried again, so the order of `added` matters.
// Messages are appended to `refused`, which is not emptied first.
void AppendCatalogue(std::vector<InfoDataLevel>& levels, std::vector<InfoDataLevel> added,
                     std::vector<std::string>& refused) {
    for (InfoDataLevel& level : added) {
        const auto next = static_cast<std::int32_t>(levels.size()) + 1;
        if (level.idLevel == next) {
            levels.push_back(std::move(level));
            continue;
        }
        const std::string what =
            "The added song \"" + level.nameLevel + "\" (id " + std::to_string(level.idLevel) + ")";
        refused.push_back(level.idLevel < next
                              ? what + " is left out: its id is taken; the next free id is " +
                                    std::to_string(next)
                              : what + " is left out: its id leaves a gap; the next id is " +
                                    std::to_string(next));
    }
}

// Builds a new set of roots in the same order, without the first one equal to `content`. An empty
// `content` leaves out nothing. Paths are compared as written, without asking the file system, so
// two spellings of one folder count as different.
platform::Resources ShippedResources(const platform::Resources& resources,
                                     const std::filesystem::path& content) {
    platform::Resources shipped;
    bool skipped = content.empty();
    for (const std::filesystem::path& root : resources.roots()) {
        if (!skipped && root == content) {
            skipped = true;  // once: the game's own folder may be given as content too
            continue;
        }
        shipped.AddRoot(root);
    }
    return shipped;
}

std::string ChartPath(const InfoDataLevel& level) {
    return ChartPath(level.singer, level.nameLevel);
}

platform::Status LoadChart(const platform::Resources* resources,
                           const std::vector<InfoDataLevel>& levels, std::int32_t idLevel,
                           ChartBuffers& buffers) {
    // idLevel is a position from 0 here, unlike the ids in the catalogue, which count from 1.
    if (idLevel < 0 || idLevel >= static_cast<std::int32_t>(levels.size()))
        return platform::Status::Fail("no song " + std::to_string(idLevel) + " in the catalogue (" +
                                      std::to_string(levels.size()) + " songs)");
    const InfoDataLevel& level = levels[static_cast<std::size_t>(idLevel)];
    if (level.chart) {
        // A song that carries its own chart needs no resources. The chart is copied, so the
        // catalogue keeps its own, and the text and json buffers stay as the last load left them.
        buffers.song = *level.chart;
        return {};
    }
    return LoadChart(resources, ChartPath(level), buffers);
}

platform::Result<InfoDataSong> LoadChart(const platform::Resources* resources,
                                         const std::vector<InfoDataLevel>& levels,
                                         std::int32_t idLevel) {
    ChartBuffers buffers;
    if (auto loaded = LoadChart(resources, levels, idLevel, buffers); !loaded)
        return platform::Result<InfoDataSong>::Fail(loaded.error());
    // A member of a local is not moved on return by itself; without std::move the whole chart
    // would be copied.
    return std::move(buffers.song);
}

}  // namespace keyrain
