// The player's songs folder: what a scan finds as files come, change, move and go, and what
// adding a dropped file leaves in the folder.
#include "data/my_songs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "midi/midi_file.h"
#include "support/temp_dir.h"

namespace keyrain {
namespace {

namespace fs = std::filesystem;

// A tune of `count` quarter notes from `pitch` up.
std::vector<std::uint8_t> Tune(int count, int pitch = 60) {
    // Each note starts 480 ticks after the last and lasts 400, so 80 ticks of silence part them.
    // The pitch wraps after twelve steps: 20 notes from 60 run 60 to 71, then 60 to 67, so a long
    // tune stays in its octave.
    chart::MidiFile midi;
    midi.tracks.push_back({"Tune", {}});
    for (int i = 0; i < count; ++i)
        midi.tracks[0].notes.push_back(
            {i * 480, 400, static_cast<std::uint8_t>(pitch + i % 12), 90, 0});
    return chart::WriteMidi(midi);
}

void Put(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a scan looks at it. An existing file is cut to nothing first, which lets a case
    // replace a song.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Files(const MySongs& mine) {
    std::vector<std::string> names;
    // The order of songs() is kept, so a comparison with this list checks the sorting too.
    for (const PlayerSong& s : mine.songs())
        names.push_back(s.fileName);
    return names;
}

TEST(MySongs, AScanFollowsTheFolderAndKeepsASongsContentAcrossARename) {
    const testing::TempDir temp("keyrain-songs");
    const fs::path folder = temp.path() / "songs";
    MySongs mine(folder);
    EXPECT_FALSE(mine.Scan());
    EXPECT_TRUE(fs::is_directory(folder)) << "made when missing";

    Put(folder / "b.mid", Tune(20));
    Put(folder / "a.MIDI", Tune(24, 64));
    // The bytes are those of b.mid, so only the name can keep this file out.
    Put(folder / "notes.txt", Tune(20));  // not a song's name: passed over
    ASSERT_TRUE(mine.Scan());
    EXPECT_EQ(Files(mine), (std::vector<std::string>{"a.MIDI", "b.mid"}));
    // Index 1 is b.mid here and c.kar after the rename, as the list checks before each use show.
    const std::uint64_t hash = mine.songs()[1].hash;
    EXPECT_FALSE(mine.Scan()) << "nothing changed";

    fs::rename(folder / "b.mid", folder / "c.kar");
    ASSERT_TRUE(mine.Scan());
    EXPECT_EQ(Files(mine), (std::vector<std::string>{"a.MIDI", "c.kar"}));
    EXPECT_EQ(mine.songs()[1].hash, hash);

    Put(folder / "a.MIDI", {'x'});  // changed into no song
    fs::remove(folder / "c.kar");
    ASSERT_TRUE(mine.Scan());
    EXPECT_TRUE(mine.songs().empty());
    ASSERT_EQ(mine.refusals().size(), 1u);
    EXPECT_EQ(mine.refusals()[0].message, "This is not a MIDI file");
}

TEST(MySongs, AddingCopiesASongWholeUnderAFreeNameAndNothingOfARefusal) {
    const testing::TempDir temp("keyrain-songs");
    const fs::path drops = temp.path() / "drops";
    const fs::path folder = temp.path() / "songs";
    // The subfolder lets two different tunes share the name tune.mid.
    fs::create_directories(drops / "other");
    Put(drops / "tune.mid", Tune(20));
    Put(drops / "other" / "tune.mid", Tune(30));
    Put(drops / "broken.mid", {'M', 'T', 'h', 'd'});
    Put(drops / "picture.png", Tune(20));
    MySongs mine(folder);
    mine.Scan();

    struct Case {
        fs::path file;
        bool ok, already;
        const char* saved;  // the song's file name, or the refusal
    };
    // The rows build on one another in one folder: the second needs the first's copy to be there,
    // and the third needs its name to be taken.
    const Case cases[] = {
        {drops / "tune.mid", true, false, "tune.mid"},
        {drops / "tune.mid", true, true, "tune.mid"},  // its content is there already
        {drops / "other" / "tune.mid", true, false, "tune (2).mid"},
        {drops / "broken.mid", false, false, "This is not a MIDI file"},
        {drops / "picture.png", false, false, "This is not a MIDI file"},
        {drops / "missing.mid", false, false, "This file cannot be found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const MySongs::Added added = mine.Add(PrepareSong(c.file));
        EXPECT_EQ(added.ok, c.ok);
        EXPECT_EQ(added.already, c.already);
        EXPECT_EQ(c.ok ? added.song.fileName : added.refusal.message, c.saved);
    }
    std::vector<std::string> inFolder;
    for (const auto& entry : fs::directory_iterator(folder))
        inFolder.push_back(entry.path().filename().string());
    // A directory is listed in no set order, so the names are sorted. After "tune" a space sorts
    // before a dot, which puts "tune (2).mid" first.
    std::sort(inFolder.begin(), inFolder.end());
    EXPECT_EQ(inFolder, (std::vector<std::string>{"tune (2).mid", "tune.mid"}));
    // No scan runs after the adds, so Add itself must keep the list in step with the folder.
    EXPECT_EQ(Files(mine), inFolder);
}

}  // namespace
}  // namespace keyrain
