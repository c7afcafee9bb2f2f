#include "chart/chart_quick.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "chart/chart_reader.h"
#include "platform/text/codec.h"
#include "platform/text/json_reader.h"

namespace keyrain {

namespace {

// Each step takes the place to read from and gives the place after what it read, or nullptr when
// the text is not what a plain chart holds there. The place is passed along, never stored, so it
// stays in a register.
using Place = const char*;

Place Space(Place p, Place end) {
    while (p != end && platform::IsJsonSpace(*p))
        ++p;
    return p;
}

// The byte `c` after any whitespace.
Place Token(Place p, Place end, char c) {
    p = Space(p, end);
    return p != end && *p == c ? p + 1 : nullptr;
}

// A member name in its quotes, and the colon after it: `p` is at the opening quote. The name is
// a literal, so the comparison is a few loads.
template <std::size_t N>
Place Name(Place p, Place end, const char (&quoted)[N]) {
    constexpr std::size_t n = N - 1;
    if (static_cast<std::size_t>(end - p) < n || std::memcmp(p, quoted, n) != 0) return nullptr;
    return Token(p + n, end, ':');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A JSON integer from -2^31 to 2^31-1 with nothing of a number after it: a fraction or an
// exponent is then not what the caller expects next, so the text is left to the checked reader.
Place Int32(Place p, Place end, std::int32_t& out) {
    p = Space(p, end);
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const Place first = p;
    std::uint64_t value = 0;
    // Eleven digits are out of range whatever they are; stop there, before the sum can overflow.
    for (; p != end && IsDigit(*p) && p - first < 11; ++p)
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    const auto digits = p - first;
    const std::uint64_t most = (std::uint64_t{1} << 31) - (negative ? 0 : 1);
    if (digits == 0 || (digits > 1 && *first == '0') || value > most) return nullptr;
    const auto v = static_cast<std::int64_t>(value);
    out = static_cast<std::int32_t>(negative ? -v : v);
    return p;
}

// A string without escapes or control characters; bytes past ASCII must be UTF-8.
Place String(Place p, Place end, std::string& out) {
    p = Token(p, end, '"');
    if (!p) return nullptr;
    const Place first = p;
    bool wide = false;
    for (; p != end && *p != '"'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '\\') return nullptr;
        wide = wide || c >= 0x80;
    }
    if (p == end) return nullptr;
    const std::string_view raw(first, static_cast<std::size_t>(p - first));
    if (wide && !platform::ValidateUtf8(raw)) return nullptr;
    out.assign(raw);
    return p + 1;
}

// The member of an object being read: its name is tried against the object's own in turn, and
// the one it is marks its bit and reads its value.
struct Member {
    Place at;  // the name's opening quote
    Place end;
    unsigned bit = 0;
    Place after = nullptr;  // the place after the value, or nullptr

    // Whether the name is `quoted`; if so, `read` reads the value from the place after the colon.
    template <std::size_t N, class Read>
    bool Is(const char (&quoted)[N], unsigned mark, Read&& read) {
        const Place value = Name(at, end, quoted);
        if (!value) return false;
        bit = mark;
        after = read(value);
        return true;
    }
    template <std::size_t N>
    bool Int(const char (&quoted)[N], unsigned mark, std::int32_t& out) {
        return Is(quoted, mark, [&](Place value) { return Int32(value, end, out); });
    }
};

// An object whose members `member` reads, given each as a Member: every member at most once,
// and all of `needed`.
template <class Read>
Place Object(Place p, Place end, unsigned needed, Read&& member) {
    p = Token(p, end, '{');
    unsigned seen = 0;
    while (p) {
        p = Space(p, end);
        if (p == end || *p != '"') return nullptr;
        Member m{p, end};
        member(m);
        p = m.after;
        if (!p || (seen & m.bit) != 0) return nullptr;
        seen |= m.bit;
        p = Space(p, end);
        if (p != end && *p == '}') return (seen & needed) == needed ? p + 1 : nullptr;
        p = p != end && *p == ',' ? p + 1 : nullptr;
    }
    return nullptr;
}

// An array whose elements `element` reads (it is given the place before one and gives the place
// after it), or an empty one.
template <class Element>
Place Array(Place p, Place end, Element&& element) {
    p = Token(p, end, '[');
    if (!p) return nullptr;
    if (const Place close = Token(p, end, ']')) return close;
    while (p) {
        p = element(p);
        if (!p) return nullptr;
        p = Space(p, end);
        if (p != end && *p == ']') return p + 1;
        p = p != end && *p == ',' ? p + 1 : nullptr;
    }
    return nullptr;
}

Place Note(Place p, Place end, ChartNote& note) {
    enum : unsigned { kId = 1, kAppear = 2 };
    return Object(p, end, kId | kAppear, [&](Member& m) {
        return m.Int("\"id\"", kId, note.id) || m.Int("\"appear\"", kAppear, note.appear);
    });
}

Place Tile(Place p, Place end, ChartEntry& tile) {
    enum : unsigned { kStart = 1, kDuration = 2, kNotes = 4 };
    const auto notes = [&](Place value) {
        tile.notes.clear();
        return Array(value, end, [&](Place q) {
            ChartNote note;
            q = Note(q, end, note);
            if (q) tile.notes.push_back(note);
            return q;
        });
    };
    return Object(p, end, kStart | kDuration | kNotes, [&](Member& m) {
        return m.Int("\"start\"", kStart, tile.start) ||
               m.Int("\"duration\"", kDuration, tile.duration) || m.Is("\"notes\"", kNotes, notes);
    });
}

Place Tiles(Place p, Place end, std::vector<ChartEntry>& tiles) {
    tiles.clear();
    return Array(p, end, [&](Place q) -> Place {
        if (tiles.size() == kMaxChartTiles) return nullptr;
        return Tile(q, end, tiles.emplace_back());
    });
}

}  // namespace

bool ReadPlainChart(std::string_view json, InfoDataSong& song) {
    enum : unsigned { kBpm = 1, kTick = 2, kAuthor = 4, kTiles = 8 };
    // A chart may leave out "bpm" and "author".
    song.bmp = 0;
    song.author.clear();
    const Place end = json.data() + json.size();
    const auto author = [&](Place value) { return String(value, end, song.author); };
    const auto tiles = [&](Place value) { return Tiles(value, end, song.lstTiles); };
    const Place p = Object(json.data(), end, kTick | kTiles, [&](Member& m) {
        return m.Int("\"bpm\"", kBpm, song.bmp) ||
               m.Int("\"tickPerTile\"", kTick, song.tickPerTile) ||
               m.Is("\"author\"", kAuthor, author) || m.Is("\"tiles\"", kTiles, tiles);
    });
    return p && Space(p, end) == end;
}

}  // namespace keyrain
