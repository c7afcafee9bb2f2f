// The player's stored progress: every key the game stores, with its rules, the
// coin check, the star total and the rate prompt's schedule. There is no copy
// in memory: every query reads the store and every change writes it at once.
// A change of several keys (a run's results, a purchase) is one transaction, so
// a crash or a full disk never leaves half of it. A write that fails is told
// to the player (onSaveFailedMessage) and to onSaveFailed.
// Also reads the song catalogue at start-up.
// Rules only: what the screens show of it (the coin and star counters, the
// popups, the song list, the message box) they learn through the callbacks
// below, which scene/ binds; an unbound callback does nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/info_data_level.h"
#include "data/my_songs.h"
#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/core/result.h"
#include "platform/store/settings_store.h"

namespace keyrain {

class DataManager : public platform::Behaviour, public platform::Singleton<DataManager> {
public:
    // The store must outlive the manager; the creation check runs in Awake.
    explicit DataManager(platform::SettingsStore& store, std::int32_t version,
                         std::int32_t versionRate);
    // The manager itself (its own Get reads a stored key).
    using platform::Singleton<DataManager>::Get;

    std::string DataLevel;  // the catalogue JSON text
    // The catalogue of a --content folder, whose songs come after the shipped ones; empty:
    // none.
    std::string AddedLevels;
    // The player's songs folder; its songs come last in the catalogue. Null: none.
    MySongs* mySongs = nullptr;

    // What the store tells the screens, bound by src/scene/data_shell_hooks.cpp. The screens
    // themselves (the rate prompt, the free-coins popup, the song list, the coin and star
    // counters: MoneyCounters in src/menu/) stay above the store.
    // The stored coin balance and star total, to be shown at once (LoadDataMoney).
    platform::InplaceFunction<void(std::int32_t gold, std::int32_t star)> onMoneyShown;
    // A change of the coin balance from `from` to `to` has been stored: the coin counter
    // counts to it over 0.3 s, linear (DoCountGold and every spend).
    platform::InplaceFunction<void(std::int32_t from, std::int32_t to)> onGoldCounted;
    // A purchase was refused for too few coins (after the sound): the free-coins popup opens.
    platform::InplaceFunction<void()> onGoldShort;
    // The rate prompt is due (CheckShowRate).
    platform::InplaceFunction<void()> onRateDue;
    // Back at the menu from a run: the song rows show the progress stored (LoadDataBackMenu).
    platform::InplaceFunction<void()> onSongsChanged;
    // The catalogue has been read (or could not be): the menu's song list fills.
    platform::InplaceFunction<void()> onCatalogueLoaded;
    // The player's songs changed after start-up (RefreshMySongs): every list of songs must be
    // filled again, since the catalogue's records have moved.
    platform::InplaceFunction<void()> onCatalogueChanged;
    // What could not be a song (an added song whose id clashes or leaves a gap, a player's
    // file that is no song), told once per launch as one message.
    platform::InplaceFunction<void(const std::string& message)> onSongsRefused;

    const std::string KEY_OPENGAME = "KEY_OPENGAME";
    const std::string KEY_LEVEL = "KEY_LEVEL";
    const std::string KEY_LEVEL_HIGHTSCORE = "KEY_LEVEL_HIGHTSCORE";
    const std::string KEY_LEVEL_STAR = "KEY_LEVEL_STAR";
    const std::string KEY_LEVEL_SELECTED = "KEY_LEVEL_SELECTED";
    const std::string KEY_LEVEL_FAV = "KEY_LEVEL_FAV";
    const std::string KEY_LEVEL_REWARD = "KEY_LEVEL_REWARD";
    const std::string KEY_ITEM = "KEY_ITEM";
    const std::string KEY_ITEM_SELECTED = "KEY_ITEM_SELECTED";
    const std::string KEY_MONEY_GOLD = "KEY_MONEY_GOLD";
    const std::string KEY_MONEY_STAR = "KEY_MONEY_STAR";
    const std::string KEY_RATE = "KEY_RATE";
    const std::string KEY_RATE_SHOW = "KEY_RATE_SHOW";
    const std::string KEY_RATE_COUNT = "KEY_RATE_COUNT";
    // 1 once the player has started a first run (the how-to-play line is shown until then).
    const std::string KEY_HOWTO_SEEN = "KEY_HOWTO_SEEN";
    // The timing page's two offsets, in ms: how long after the clicks heard the player's taps
    // come (0: not measured), and how long after the picture the sound comes.
    const std::string KEY_TAP_OFFSET = "KEY_TAP_OFFSET";
    const std::string KEY_AV_OFFSET = "KEY_AV_OFFSET";
    // Per song: the most laps an endless run of it finished.
    const std::string KEY_LEVEL_LAPS = "KEY_LEVEL_LAPS";
    static constexpr std::int32_t kMaxOffsetMs = 250;  // either offset, and the shift, at most

