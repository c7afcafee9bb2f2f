/*
 * Checks how a player's progress, purchases, timing offsets and song list are kept in a settings
 * store, and what the screens are told about them. Most tests share one in-memory store that
 * outlives each DataManager, so making a second manager on it plays the part of the next launch.
 * They act through the manager, then look at its getters and at the raw keys, which fixes the key
 * names too. Refused writes are staged by giving the store an error text, and a recording store
 * shows which keys are written together. The song list belongs to the class, not to one manager.
 */
#include "data/data_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "audio/sfx_manager.h"
#include "data/catalogue.h"
#include "data/my_songs.h"
#include "menu/popup_ads_gold.h"
#include "menu/show_popup.h"
#include "midi/midi_file.h"
#include "platform/core/tween.h"
#include "platform/device/log.h"
#include "platform/store/settings_store.h"
#include "scene/data_shell_hooks.h"
#include "shell/message_box.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace keyrain {
namespace {

// Keeps every write in memory and counts the transactions that carried them.
struct CountingStore final : platform::SettingsStore {
    platform::MemorySettingsStore kept;
    std::vector<std::vector<std::string>> transactions;  // the keys of each
    std::int32_t GetInt(std::string_view key) const override { return kept.GetInt(key); }
    bool HasKey(std::string_view key) const override { return kept.HasKey(key); }
    platform::Status SetInt(std::string_view key, std::int32_t value) override {
        transactions.push_back({std::string(key)});
        return kept.SetInt(key, value);
    }
    platform::Status SetInts(std::span<const platform::SettingsWrite> writes) override {
        // One entry for the whole batch, with the keys in the order written, whereas a change
        // split over several SetInt calls would show up as several entries. The reference stays
        // good only while nothing else is appended to transactions.
        auto& keys = transactions.emplace_back();
        for (const auto& w : writes)
            keys.push_back(w.key);
        return kept.SetInts(writes);
    }
    platform::Status DeleteAll() override { return kept.DeleteAll(); }
};

// googletest makes a new fixture for each test, so each begins with an empty store; a test that
// loops over several stored states has to clear it itself.
struct DataTest : ::testing::Test {
    platform::MemorySettingsStore store;
    testing::TestWorld tw;
    platform::Tweens& tweens = tw.world.system<platform::Tweens>();  // the popups pop in
    DataManager* data = nullptr;

