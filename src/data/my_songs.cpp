/*
 * Turns MIDI files into playable songs and keeps a list of them in step with a folder on disk. A
 * dropped file goes through PrepareSong, which touches no MySongs state, and then to Add, which
 * rescans, looks for the same content and saves the bytes. Scan and Add record their verdicts in
 * seen_, from which Rebuild derives both lists. Nothing here locks, so calls on one MySongs must
 * not overlap.
 */
#include "data/my_songs.h"

#include <fstream>
#include <system_error>

#include "platform/device/log.h"

namespace keyrain {

namespace fs = std::filesystem;

// Ids follow the list's order, so a new file can shift the ids after it; progressKey rests on the
// content's hash and does not move with them. Two files of equal content share one key.
InfoDataLevel ToLevel(const PlayerSong& song, std::int32_t idLevel) {
    InfoDataLevel level(idLevel, song.title, song.singer, 0, song.facts.rank, 0);
    level.chart = song.chart;
    level.progressKey = "#" + chart::HashText(song.hash);
    level.fileName = song.fileName;
    return level;
}

PreparedSong PrepareSong(const fs::path& source) {
    PreparedSong prepared;
    prepared.source = source;
    if (!chart::IsSongFileName(source.filename())) {
        prepared.result.message = "This is not a MIDI file";
        prepared.result.cause = source.string() + ": not a .mid, .midi, .kar or .rmi file";
        return prepared;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::is_regular_file(source, ec) ? fs::file_size(source, ec) : 0;
    if (ec || size > chart::kMaxSongFileBytes) {
        prepared.result = chart::ImportMidiFile(source);  // refuses it unread, with its reason
        return prepared;
    }
    std::ifstream in(source, std::ios::binary);
    // The read must fill the whole buffer, so a file that shrank since its size was taken counts
    // as a failure.
    prepared.bytes.resize(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(prepared.bytes.data()),
                        static_cast<std::streamsize>(size))) {
        prepared.bytes.clear();
        prepared.result.message = "This file cannot be read";
        prepared.result.cause = source.string() + ": read failed";
        return prepared;
    }
    // Converts the very bytes that Add later writes, so a source edited in between cannot make the
    // saved song differ from the judged one.
    prepared.result = chart::ImportMidi(prepared.bytes, source.filename().string());
    return prepared;
}

MySongs::Seen MySongs::Judge(const std::string& fileName, const chart::ImportResult& result) {
    Seen seen;
    if (!result.song) {
        seen.refusal = SongRefusal{fileName, result.message, result.cause};
        return seen;
    }
    seen.ok = true;
    seen.song.fileName = fileName;
    seen.song.title = result.song->title;
    seen.song.singer = result.song->singer;
    seen.song.chart = std::make_shared<const InfoDataSong>(result.song->chart);
    seen.song.facts = result.song->facts;
    seen.song.hash = result.song->hash;
    return seen;
}

bool MySongs::Scan() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::map<std::string, Seen> now;
    bool changed = false;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (!chart::IsSongFileName(path.filename())) continue;
        const std::string name = path.filename().string();
        std::error_code fileEc;
        const std::uintmax_t size = fs::file_size(path, fileEc);
        const fs::file_time_type time = fs::last_write_time(path, fileEc);
        if (fileEc) continue;  // gone since it was listed
        // Equal size and write time stand for unchanged content, which spares a conversion. Moving
        // the value out leaves its key in seen_, so the count compared below still includes it.
        if (auto old = seen_.find(name);
            old != seen_.end() && old->second.size == size && old->second.time == time) {
            now.emplace(name, std::move(old->second));
            continue;
        }
        Seen seen = Judge(name, chart::ImportMidiFile(path));
        seen.size = size;
        seen.time = time;
        if (!seen.ok)
            platform::Log::Info("My songs: " + name + ": " + seen.refusal.message + " (" +
                                seen.refusal.cause + ")");
        // Refusals are remembered too, so a bad file is not converted and logged again while its
        // size and time stay the same.
        now.emplace(name, std::move(seen));
        changed = true;
    }
    if (ec) platform::Log::Error("My songs: cannot read " + folder_.string() + ": " + ec.message());
    // Catches removals. With nothing newly judged, each name in now came from seen_, so equal
    // counts mean equal sets; one file swapped for another was flagged in the loop.
    changed = changed || now.size() != seen_.size();
    seen_ = std::move(now);
    if (changed) Rebuild();
    return changed;
}

// Clearing the vectors invalidates references taken from songs() or refusals(). The order is that
// of std::string, so "B.mid" comes before "a.mid".
void MySongs::Rebuild() {
    songs_.clear();
    refusals_.clear();
    for (const auto& [name, seen] : seen_) {
        if (seen.ok)
            songs_.push_back(seen.song);
        else
            refusals_.push_back(seen.refusal);
    }
}

MySongs::Added MySongs::Add(const PreparedSong& prepared) {
    Added added;
    const std::string sourceName = prepared.source.filename().string();
    if (!prepared.result.song) {
        added.refusal = SongRefusal{sourceName, prepared.result.message, prepared.result.cause};
        return added;
    }
    // Without this, a copy put in the folder by hand since the last scan would be missed and saved
    // twice.
    Scan();
    for (const PlayerSong& song : songs_)
        if (song.hash == prepared.result.song->hash) {
            added.ok = added.already = true;
            added.song = song;
            return added;
        }
    // A free name: the file's own, else with a number before its extension.
    const fs::path stem = prepared.source.stem();
    const fs::path ext = prepared.source.extension();
    fs::path target = folder_ / prepared.source.filename();
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n)
        target = folder_ / (stem.string() + " (" + std::to_string(n) + ")" + ext.string());
    // Written beside itself under a name no scan takes, then renamed: a scan sees the whole
    // file or none.
    const fs::path temp = target.string() + ".part";
    bool written = false;
    {
        // The inner block closes the stream before the rename, which Windows refuses for a file
        // still open this way. The explicit flush brings out a full disk while the result can
        // still be tested.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(prepared.bytes.data()),
                  static_cast<std::streamsize>(prepared.bytes.size()));
        written = static_cast<bool>(out.flush());
    }
    if (written) fs::rename(temp, target, ec);
    if (!written || ec) {
        fs::remove(temp, ec);
        added.refusal = SongRefusal{
            sourceName, "This song cannot be saved",
            "cannot write " + target.string() + (ec ? ": " + ec.message() : std::string())};
        return added;
    }
    const std::string name = target.filename().string();
    Seen seen = Judge(name, prepared.result);
    // Taken from the saved file, not the source, so that the next Scan finds a match and does not
    // convert it again.
    seen.size = fs::file_size(target, ec);
    seen.time = fs::last_write_time(target, ec);
    added.ok = true;
    added.song = seen.song;
    seen_[name] = std::move(seen);
    Rebuild();
    return added;
}

}  // namespace keyrain