    const std::int32_t Version;
    const std::int32_t VersionRate;

    // The catalogue, read once at start-up; position = song index.
    static inline std::vector<InfoDataLevel> listLevels;
    // The song at a catalogue position, or null when there is none.
    static const InfoDataLevel* FindLevel(std::int32_t idLevel) {
        return idLevel >= 0 && idLevel < static_cast<std::int32_t>(listLevels.size())
                   ? &listLevels[static_cast<std::size_t>(idLevel)]
                   : nullptr;
    }
    std::vector<std::int32_t> lstID_New;
    std::vector<std::int32_t> lstID_Hot;
    // Song indices of the player's songs, in catalogue order (the My songs tab).
    std::vector<std::int32_t> lstID_Mine;
    // The songs the catalogue refused (AddedLevels), and the player's files that are no songs.
    std::vector<std::string> refusedSongs;
    // Reads the songs folder again and, when it changed, puts its songs in place of the ones
    // listed before and tells onCatalogueChanged. Only between runs: a run holds its song.
    bool RefreshMySongs();
    // Lists one more player song (a dropped file, already in MySongs); its song index.
    std::int32_t ListMySongs();
    // Tells onSongsRefused, as one message, what was refused and not yet told this launch
    // (the menu calls it when the player first sees it; a refresh calls it itself).
    void TellRefusals();
    bool isLoadDone = false;

    // Per song and per item.
    void SetLevel(std::int32_t idLevel);
    std::int32_t GetLevel(std::int32_t idLevel) const;
    void SetLevel_BestStar(std::int32_t idLevel, std::int32_t iStar);
    std::int32_t GetLevel_BestStar(std::int32_t idLevel) const;
    std::int32_t GetLevel_HightScore(std::int32_t idLevel) const;
    std::int32_t GetLevel_BestLaps(std::int32_t idLevel) const;
    void SetLevel_Fav(std::int32_t id, std::int32_t iFav);
    bool GetLevel_Fav(std::int32_t id) const;
    void SetLevel_Reward(std::int32_t idLevel);
    std::int32_t GetLevel_Reward(std::int32_t idLevel) const;
    void SetItem(std::int32_t idItem);
    bool GetItem(std::int32_t idItem) const;

    // Global.
    void SetLevel_Selected(std::int32_t id);
    std::int32_t GetLevel_Selected() const;
    void SetItem_Selected(std::int32_t idItem);
    std::int32_t GetItem_Selected() const;
    void Set_Rate_Count(std::int32_t value);
    std::int32_t Get_Rate_Count() const;
    void Set_Rate_Show(std::int32_t value);
    std::int32_t Get_Rate_Show() const;
    void Set_HowTo_Seen();
    bool Get_HowTo_Seen() const;
    // Seconds a tap in a run is taken to have come earlier than its event. The tap test
    // measures against sound and a run is judged by sight, so the sound's lag behind the
    // picture comes off; without a tap test there is nothing to shift (0).
    double TapShift() const;
    std::int32_t GetGold() const;
    std::int32_t GetStar() const;
    // Add `plus` to the stored value, saturated to the 32-bit range.
    void SetGold(std::int32_t plus);
    void SetStar(std::int32_t plus);

    // With rules.
    // Tells onMoneyShown the stored totals (the counters show them at once).
    void LoadDataMoney();
    // Adds `plus` to the stored balance, saturated, and tells onGoldCounted.
    void DoCountGold(std::int32_t plus);
    // The coin check and debit alone; false also when the debit could not be stored. A purchase
    // should use Buy, which stores the debit and the unlock together.
    bool isCheckGold(std::int32_t price);
    bool isCheckGold_Item(std::int32_t price);
    void SetLevel_CheckHightScore(std::int32_t idLevel, std::int32_t iStar, std::int32_t iScore);
    void SetDataEndGame(std::int32_t idLevel, std::int32_t iStar, std::int32_t iGold);