    // Starts the game anew on the same store. The former manager is removed and a frame run before
    // the new one comes, so a reference from an earlier call must not be used afterwards. No frame
    // runs at the end: the tests rely on the version check being done when AddComponent returns.
    DataManager& Create(std::int32_t version = 102, std::int32_t versionRate = 2) {
        if (data) tw.world.Destroy(data->gameObject());
        tw.Frame();
        data =
            &tw.world.CreateObject("Data").AddComponent<DataManager>(store, version, versionRate);
        return *data;
    }
};

// An absent KEY_OPENGAME reads as 0, older than 102, so the manager wipes the store and then sets
// up what a new player owns. In GetLevel 1 stands for an open song and 0 for a locked one.
TEST_F(DataTest, FirstLaunchWipesAndSetsUpTheFreeSongsAndTheDefaultTheme) {
    ASSERT_TRUE(store.SetInt("KEY_MONEY_GOLD", 500));  // left by an old version
    DataManager& d = Create();
    EXPECT_EQ(store.GetInt("KEY_OPENGAME"), 102);
    EXPECT_EQ(store.GetInt("KEY_RATE"), 2);
    for (int song : {0, 1, 2})
        EXPECT_EQ(d.GetLevel(song), 1) << song;
    EXPECT_EQ(d.GetLevel(3), 0);
    EXPECT_TRUE(d.GetItem(0));
    EXPECT_EQ(d.GetItem_Selected(), 0);
    EXPECT_EQ(d.GetGold(), 0) << "the old data is gone";
    EXPECT_EQ(d.GetStar(), 0);
}

// The first Create sets the store up, so the second finds version 102 and keeps the coins. The
// rate version is put back to 1 in between, so the second one finds an old value there alone and
// clears the two counters.
TEST_F(DataTest, SameVersionKeepsProgressAndANewRateVersionResetsOnlyTheRateCounters) {
    Create();
    data->SetGold(70);
    data->Set_Rate_Count(3);
    data->Set_Rate_Show(6);
    ASSERT_TRUE(store.SetInt("KEY_RATE", 1));
    DataManager& d = Create();
    EXPECT_EQ(d.GetGold(), 70);
    EXPECT_EQ(d.Get_Rate_Count(), 0);
    EXPECT_EQ(d.Get_Rate_Show(), 0);
    EXPECT_EQ(store.GetInt("KEY_RATE"), 2);
}

// The run's shift is the tap test's offset less the sound's lag behind the picture, and
// nothing without a tap test; values from a damaged store are clamped, never overflowed.
TEST_F(DataTest, TheTapShiftComesFromBothTimingOffsets) {
    DataManager& d = Create();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t tap, av;
        double shift;
    };
    // Offsets are in thousandths of a second: 60 less 40 gives 0.02. A tap offset of 0 stands for
    // no test, so 0 with 40 gives 0 and not -0.04. 200 less -200 would be 0.4 and stops at 0.25;
    // kMax less -kMax does not even fit 32 bits.
    for (const Case c :
         {Case{0, 40, 0}, Case{60, 0, 0.06}, Case{60, 40, 0.02}, Case{-30, 20, -0.05},
          Case{200, -200, 0.25}, Case{kMax, -kMax, 0.25}, Case{-kMax, kMax, -0.25}}) {
        SCOPED_TRACE(std::to_string(c.tap) + " " + std::to_string(c.av));
        ASSERT_TRUE(store.SetInt(d.KEY_TAP_OFFSET, c.tap));
        ASSERT_TRUE(store.SetInt(d.KEY_AV_OFFSET, c.av));
        EXPECT_NEAR(d.TapShift(), c.shift, 1e-9);
    }
}

// A flag is compared with 1, not with non-zero, so a 2 written straight into the store reads as
// false.
TEST_F(DataTest, FlagsCountOnlyWhenExactlyOne) {
    DataManager& d = Create();
    ASSERT_TRUE(store.SetInt("KEY_LEVEL_FAV4", 2));
    ASSERT_TRUE(store.SetInt("KEY_ITEM3", 2));
    EXPECT_FALSE(d.GetLevel_Fav(4));
    EXPECT_FALSE(d.GetItem(3));
    d.SetLevel_Fav(4, 1);
    EXPECT_TRUE(d.GetLevel_Fav(4));
    EXPECT_EQ(store.GetInt("KEY_LEVEL_FAV4"), 1) << "the key is the text followed by the index";
}

TEST_F(DataTest, StarTotalRisesOnlyByTheImprovementAndCoinsAlwaysArrive) {
    DataManager& d = Create();
    // Each run is stored by these two calls in this order, and the totals are looked at after
    // both. The runs earn 1, 3 and 2 stars: the total goes from 0 to 1, then up by 2 to 3, then
    // stays. Best score and best stars are kept apart, so 700 with 3 stars raises only the stars.
    d.SetLevel_CheckHightScore(5, 1, 900);
    d.SetDataEndGame(5, 1, 19);
    EXPECT_EQ(d.GetStar(), 1);
    d.SetLevel_CheckHightScore(5, 3, 700);  // more stars, lower score
    d.SetDataEndGame(5, 3, 37);
    EXPECT_EQ(d.GetLevel_BestStar(5), 3);
    EXPECT_EQ(d.GetStar(), 3) << "1 to 3 stars adds 2, once";
    EXPECT_EQ(d.GetLevel_HightScore(5), 900);
    d.SetLevel_CheckHightScore(5, 2, 1000);
    d.SetDataEndGame(5, 2, 30);
    EXPECT_EQ(d.GetLevel_BestStar(5), 3);
    EXPECT_EQ(d.GetStar(), 3);
    EXPECT_EQ(d.GetLevel_HightScore(5), 1000);
    EXPECT_EQ(d.GetGold(), 19 + 37 + 30);
    EXPECT_EQ(d.GetLevel_Selected(), 5);
}

