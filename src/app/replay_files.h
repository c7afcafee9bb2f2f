// Where kept runs live on disk, beside the player's data: per song its last finished run and
// its best (two files a song, so they stay bounded), each written whole or not at all.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "gameplay/replay.h"
#include "platform/core/result.h"

namespace keyrain {

// "replays" under the data folder.
std::filesystem::path ReplayDirectory(const std::filesystem::path& dataDir);
std::filesystem::path BestReplayFile(const std::filesystem::path& dataDir, std::int32_t song);

// Keeps a finished run: always as the song's last, and as its best when it scores more than
// the best kept. A run too long to keep whole is not kept. Fails with the reason.
platform::Status KeepReplay(const std::filesystem::path& dataDir, const Replay& run);

// A replay file, read and checked (damaged, foreign or too large files are refused).
platform::Result<Replay> LoadReplayFile(const std::filesystem::path& path);

// A new folder under the system's temporary one, removed with everything in it when this goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& stem);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The played run beside the recorded one: the outcome's figures, and whether all match.
nlohmann::json ReplayComparison(const Replay& recorded, const Replay& played, bool& matches);

}  // namespace keyrain
