// The player's songs folder ("songs" in their data folder): every MIDI file in it is a song.
// A scan reads the folder and converts only the files that are new or changed since the last
// one; a dropped file is prepared off the main thread (read and converted) and then added:
// copied into the folder whole, or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/info_data_level.h"
#include "midi/song_import.h"

namespace keyrain {

struct PlayerSong {
    std::string fileName;
    std::string title;
    std::string singer;
    std::shared_ptr<const InfoDataSong> chart;
    chart::SongFacts facts;
    std::uint64_t hash = 0;
};

// The catalogue's record of a player's song at catalogue id `idLevel` (its index + 1).
InfoDataLevel ToLevel(const PlayerSong& song, std::int32_t idLevel);

// A file that is not a song: the player's words and, for the log, the cause.
struct SongRefusal {
    std::string fileName;
    std::string message;
    std::string cause;
};

// A dropped file read and converted, ready to be added (PrepareSong is safe on any thread).
struct PreparedSong {
    std::filesystem::path source;
    std::vector<std::uint8_t> bytes;
    chart::ImportResult result;
};
PreparedSong PrepareSong(const std::filesystem::path& source);

class MySongs {
public:
    explicit MySongs(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }

    // Reads the folder again (making it when missing); true when its songs or refusals changed.
    bool Scan();
    // In the order of their file names.
    const std::vector<PlayerSong>& songs() const { return songs_; }
    const std::vector<SongRefusal>& refusals() const { return refusals_; }

    // Copies a prepared song into the folder under its own name (or "name (2).mid" when that
    // name holds another file) and lists it. The song's file name, or the refusal: the file's
    // own, or one of the copy ("This song cannot be saved"). A file whose content is there
    // already is not copied again; its song is the one there.
    struct Added {
        bool ok = false;
        bool already = false;
        PlayerSong song;
        SongRefusal refusal;
    };
    Added Add(const PreparedSong& prepared);

private:
    struct Seen {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        bool ok = false;
        PlayerSong song;
        SongRefusal refusal;
    };
    static Seen Judge(const std::string& fileName, const chart::ImportResult& result);
    void Rebuild();

    std::filesystem::path folder_;
    std::map<std::string, Seen> seen_;  // by file name, so in file-name order
    std::vector<PlayerSong> songs_;
    std::vector<SongRefusal> refusals_;
};

}  // namespace keyrain