TEST_F(DataTest, CoinCheckSpendsExactlyOrRefusesWithTheFreeCoinsPopup) {
    DataManager& d = Create();
    tw.world.CreateObject("Sfx").AddComponent<SfxManager>();  // the refusal plays a sound
    auto& popupObj = tw.world.CreateObject("Popup");
    scene::BindDataHooks(d, {.freeCoins = &popupObj.AddComponent<PopupAdsGold>()});
    // Hidden only after the hook holds it, so finding it active later means that the refusal
    // opened it.
    popupObj.SetActive(false);
    d.SetGold(50);
    EXPECT_TRUE(d.isCheckGold(50));
    EXPECT_EQ(d.GetGold(), 0) << "stored at once; only the label lags";
    EXPECT_FALSE(popupObj.activeSelf());
    d.SetGold(49);
    EXPECT_FALSE(d.isCheckGold_Item(50));
    EXPECT_EQ(d.GetGold(), 49);
    EXPECT_TRUE(popupObj.activeSelf());
}

// The screens hear of a coin change only once it is stored, and a refusal or a failed write
// through its own callback; a failed write counts no coins.
TEST_F(DataTest, TheStoreTellsTheScreensOnlyWhatItStored) {
    DataManager& d = Create();
    tw.world.CreateObject("Sfx").AddComponent<SfxManager>();  // the refusal plays a sound
    std::vector<std::string> told;
    d.onMoneyShown = [&told](std::int32_t gold, std::int32_t star) {
        told.push_back("shown " + std::to_string(gold) + " " + std::to_string(star));
    };
    d.onGoldCounted = [&told](std::int32_t from, std::int32_t to) {
        told.push_back("counted " + std::to_string(from) + " " + std::to_string(to));
    };
    d.onGoldShort = [&told] { told.emplace_back("short"); };
    d.onSaveFailedMessage = [&told](const std::string& message) { told.push_back(message); };
    d.SetGold(150);
    d.SetStar(4);
    EXPECT_TRUE(told.empty()) << "a plain set shows nothing";
    // The balance runs from 150 by 25 to 175, then less 100 to 75, which is too little for the
    // second song at 100.
    d.LoadDataMoney();
    d.DoCountGold(25);
    EXPECT_TRUE(d.BuyLevel(7, 100));
    EXPECT_FALSE(d.BuyLevel(8, 100));
    store.failWrites = "disk I/O error";
    // 75 coins cover the price of 10, so the failed write alone can stop this purchase; it is
    // reported as such and neither counts coins nor says they are short.
    EXPECT_FALSE(d.BuyLevel(9, 10));
    EXPECT_EQ(told,
              (std::vector<std::string>{"shown 150 4", "counted 150 175", "counted 175 75", "short",
                                        "Your progress could not be saved:\ndisk I/O error"}));
}

// Every change that spans keys is one transaction, so no crash or full disk can store half of
// it (a star total short of its best stars, coins taken for a song still locked).
TEST(DataTransactions, ARunsResultsAndEachPurchaseAreOneTransaction) {
    using Keys = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(DataManager&)> change;
        Keys keys;
    };
    // The keys stand in the order the manager writes them, and that order is compared too. The run
    // is the first on song 5, so its score and stars are both new bests and are written along with
    // the totals.
    const Case cases[] = {
        {"the end of a run",
         [](DataManager& d) { d.SaveRun(5, 3, 900, 39); },
         {"KEY_LEVEL_HIGHTSCORE5", "KEY_LEVEL_STAR5", "KEY_MONEY_STAR", "KEY_MONEY_GOLD",
          "KEY_LEVEL_SELECTED"}},
        {"a song bought",
         [](DataManager& d) { EXPECT_TRUE(d.BuyLevel(7, 100)); },
         {"KEY_LEVEL7", "KEY_MONEY_GOLD"}},
        {"a theme bought",
         [](DataManager& d) { EXPECT_TRUE(d.BuyItem(2, 100)); },
         {"KEY_ITEM2", "KEY_ITEM_SELECTED", "KEY_MONEY_GOLD"}},
    };
    for (const Case& c : cases) {
        CountingStore store;
        testing::TestWorld tw;
        auto& d = tw.world.CreateObject("Data").AddComponent<DataManager>(store, 102, 2);
        d.SetGold(150);
        // Setting up the manager and adding the 150 coins made entries of their own, which would
        // otherwise be counted with the change.
        store.transactions.clear();
        c.change(d);
        ASSERT_EQ(store.transactions.size(), 1u) << c.what;
        EXPECT_EQ(store.transactions[0], c.keys) << c.what;
    }
}