    // The end of a run, in one transaction: the best score and best stars when beaten (the
    // star total raised by the improvement), `iGold` coins added and the song selected. What
    // SetLevel_CheckHightScore and then SetDataEndGame store, without the window between them.
    // An endless run's laps raise the song's best laps.
    platform::Status SaveRun(std::int32_t idLevel, std::int32_t iStar, std::int32_t iScore,
                             std::int32_t iGold, std::int32_t iLaps = 0);

    // A purchase, in one transaction: `price` coins taken and every write of `unlocks` stored
    // (for a song {KEY_LEVEL + index, 1}; for a theme what SetItem writes). With too few coins
    // it plays the sound and tells onGoldShort, as isCheckGold does; with a write
    // that fails the player is told why. Either way nothing is taken or unlocked and it
    // returns false; true when bought. A negative price counts as 0.
    bool Buy(std::int32_t price, std::span<const platform::SettingsWrite> unlocks);
    bool BuyLevel(std::int32_t idLevel, std::int32_t price);  // unlocks song `idLevel`
    bool BuyItem(std::int32_t idItem, std::int32_t price);    // owns theme `idItem`, in use

    // Every stored key of an item: the key text followed by the index.
    static std::string Key(const std::string& key, std::int32_t id) {
        return key + std::to_string(id);
    }
    // A song's stored key: the key text followed by its index, or for a player's song by its
    // progressKey, so that its progress follows the file's content.
    static std::string LevelKey(const std::string& key, std::int32_t idLevel);
    // Whether the game writes that key: one of the keys above or of PlayerOptions, or a song's,
    // an item's or a lane's key. A store holding any other is refused (dataError). A new key is
    // added to this check too.
    bool IsKnownKey(std::string_view key) const;

    // Writes several keys as one transaction; a failure is reported (see saveError).
    platform::Status Write(std::span<const platform::SettingsWrite> writes);

    // The last write that failed, and why; empty while every write has held.
    std::string saveError;
    // What the player reads of a failed write (the message box shows it), before onSaveFailed.
    platform::InplaceFunction<void(const std::string& message)> onSaveFailedMessage;
    // Called after a failed write has been shown to the player (a headless run fails on it).
    platform::InplaceFunction<void(const std::string& why)> onSaveFailed;
    // Set when the store holds the data of a newer Keyrain, or a key the game never writes: it
    // is left untouched (nothing is written) and the game must say so and stop.
    std::string dataError;
    // The rate prompt's schedule; tells onRateDue when the prompt is due.
    void CheckShowRate();
    // Tells onSongsChanged, then CheckShowRate.
    void LoadDataBackMenu();
    void TESTDATA();

    // Catalogue: LoadData starts StartLoadData, which sets isLoadDone when the
    // catalogue is read and onCatalogueLoaded has filled the menu's list. A
    // catalogue that cannot be read leaves an empty list and its error in
    // catalogueError, logged once; one that could not be loaded comes with
    // catalogueError already set.
    void LoadData();
    platform::Routine StartLoadData();
    std::string catalogueError;

    platform::SettingsStore& store() const { return store_; }

protected:
    void Awake() override;

private:
    std::int32_t Get(const std::string& key) const;
    std::int32_t Get(const std::string& key, std::int32_t id) const;
    void Set(const std::string& key, std::int32_t value);
    void Set(const std::string& key, std::int32_t id, std::int32_t value);
    // Adds to `writes` what raising a song's best stars stores (and the star total by the
    // improvement).
    void RaiseBestStar(std::int32_t idLevel, std::int32_t iStar,
                       std::vector<platform::SettingsWrite>& writes) const;
    void RaiseBestScore(std::int32_t idLevel, std::int32_t iScore,
                        std::vector<platform::SettingsWrite>& writes) const;
    // Stores a new coin balance and lets the coin counter count to it (onGoldCounted).
    platform::Status CountGold(std::int32_t from, std::int32_t to,
                               std::span<const platform::SettingsWrite> alongside = {});
    void ReportSaveFailure(const std::string& why);

    // Lists the songs of mySongs after the catalogue's own (from firstPlayerSong_ on).
    void ListPlayerSongs();

    platform::SettingsStore& store_;
    std::int32_t firstPlayerSong_ = -1;  // -1 until the catalogue is read
    std::size_t told_ = 0;               // of refusedSongs, told to the player
};

}  // namespace keyrain
