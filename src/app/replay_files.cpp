/*
 * Stores finished runs as JSON text and reads them back, with a temporary folder and a comparison
 * of two runs beside that. KeepReplay writes the last run first, then asks LoadReplayFile for the
 * kept best to decide whether the new run replaces it. Both writes go through WriteWhole, and
 * failures come back as a Status or Result with the path in the message.
 */
#include "app/replay_files.h"

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace keyrain {

namespace {

// Far above any song's replay (a few hundred kB at the event bound).
constexpr std::uintmax_t kMaxReplayBytes = 4u << 20;

// Song 3 gives "replays/song3-last.json" under the data folder.
std::filesystem::path LastReplayFile(const std::filesystem::path& dataDir, std::int32_t song) {
    return ReplayDirectory(dataDir) / ("song" + std::to_string(song) + "-last.json");
}

// Written beside, then moved over the old file: a crash leaves the old one or the new one.
platform::Status WriteWhole(const std::filesystem::path& path, const std::string& text) {
    // The part file sits in the same folder as its target, so the rename stays on one file system.
    const std::filesystem::path part = path.string() + ".part";
    {
        // The inner block closes the stream before the rename below. The flush brings a failed
        // write, such as on a full disk, to light while the old file is still in place.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return platform::Status::Fail("cannot write " + part.string());
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) return platform::Status::Fail("cannot keep " + path.string() + ": " + ec.message());
    return {};
}

}  // namespace

std::filesystem::path ReplayDirectory(const std::filesystem::path& dataDir) {
    return dataDir / "replays";
}

std::filesystem::path BestReplayFile(const std::filesystem::path& dataDir, std::int32_t song) {
    return ReplayDirectory(dataDir) / ("song" + std::to_string(song) + "-best.json");
}

platform::Status KeepReplay(const std::filesystem::path& dataDir, const Replay& run) {
    // Refused before anything is written, so the earlier last and best files stay.
    if (run.overflowed) return platform::Status::Fail("the run was too long to keep whole");
    std::error_code ec;
    std::filesystem::create_directories(ReplayDirectory(dataDir), ec);
    if (ec) return platform::Status::Fail("cannot make " + ReplayDirectory(dataDir).string());
    const std::string text = WriteReplay(run);
    if (platform::Status s = WriteWhole(LastReplayFile(dataDir, run.song), text); !s) return s;
    // The kept best stays on an equal score: 900 against a kept 900 returns without writing.
    const std::filesystem::path best = BestReplayFile(dataDir, run.song);
    // A best that no longer reads (damaged), or of another chart (the song's place in the list
    // went to another song), gives way too.
    if (auto kept = LoadReplayFile(best);
        kept && kept.value().chartHash == run.chartHash && kept.value().score >= run.score)
        return {};
    return WriteWhole(best, text);
}

platform::Result<Replay> LoadReplayFile(const std::filesystem::path& path) {
    using R = platform::Result<Replay>;
    std::error_code ec;
    // The size is asked first, so an oversized file is refused without being read into memory.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return R::Fail("cannot read " + path.string() + ": " + ec.message());
    if (size > kMaxReplayBytes) return R::Fail(path.string() + " is too large for a replay");
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed but not at its end.
    if (!in && !in.eof()) return R::Fail("cannot read " + path.string());
    auto replay = ReadReplay(text);
    if (!replay) return R::Fail(path.string() + ": " + replay.error());
    return replay;
}

ScratchFolder::ScratchFolder(const std::string& stem) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::random_device entropy;
    // create_directory answers false for a folder that exists already, so a clash draws a new
    // number instead of sharing the folder. After eight failures path_ stays empty and ok() is
    // false.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::filesystem::path p = base / (stem + "-" + std::to_string(entropy()));
        if (std::filesystem::create_directory(p, ec) && !ec) {
            path_ = std::move(p);
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    // With an error code, a folder that cannot be removed is left behind without a filesystem
    // exception leaving the destructor.
    std::error_code ec;
    if (ok()) std::filesystem::remove_all(path_, ec);
}

// Two runs match when these six figures are equal; the chart and the presses are not compared.
// `matches` is set for the caller and also written into the result.
nlohmann::json ReplayComparison(const Replay& recorded, const Replay& played, bool& matches) {
    const auto figures = [](const Replay& r) {
        return nlohmann::json{{"score", r.score},   {"stars", r.stars},       {"taps", r.taps},
                              {"misses", r.misses}, {"maxCombo", r.maxCombo}, {"laps", r.laps}};
    };
    const nlohmann::json a = figures(recorded), b = figures(played);
    matches = a == b;
    return {{"recorded", a}, {"matches", matches}};
}

}  // namespace keyrain