// A write the store refuses (a full disk) is told to the player and to the run, and changes
// nothing: coins not taken are no purchase, and a song is never unlocked without its coins.
TEST_F(DataTest, AFailedWriteIsToldAndNothingOfItIsKept) {
    struct Case {
        const char* what;
        std::function<bool(DataManager&)> change;  // whether it claims success
    };
    const Case cases[] = {
        {"the end of a run", [](DataManager& d) { return d.SaveRun(5, 3, 900, 39).ok(); }},
        {"a song bought", [](DataManager& d) { return d.BuyLevel(7, 100); }},
        {"a theme bought", [](DataManager& d) { return d.BuyItem(2, 100); }},
        {"the coin check", [](DataManager& d) { return d.isCheckGold(100); }},
        {"coins won", [](DataManager& d) {
             // SetGold adds to the balance rather than replacing it, so a success would show as
             // 150 plus 40.
             d.SetGold(40);
             return d.GetGold() == 190;
         }}};
    DataManager& d = Create();
    auto& boxObj = tw.world.CreateObject("Message");
    MessageBox& box = boxObj.AddComponent<MessageBox>();
    scene::BindDataHooks(d, {});
    d.SetGold(150);
    std::vector<std::string> told;
    // Set after the hooks are bound, so binding cannot replace it. It receives the store's bare
    // reason, while the message for the player has a sentence in front.
    d.onSaveFailed = [&told](const std::string& why) { told.push_back(why); };
    store.failWrites = "database or disk is full";
    for (const Case& c : cases) {
        // The box and the list carry over between cases, so both are cleared and each change has
        // to raise them itself.
        boxObj.SetActive(false);
        told.clear();
        EXPECT_FALSE(c.change(d)) << c.what;
        EXPECT_TRUE(box.isShown()) << c.what << ": the player is told";
        EXPECT_EQ(told, std::vector<std::string>{"database or disk is full"}) << c.what;
        EXPECT_EQ(d.saveError, "database or disk is full") << c.what;
        EXPECT_EQ(d.GetGold(), 150) << c.what;
        EXPECT_EQ(d.GetLevel(7), 0) << c.what;
        EXPECT_FALSE(d.GetItem(2)) << c.what;
        EXPECT_EQ(d.GetLevel_BestStar(5), 0) << c.what;
    }
    store.failWrites.clear();
    EXPECT_TRUE(d.BuyLevel(7, 100)) << "the disk has room again";
    EXPECT_EQ(d.GetGold(), 50);
    EXPECT_EQ(d.GetLevel(7), 1);
}

// Coins and stars stop at the top of their range: a huge win never wraps the balance negative.
TEST_F(DataTest, BalancesSaturateInsteadOfWrapping) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    DataManager& d = Create();
    ASSERT_TRUE(store.SetInt("KEY_MONEY_GOLD", kMax - 5));
    ASSERT_TRUE(store.SetInt("KEY_MONEY_STAR", kMax - 1));
    // The coins would come to 2 * kMax - 5 and the stars to kMax + 2; both stop at kMax.
    ASSERT_TRUE(d.SaveRun(4, 3, kMax, kMax));
    EXPECT_EQ(d.GetGold(), kMax);
    EXPECT_EQ(d.GetStar(), kMax);
    d.SetGold(kMax);
    EXPECT_EQ(d.GetGold(), kMax);
    ASSERT_TRUE(store.SetInt("KEY_MONEY_GOLD", std::numeric_limits<std::int32_t>::min() + 1));
    d.SetGold(-5);
    EXPECT_EQ(d.GetGold(), std::numeric_limits<std::int32_t>::min());
}

