/*
 * Turns a run into one line of JSON text and back, and hashes a song's tiles so that a replay can
 * be matched to its chart. Writing builds the body, hashes its dump and stores that hash as
 * "check"; reading takes "check" out, dumps the rest again and compares, and only then looks at
 * the version and the fields. This rests on the JSON library keeping object keys sorted, so the
 * same content dumps to the same text.
 */
#include "gameplay/replay.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace keyrain {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL, kFnvPrime = 0x100000001b3ULL;

// Feeds all eight bytes, lowest first, so the hash does not depend on the machine's byte order.
// Narrower values arrive widened with their sign: -1 goes in as eight 0xff bytes.
void Mix(std::uint64_t& h, std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
        h *= kFnvPrime;
    }
}

std::uint64_t HashText(std::string_view text) {
    std::uint64_t h = kFnvOffset;
    for (const char c : text) {
        // Without the cast a byte above 0x7f would be sign-extended where char is signed, and the
        // hash would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= kFnvPrime;
    }
    return h;
}

std::string Hex(std::uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Takes 1 to 16 lowercase digits, so no high bits are shifted out: "1f" gives 1, then 1 * 16 + 15
// = 31. On failure `out` may hold a partial value.
bool ParseHex(const nlohmann::json& j, std::uint64_t& out) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if (s.empty() || s.size() > 16) return false;
    out = 0;
    for (const char c : s) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        out = out << 4 | static_cast<std::uint64_t>(d);
    }
    return true;
}

// The keys and the order inside each event array must match what ReadReplay takes. `overflowed` is
// not written, so a replay read back has it false.
nlohmann::json Body(const Replay& r) {
    nlohmann::json events = nlohmann::json::array();
    for (const ReplayEvent& e : r.events)
        events.push_back({e.clock, static_cast<int>(e.kind), e.finger, e.x, e.y});
    return {{"version", Replay::kVersion},
            {"song", r.song},
            {"chart", Hex(r.chartHash)},
            {"seed", {Hex(r.seed.state), Hex(r.seed.inc)}},
            {"xPosOld", r.xPosOld},
            {"speed", r.speed},
            {"tapShift", r.tapShift},
            {"strict", r.strict},
            {"endless", r.endless},
            {"theme", r.theme},
            {"outcome",
             {{"score", r.score},
              {"stars", r.stars},
              {"taps", r.taps},
              {"misses", r.misses},
              {"maxCombo", r.maxCombo},
              {"laps", r.laps}}},
            {"events", std::move(events)}};
}

}  // namespace

void Replay::Add(const ReplayEvent& e) {
    if (events.size() >= kMaxEvents) {
        overflowed = true;
        return;
    }
    events.push_back(e);
}

std::uint64_t ChartHash(const TileRun& tiles) {
    std::uint64_t h = kFnvOffset;
    for (const InfoDataTiles& t : tiles) {
        // Not the lanes: they are drawn anew for every run (the replay keeps their seed).
        for (const std::int64_t v : {std::int64_t{t.yPos}, std::int64_t{t.duration},
                                     std::int64_t{t.isDouble}, std::int64_t{t.isLongNotes}})
            Mix(h, v);
        for (const std::int32_t k : t.lstKey)
            Mix(h, k);
        for (const std::int32_t a : t.lstAppear)
            Mix(h, a);
    }
    return h;
}

std::string WriteReplay(const Replay& replay) {
    nlohmann::json doc = Body(replay);
    doc["check"] = Hex(HashText(doc.dump()));
    return doc.dump() + "\n";
}

platform::Result<Replay> ReadReplay(std::string_view text) {
    using R = platform::Result<Replay>;
    // With exceptions off, text that is no JSON gives a discarded value, which is no object and is
    // refused by the next test.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("check") || !doc.contains("events"))
        return R::Fail("not a replay");
    std::uint64_t check = 0;
    if (!ParseHex(doc["check"], check)) return R::Fail("the replay is damaged (no checksum)");
    // The hash was taken before "check" was added, so it has to go before the dump. Changed
    // spacing in the text does not matter, a changed value does.
    doc.erase("check");
    if (HashText(doc.dump()) != check) return R::Fail("the replay is damaged (checksum differs)");
    try {
        const int version = doc.at("version").get<int>();
        if (version > Replay::kVersion)
            return R::Fail("the replay was made by a newer game (version " +
                           std::to_string(version) + ")");
        Replay r;
        r.song = doc.at("song").get<std::int32_t>();
        const auto& seed = doc.at("seed");
        // The size test comes before seed[0] and seed[1], as indexing a const array past its end
        // is undefined.
        if (!ParseHex(doc.at("chart"), r.chartHash) || !seed.is_array() || seed.size() != 2 ||
            !ParseHex(seed[0], r.seed.state) || !ParseHex(seed[1], r.seed.inc))
            return R::Fail("the replay is damaged (chart or seed)");
        r.xPosOld = doc.at("xPosOld").get<std::int32_t>();
        r.speed = doc.at("speed").get<float>();
        r.tapShift = doc.at("tapShift").get<double>();
        r.strict = doc.at("strict").get<bool>();
        r.endless = doc.at("endless").get<bool>();
        r.theme = doc.at("theme").get<std::int32_t>();
        const auto& o = doc.at("outcome");
        r.score = o.at("score").get<std::int32_t>();
        r.stars = o.at("stars").get<std::int32_t>();
        r.taps = o.at("taps").get<std::int32_t>();
        r.misses = o.at("misses").get<std::int32_t>();
        r.maxCombo = o.at("maxCombo").get<std::int32_t>();
        r.laps = o.at("laps").get<std::int32_t>();
        const auto& events = doc.at("events");
        if (!events.is_array() || events.size() > Replay::kMaxEvents)
            return R::Fail("the replay is damaged (too many events)");
        // Written as !(speed > 0) so that NaN is refused along with zero and negatives.
        if (r.song < 0 || !(r.speed > 0) || !std::isfinite(r.tapShift))
            return R::Fail("the replay is damaged (song or speed)");
        r.events.reserve(events.size());
        double last = 0;
        for (const auto& e : events) {
            if (!e.is_array() || e.size() != 5) return R::Fail("the replay is damaged (an event)");
            ReplayEvent ev{e[0].get<double>(), static_cast<ReplayEvent::Kind>(e[1].get<int>()),
                           e[2].get<std::int32_t>(), e[3].get<float>(), e[4].get<float>()};
            const int kind = e[1].get<int>();
            // Equal clocks pass, a step back does not: 2.5 then 2.5 is kept, 2.5 then 2.4 refused.
            // Playback stops at the first event not yet due, so one out of order would hold up
            // those behind it. The kind is tested as an int because the cast to its one-byte enum
            // would turn 256 into 0, a press.
            if (!std::isfinite(ev.clock) || ev.clock < last || kind < 0 || kind > 3)
                return R::Fail("the replay is damaged (an event out of order)");
            last = ev.clock;
            r.events.push_back(ev);
        }
        return r;
    } catch (const nlohmann::json::exception&) {
        return R::Fail("the replay is damaged (a field is missing or of the wrong kind)");
    }
}

}  // namespace keyrain
