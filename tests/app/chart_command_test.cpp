/*
 * Calls RunChartCommand in-process, with string streams in place of the console, and checks its
 * exit code and its text. Each test builds its input in a temporary folder and then walks a table
 * of cases through one Resources object. The first test passes file paths and varies only the
 * size; the second passes song numbers, so its folders, catalogues and resource roots must all be
 * in place before the loop starts.
 */
#include "app/chart_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "midi/midi_file.h"
#include "platform/device/resources.h"
#include "support/game/game_fixture.h"
#include "support/temp_dir.h"

namespace keyrain {
namespace {

// `keyrain chart FILE` takes what the game takes: a chart over the resource cap is refused by
// its size, before a byte of it is read.
TEST(ChartCommand, AFileOverTheResourceCapIsRefusedUnread) {
    const testing::TempDir temp("keyrain-chart");
    const std::filesystem::path& dir = temp.path();
    struct Case {
        const char* name;
        std::uintmax_t size;  // 0: a small valid chart
        int code;
        const char* says;
    };
    // The cap itself is still allowed: a file of exactly kMaxBytes is read and fails only because
    // its zeros are not Base64, while one byte more gets the cap message instead.
    const Case cases[] = {
        {"small", 0, 0, ""},
        {"at the cap", platform::Resources::kMaxBytes, 1, "not Base64"},
        {"over the cap", platform::Resources::kMaxBytes + 1, 1, "-byte cap"},
    };
    platform::Resources resources;
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / c.name;
        // Size 0 is a marker for the valid chart, not an empty file.
        if (c.size == 0)
            std::ofstream(file) << testing::ChartText(100, testing::SingleTiles(3));
        else
            std::filesystem::resize_file((std::ofstream(file), file), c.size);  // sparse zeros
        // args holds only a view, so the string needs a name that outlives the call.
        const std::string path = file.string();
        const std::string_view args[] = {path};
        std::ostringstream out, err;
        EXPECT_EQ(RunChartCommand(args, resources, out, err), c.code) << c.name << err.str();
        // An empty text is found at position 0, so the small chart is judged by its exit code.
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.name << ": " << err.str();
    }
}

// A song index past the shipped songs reaches the --content folder's songs, then the
// player's: each is the chart the game would play.
TEST(ChartCommand, ReachesAddedAndImportedSongsByNumber) {
    const testing::TempDir temp("keyrain-chart");
    const std::filesystem::path content = temp.path() / "content";
    const std::filesystem::path songs = temp.path() / "songs";
    std::filesystem::create_directories(content / "Data");
    std::filesystem::create_directories(content / "metadata");
    std::filesystem::create_directories(songs);
    std::ofstream(content / "Data" / "Catalogue.json")
        << R"({"Level": [{"id": 2, "name": "Added", "singer": "Us", "status": 0, "rank": 0, "price": 0}]})";
    std::ofstream(content / "Data" / "Shipped.json")
        << R"({"Level": [{"id": 1, "name": "First", "singer": "Us", "status": 0, "rank": 0, "price": 0}]})";
    // The converter's readable form: the chart's JSON itself.
    std::ofstream(content / "metadata" / "Us-Added")
        << R"({"bpm": 60, "tickPerTile": 100, "author": "", "tiles": [{"start": 0, "duration": 100, "notes": [{"id": 60, "appear": 0}]}]})";
    chart::MidiFile tune;
    // The track must exist before the loop writes to tracks[0].
    tune.tracks.push_back({"Tune", {}});
    for (int i = 0; i < 32; ++i)
        tune.tracks[0].notes.push_back(
            {i * 480, 400, static_cast<std::uint8_t>(60 + i % 12), 90, 0});
    const std::vector<std::uint8_t> bytes = chart::WriteMidi(tune);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // command runs.
    std::ofstream(songs / "tune.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::filesystem::path shipped = temp.path() / "shipped";
    std::filesystem::create_directories(shipped / "Data");
    std::filesystem::create_directories(shipped / "metadata");
    // Each root needs its own Data/Catalogue.json, so the shipped list is written under another
    // name and copied here.
    std::filesystem::copy_file(content / "Data" / "Shipped.json",
                               shipped / "Data" / "Catalogue.json");
    std::ofstream(shipped / "metadata" / "Us-First")
        << testing::ChartText(100, testing::SingleTiles(3));
    platform::Resources resources;
    // The content root goes in first, yet its song is expected at number 1, after the shipped song
    // at 0.
    resources.AddRoot(content);
    resources.AddRoot(shipped);
    const ChartSources sources{content, songs};
    struct Case {
        const char* index;
        int code;
        const char* says;  // in the output, or the error
    };
    // One song from each source gives numbers 0 to 2, so 3 is the first number out of range.
    const Case cases[] = {
        {"0", 0, "\"totalNotes\":3"},
        {"1", 0, "\"totalNotes\":1"},
        {"2", 0, "\"totalNotes\":32"},
        {"3", 1, "no song 3 in the catalogue (3 songs)"},
    };
    for (const Case& c : cases) {
        const std::string_view args[] = {c.index};
        std::ostringstream out, err;
        EXPECT_EQ(RunChartCommand(args, resources, out, err, sources), c.code)
            << c.index << err.str();
        EXPECT_NE((out.str() + err.str()).find(c.says), std::string::npos)
            << c.index << ": " << out.str() << err.str();
    }
}

}  // namespace
}  // namespace keyrain