// Data of an older version is set up afresh; data of a newer game is refused and never
// touched, so going back to an older build loses nothing.
TEST_F(DataTest, OnlyOlderDataIsWipedNewerDataIsLeftUntouched) {
    struct Case {
        std::int32_t stored;
        bool wiped;
    };
    for (const Case c : {Case{0, true}, Case{101, true}, Case{102, false}, Case{103, false}}) {
        // The store still holds the case before, so each one starts from an empty store with its
        // own version, coins and rate version.
        ASSERT_TRUE(store.DeleteAll());
        ASSERT_TRUE(store.SetInt("KEY_OPENGAME", c.stored));
        ASSERT_TRUE(store.SetInt("KEY_MONEY_GOLD", 500));
        ASSERT_TRUE(store.SetInt("KEY_RATE", 7));
        DataManager& d = Create();
        EXPECT_EQ(d.GetGold(), c.wiped ? 0 : 500) << c.stored;
        EXPECT_EQ(store.GetInt("KEY_OPENGAME"), c.wiped ? 102 : c.stored) << c.stored;
        const bool newer = c.stored > 102;
        EXPECT_EQ(store.GetInt("KEY_RATE"), newer ? 7 : 2) << c.stored;
        EXPECT_EQ(d.dataError.find("written by a newer Keyrain") != std::string::npos, newer)
            << c.stored << ": " << d.dataError;
        if (!newer) continue;
        d.SetGold(10);
        // The price is 0, so a lack of coins cannot be the reason for the refusal.
        EXPECT_FALSE(d.BuyLevel(7, 0));
        EXPECT_EQ(store.GetInt("KEY_MONEY_GOLD"), 500) << "nothing is written over newer data";
        EXPECT_EQ(store.GetInt("KEY_LEVEL7"), 0);
    }
}

// A store holding a key the game never writes (a store cut short by a byte reads "KEY_LEVEL0" as
// "KEY_LEVEL" and a NUL) is refused whole and never written; every key the game writes is read.
TEST_F(DataTest, AStoreWithAKeyTheGameNeverWritesIsRefusedAndLeftUntouched) {
    struct Case {
        std::string key;
        const char* shown;  // how the message names it; null: the key is the game's
    };
    // An index is plain decimal without sign or leading zero, up to 2147483647, so KEY_LEVEL01,
    // KEY_LEVEL-1 and KEY_ITEM2147483648 are all refused. After a # comes a hash, for which four
    // digits are too few and the sixteen below are taken. The first case gives its length, 10, to
    // keep the NUL after the nine visible characters.
    const Case cases[] = {
        {std::string("KEY_LEVEL\0", 10), "\"KEY_LEVEL\\x00\""},
        {"KEY_LEVEL", "\"KEY_LEVEL\""},
        {"KEY_LEVEL01", "\"KEY_LEVEL01\""},
        {"KEY_LEVEL-1", "\"KEY_LEVEL-1\""},
        {"KEY_ITEM2147483648", "\"KEY_ITEM2147483648\""},
        {"KEY_GOLD", "\"KEY_GOLD\""},
        {"", "\"\""},
        {"KEY_LEVEL#0123", "\"KEY_LEVEL#0123\""},
        {"KEY_LANE_KEY", "\"KEY_LANE_KEY\""},
        {"KEY_LEVEL0", nullptr},
        {"KEY_LEVEL_STAR#0123456789abcdef", nullptr},
        {"KEY_LANE_KEY3", nullptr},
        {"KEY_MUSIC_VOLUME", nullptr},
        {"KEY_LEVEL_HIGHTSCORE2147483647", nullptr},
        {"KEY_ITEM_SELECTED", nullptr},
        {"KEY_AV_OFFSET", nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store.DeleteAll());
        // The current version, so that no wipe for old data removes the odd key before it can be
        // judged.
        ASSERT_TRUE(store.SetInt("KEY_OPENGAME", 102));
        ASSERT_TRUE(store.SetInt("KEY_MONEY_GOLD", 500));
        ASSERT_TRUE(store.SetInt(c.key, 1));
        // Copied before the manager exists, so the comparison also covers what setting up might
        // have written, not just the refused purchase.
        const platform::SettingsMap before = store.values();
        DataManager& d = Create();
        if (!c.shown) {
            EXPECT_TRUE(d.dataError.empty()) << c.key << ": " << d.dataError;
            continue;
        }
        EXPECT_NE(d.dataError.find(c.shown), std::string::npos) << d.dataError;
        EXPECT_FALSE(d.BuyLevel(7, 0));
        EXPECT_EQ(store.values(), before) << c.shown << ": nothing is written";
    }
}

