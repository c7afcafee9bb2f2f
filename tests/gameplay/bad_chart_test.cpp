/*
 * Feeds the loader one broken chart after another and checks that each load ends in a refusal. A
 * new game is built for each case, its settings are noted, and the song is loaded through the same
 * call that starts a play. The failure callback catches the message, which must hold the expected
 * words and the song's name. The spawner's flags and the store are then compared with what an
 * untouched game would show.
 */
#include <gtest/gtest.h>

#include "platform/store/settings_store.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

// A broken chart never leaves the loading screen waiting: the run reports a
// clear message, never starts, and the player's data is untouched.
TEST(BadChart, EveryBrokenChartIsReportedAndChangesNothing) {
    // `what` only labels a failure; `message` is a part of the expected text, not the whole of it.
    struct Case {
        const char* what;
        std::string chart;  // file content; "<none>": no file at all
        const char* message;
    };
    // Sound Base64 and JSON with an empty list, so the refusal has to come from the check for
    // tiles.
    const std::string validJsonNoTiles =
        platform::EncodeBase64(R"({"bpm":1,"tickPerTile":100,"author":"a","tiles":[]})");
    // The rows follow the layers of reading: file, Base64, UTF-8, JSON, then the values. The byte
    // 0xff occurs in no UTF-8 text, so that row passes the Base64 step and fails at the next.
    const Case cases[] = {
        {"missing", "<none>", "not found"},
        {"not Base64", "this is not base64!", "not Base64"},
        {"not UTF-8", platform::EncodeBase64("{\"bpm\": \xff}"), "not UTF-8"},
        {"not JSON", platform::EncodeBase64("{\"bpm\": 1,"), "not JSON"},
        {"zero tickPerTile", testing::ChartText(0, testing::SingleTiles(3)), "tickPerTile"},
        {"negative tickPerTile", testing::ChartText(-5, testing::SingleTiles(3)), "tickPerTile"},
        {"no tiles", validJsonNoTiles, "no tile"},
        {"only empty entries", testing::ChartText(100, {{0, 100, {}}, {100, 100, {}}}), "no tile"},
        // Layouts that would scroll an empty field for ever.
        {"starts all equal", testing::ChartText(100, {{0, 100, {{60, 0}}}, {0, 100, {{62, 0}}}}),
         "tiles[1]: member \"start\": 0 is not after the start of tiles[0]"},
        {"starts reversed", testing::ChartText(100, {{300, 100, {{60, 0}}}, {200, 100, {{62, 0}}}}),
         "is not after the start of"},
        {"negative starts", testing::ChartText(100, {{-300, 100, {{60, 0}}}}), "out of range"},
        {"a start at the top of the range", testing::ChartText(100, {{2147483647, 100, {{60, 0}}}}),
         "out of range"},
    };
    for (const Case& c : cases) {
        testing::GameFixture g({c.chart == "<none>" ? std::string() : c.chart});
        if (c.chart == "<none>") std::filesystem::remove(g.chartFile(0));
        // The cast relies on the fixture's store being the in-memory one, whose size() shows
        // whether a key was added.
        auto& store = static_cast<platform::MemorySettingsStore&>(*g.services.store);
        const std::size_t keys = store.size();
        const std::int32_t gold = store.GetInt("KEY_MONEY_GOLD");
        std::string message;
        g.scene.run->onLoadFailed = [&message](const std::string& m) { message = m; };
        g.scene.loader->LoadToPlay(0);
        g.tw.Run(1);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("Song 0"), std::string::npos)
            << c.what << ": the message names the song";
        EXPECT_FALSE(SpawnNode::Get().isRunNotes) << c.what;
        EXPECT_FALSE(SpawnNode::isLoadDone) << c.what;
        EXPECT_EQ(store.size(), keys) << c.what;
        EXPECT_EQ(store.GetInt("KEY_MONEY_GOLD"), gold) << c.what;
    }
}

}  // namespace
}  // namespace keyrain