TEST_F(DataTest, RatePromptOpensOnSquareReturns) {
    DataManager& d = Create();
    auto& popupObj = tw.world.CreateObject("Rate");
    scene::BindDataHooks(d, {.rate = &popupObj.AddComponent<ShowPopup>()});
    std::vector<int> opened;
    // The popup is closed again before each call, so finding it open means that this very call
    // opened it. The waits between openings grow: 3 calls, then 5, then 7.
    for (int n = 1; n <= 16; ++n) {
        popupObj.SetActive(false);
        d.CheckShowRate();
        if (popupObj.activeSelf()) opened.push_back(n);
    }
    EXPECT_EQ(opened, (std::vector<int>{1, 4, 9, 16}));
}

TEST_F(DataTest, TestDataWipesTheVersionSoTheNextLaunchStartsFresh) {
    DataManager& d = Create();
    d.TESTDATA();
    EXPECT_EQ(d.GetGold(), 9999);
    EXPECT_EQ(d.GetLevel_BestStar(19), 3);
    // With the version back at 0 the store counts as older than 102, so the next manager wipes it
    // and the 9999 coins go too.
    EXPECT_EQ(store.GetInt("KEY_OPENGAME"), 0);
    DataManager& again = Create();
    EXPECT_EQ(again.GetGold(), 0);
}

// A catalogue that could not be loaded is reported as what happened (missing), once, not as
// the JSON fault of an empty text.
TEST_F(DataTest, AMissingCatalogueIsReportedOnceAsMissing) {
    struct Sink final : platform::LogSink {
        std::vector<std::string> lines;
        void Write(platform::LogLevel, std::string_view line) override { lines.emplace_back(line); }
    };
    auto sink = std::make_shared<Sink>();
    // SetSink hands back the sink in use, which is put back below so that later tests log as
    // before. It is swapped before Create, so a line logged while the manager starts up would
    // count against the single one expected.
    auto old = platform::Log::SetSink(sink);
    DataManager& d = Create();
    d.catalogueError = "resource \"Data/Catalogue\" not found";
    d.LoadData();
    tw.Frame();
    platform::Log::SetSink(old);
    EXPECT_TRUE(d.isLoadDone);
    EXPECT_TRUE(DataManager::listLevels.empty());
    EXPECT_EQ(d.catalogueError, "resource \"Data/Catalogue\" not found");
    EXPECT_EQ(sink->lines,
              std::vector<std::string>{"Song catalogue: resource \"Data/Catalogue\" not found"});
}

// The player's songs come after the catalogue's, free, their progress under their content's
// hash; a refresh lists a file added since, tells the lists, and the refusals once.
TEST_F(DataTest, PlayerSongsComeLastFreeAndKeepTheirProgressByContent) {
    const testing::TempDir temp("keyrain-data-songs");
    const std::filesystem::path folder = temp.path() / "songs";
    std::filesystem::create_directories(folder);
    chart::MidiFile midi;
    midi.tracks.push_back({"Tune", {}});
    for (int i = 0; i < 24; ++i)
        midi.tracks[0].notes.push_back(
            {i * 480, 400, static_cast<std::uint8_t>(60 + i % 7), 90, 0});
    const std::vector<std::uint8_t> bytes = chart::WriteMidi(midi);
    // Binary mode keeps the bytes as given, since a changed byte would change the hash that the
    // expected key is built from. The stream is a temporary, closed at the end of the statement,
    // so the file is complete before the folder is read.
    const auto put = [&](const std::string& name, const std::vector<std::uint8_t>& b) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    put("b.mid", bytes);
    MySongs mine(folder);
    DataManager& d = Create();
    d.DataLevel =
        R"({"Level": [{"id": 1, "name": "A", "singer": "S", "status": 0, "rank": 0, "price": 0}]})";
    d.mySongs = &mine;
    int changes = 0;
    std::vector<std::string> told;
    d.onCatalogueChanged = [&] { ++changes; };
    d.onSongsRefused = [&](const std::string& m) { told.push_back(m); };
    d.LoadData();
    tw.Frame();
    ASSERT_EQ(DataManager::listLevels.size(), 2u);
    // This is a place in listLevels, counted from 0: the catalogue's one song has place 0 although
    // its id is 1, and the player's song follows.
    EXPECT_EQ(d.lstID_Mine, std::vector<std::int32_t>{1});
    EXPECT_EQ(d.GetLevel(1), 1) << "free";
    const std::string key = "KEY_LEVEL_STAR#" + chart::HashText(chart::ContentHash(bytes));
    // The key depends on the loaded song list, so LoadData has to come first. Song 1 is from the
    // folder and gets # and its hash; song 0 is from the catalogue and gets its index.
    EXPECT_EQ(DataManager::LevelKey("KEY_LEVEL_STAR", 1), key);
    EXPECT_EQ(DataManager::LevelKey("KEY_LEVEL_STAR", 0), "KEY_LEVEL_STAR0");
    d.SaveRun(1, 3, 500, 10);
    EXPECT_EQ(store.GetInt(key), 3);

    EXPECT_FALSE(d.RefreshMySongs()) << "nothing new";
    // Two changes before one refresh: a.mid is no MIDI file and must be refused without taking a
    // place, and the good file gets another name with the same content. The list is therefore
    // still two long, and the stars are found under the new name.
    put("a.mid", {'n', 'o'});
    std::filesystem::rename(folder / "b.mid", folder / "c.mid");
    ASSERT_TRUE(d.RefreshMySongs());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(told, std::vector<std::string>{"a.mid: This is not a MIDI file."});
    ASSERT_EQ(DataManager::listLevels.size(), 2u);
    EXPECT_EQ(DataManager::listLevels[1].fileName, "c.mid");
    EXPECT_EQ(d.GetLevel_BestStar(1), 3) << "the stars followed the content";
    d.TellRefusals();
    EXPECT_EQ(told.size(), 1u) << "told once";
}

// The first song has its members in reverse order, so a reader going by position instead of by
// name would mix them up.
TEST(Catalogue, ReadsMembersByNameAndNamesWhatIsBroken) {
    auto ok = ParseCatalogue(
        R"({"Level": [{"price": 5, "rank": 1, "status": 2, "singer": "Trad", "name": "A", "id": 1}]})");
    ASSERT_TRUE(ok) << ok.error();
    ASSERT_EQ(ok.value().size(), 1u);
    EXPECT_EQ(ok.value()[0].singer, "Trad");
    EXPECT_EQ(ok.value()[0].status, 2);
    EXPECT_TRUE(ParseCatalogue(R"({"Level": []})"));
    struct Bad {
        const char* json;
        const char* why;
    };
    for (
        Bad b :
        {Bad{"nope", "not JSON"}, Bad{"{}", "\"Level\" is missing"},
         Bad{R"({"Level": [{"id": 1, "name": "A", "singer": "B", "status": 0, "rank": 0}]})",
             "Level[0]: member \"price\" is missing"},
         Bad{R"({"Level": [{"id": "1", "name": "A", "singer": "B", "status": 0, "rank": 0, "price": 0}]})",
             "Level[0]: member \"id\": expected an integer"}}) {
        auto r = ParseCatalogue(b.json);
        ASSERT_FALSE(r) << b.json;
        EXPECT_NE(r.error().find(b.why), std::string::npos) << r.error();
    }
}

}  // namespace
}  // namespace keyrain
