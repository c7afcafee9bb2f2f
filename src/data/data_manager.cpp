/*
 * Answers questions about the player's progress from the settings store, sends changes back to it,
 * and builds the song list that the screens show. Awake comes first: it checks the store's keys
 * and data version, and when it sets dataError, Write refuses from then on. LoadData then fills
 * listLevels with the shipped songs, the added ones and the player's own, in that order. That list
 * also decides the keys: LevelKey looks a song up in it to choose between its index and its
 * progressKey. Runs and purchases collect their changes first and hand them to Write as one batch,
 * and callbacks carry results to the screens.
 */
#include "data/data_manager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "audio/sfx_manager.h"
#include "data/catalogue.h"
#include "data/player_options.h"
#include "data/saturating_sum.h"
#include "platform/core/static_state.h"
#include "platform/device/log.h"

namespace keyrain {

namespace {
// Back to the launch value with every new world: the catalogue is read again by each scene.
const platform::StaticReset kResetSongList{[] { DataManager::listLevels.clear(); }};

// Coins and stars stay in the store's 32-bit range whatever is added: a huge win never wraps
// a balance negative.
std::int32_t Add(std::int32_t stored, std::int64_t plus) {
    // The 64-bit `plus` makes the whole sum 64-bit, so it is exact before the clamp: 2147483600 +
    // 100 is stored as 2147483647.
    return ClampToInt32(stored + plus);
}
}  // namespace

DataManager::DataManager(platform::SettingsStore& store, std::int32_t version,
                         std::int32_t versionRate)
    : Version(version), VersionRate(versionRate), store_(store) {}

std::int32_t DataManager::Get(const std::string& key) const {
    return store_.GetInt(key);
}
// Items keep their plain index; any other key given with an id is taken as a song's and goes
// through LevelKey.
std::int32_t DataManager::Get(const std::string& key, std::int32_t id) const {
    return store_.GetInt(key == KEY_ITEM ? Key(key, id) : LevelKey(key, id));
}

// With KEY_LEVEL_STAR, a catalogue song at position 4 gives "KEY_LEVEL_STAR4", while a player's
// song gives "KEY_LEVEL_STAR#" and its hash. A position not in listLevels falls back to the index,
// so a player's song must be listed before its progress is read or written.
std::string DataManager::LevelKey(const std::string& key, std::int32_t idLevel) {
    const InfoDataLevel* level = FindLevel(idLevel);
    return level && !level->progressKey.empty() ? key + level->progressKey
                                                : key + std::to_string(idLevel);
}
double DataManager::TapShift() const {
    // A tap offset of exactly 0 means not measured, so the sound offset alone never shifts
    // anything.
    const std::int64_t tap = Get(KEY_TAP_OFFSET);
    if (tap == 0) return 0;
    // Wide, so values from a damaged store cannot overflow before the clamp.
    const std::int64_t ms = tap - std::int64_t{Get(KEY_AV_OFFSET)};
    // Tap 80 and sound 30 give 0.05 s; tap 20 and sound 60 give -0.04 s, a shift the other way.
    // Tap 250 and sound -100 make 350 ms, which is held to 0.25 s.
    return static_cast<double>(std::clamp<std::int64_t>(ms, -kMaxOffsetMs, kMaxOffsetMs)) / 1000;
}

void DataManager::Set(const std::string& key, std::int32_t value) {
    Write(std::array{platform::SettingsWrite{key, value}});
}
void DataManager::Set(const std::string& key, std::int32_t id, std::int32_t value) {
    Write(std::array{
        platform::SettingsWrite{key == KEY_ITEM ? Key(key, id) : LevelKey(key, id), value}});
}

platform::Status DataManager::Write(std::span<const platform::SettingsWrite> writes) {
    // The refusal goes back to the caller only; it does not pass through ReportSaveFailure, so
    // neither save callback is told.
    if (!dataError.empty()) return platform::Status::Fail(dataError);  // not ours to change
    platform::Status stored =
        writes.size() == 1 ? store_.SetInt(writes[0].key, writes[0].value) : store_.SetInts(writes);
    if (!stored) ReportSaveFailure(stored.error());
    return stored;
}

// saveError and onSaveFailed get the whole text, the player's message only what follows the last
// ": ". Nothing here clears saveError when a later write succeeds.
void DataManager::ReportSaveFailure(const std::string& why) {
    saveError = why;
    // The player reads the cause (the last part of the store's message: "disk I/O error",
    // "database or disk is full"); the log has the whole of it.
    const std::size_t cause = why.rfind(": ");
    if (onSaveFailedMessage)
        onSaveFailedMessage("Your progress could not be saved:\n" +
                            (cause == std::string::npos ? why : why.substr(cause + 2)));
    if (onSaveFailed) onSaveFailed(why);
}

namespace {

// A key as the player may read it: its bytes past printable ASCII as \xNN.
std::string Printable(std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The cut at 64 counts bytes of the key, before escaping, so the result can be up to four
    // times as long, plus the dots.
    for (const char c : key.substr(0, 64)) {
        // Where char is signed, a byte such as 0xE9 would be negative and index outside kHex; as
        // unsigned it gives 'E' and '9'.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return key.size() > 64 ? out + "..." : out;
}

// The decimal text of a song or item index, as Key writes it.
bool IsIndex(std::string_view digits) {
    // std::to_string writes no leading zeros, so "0" passes and "07" does not. Ten digits at most
    // keep n well inside 64 bits, and the last test then turns away values such as 2147483648.
    if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0'))
        return false;
    std::int64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n <= std::numeric_limits<std::int32_t>::max();
}

// A player's song's progressKey: "#" and the 16 hex digits of its content's hash.
bool IsProgressKey(std::string_view text) {
    // The length is compared first, so text[0] is read only when it exists. Upper-case hex digits
    // do not match.
    return text.size() == 17 && text[0] == '#' &&
           text.substr(1).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

// Some keys begin with others, so a matching prefix is not enough: "KEY_LEVEL_STAR3" starts with
// KEY_LEVEL, but the rest, "_STAR3", is no index, and the loop goes on until KEY_LEVEL_STAR leaves
// "3". A bare "KEY_LEVEL" is unknown, since an empty rest is no index either.
bool DataManager::IsKnownKey(std::string_view key) const {
    for (const std::string* whole :
         {&KEY_OPENGAME, &KEY_LEVEL_SELECTED, &KEY_ITEM_SELECTED, &KEY_MONEY_GOLD, &KEY_MONEY_STAR,
          &KEY_RATE, &KEY_RATE_SHOW, &KEY_RATE_COUNT, &KEY_HOWTO_SEEN, &KEY_TAP_OFFSET,
          &KEY_AV_OFFSET, &PlayerOptions::KEY_MUSIC_VOLUME, &PlayerOptions::KEY_SFX_VOLUME,
          &PlayerOptions::KEY_REDUCED_MOTION, &PlayerOptions::KEY_STRICT_MODE,
          &PlayerOptions::KEY_ENDLESS_MODE})
        if (key == *whole) return true;
    // A song's keys: by its index, or a player's song by its progressKey.
    for (const std::string* perSong : {&KEY_LEVEL, &KEY_LEVEL_HIGHTSCORE, &KEY_LEVEL_STAR,
                                       &KEY_LEVEL_FAV, &KEY_LEVEL_REWARD, &KEY_LEVEL_LAPS})
        if (key.starts_with(*perSong) &&
            (IsIndex(key.substr(perSong->size())) || IsProgressKey(key.substr(perSong->size()))))
            return true;
    // These take an index only; a progressKey after them makes the key unknown.
    for (const std::string* perId : {&KEY_ITEM, &PlayerOptions::KEY_LANE_KEY})
        if (key.starts_with(*perId) && IsIndex(key.substr(perId->size()))) return true;
    return false;
}

// Creation check: runs before anything else reads the store.
void DataManager::Awake() {
    RegisterInstance();
    // A key this game never writes means the file is not what it seems (a damaged store can still
    // pass the database's own check, with a key cut short): nothing of it is read or changed.
    for (const std::string& key : store_.Keys())
        if (!IsKnownKey(key)) {
            dataError = "The saved progress holds the key \"" + Printable(key) +
                        "\", which this Keyrain never writes: the file is damaged or not the "
                        "game's. It has been left untouched; move it elsewhere to start afresh.";
            return;
        }
    // Read only after every key has been recognised, so a version number from a doubtful file is
    // never acted on.
    const std::int32_t stored = Get(KEY_OPENGAME);
    if (stored > Version) {
        // Only older data is set up afresh; a newer game's progress is never wiped by this one.
        dataError = "The saved progress was written by a newer Keyrain (data version " +
                    std::to_string(stored) + "; this one reads " + std::to_string(Version) +
                    " and older). It has been left untouched.";
        // Unlike after an unknown key, the options and balances are still read here; dataError is
        // already set, so Write changes nothing.
        PlayerOptions::Load(store_);
        LoadDataMoney();
        return;
    }
    if (stored != Version) {
        // An older data version is not converted: everything stored goes, then songs 0 to 2 are
        // unlocked and item 0 is owned and selected. KEY_OPENGAME is in the same batch as these,
        // so the new version is not recorded without them.
        store_.DeleteAll();
        const std::array<platform::SettingsWrite, 7> fresh{{{Key(KEY_LEVEL, 0), 1},
                                                            {Key(KEY_LEVEL, 1), 1},
                                                            {Key(KEY_LEVEL, 2), 1},
                                                            {KEY_LEVEL_SELECTED, 0},
                                                            {Key(KEY_ITEM, 0), 1},
                                                            {KEY_ITEM_SELECTED, 0},
                                                            {KEY_OPENGAME, Version}}};
        Write(fresh);
    }
    // With count and show both back at 0, the next CheckShowRate finds the prompt due at once.
    if (Get(KEY_RATE) != VersionRate)
        Write(std::array<platform::SettingsWrite, 3>{
            {{KEY_RATE_COUNT, 0}, {KEY_RATE_SHOW, 0}, {KEY_RATE, VersionRate}}});
    // Loaded after any reset above, so the options match what the store now holds.
    PlayerOptions::Load(store_);
    LoadDataMoney();
}

void DataManager::SetLevel(std::int32_t idLevel) {
    Set(KEY_LEVEL, idLevel, 1);
}
std::int32_t DataManager::GetLevel(std::int32_t idLevel) const {
    // The player's own songs are free.
    if (const InfoDataLevel* level = FindLevel(idLevel); level && level->isPlayerSong()) return 1;
    return Get(KEY_LEVEL, idLevel);
}
// Overwrites whatever is stored, even a better result, and leaves the star total alone;
// RaiseBestStar is the one that compares and adjusts the total.
void DataManager::SetLevel_BestStar(std::int32_t idLevel, std::int32_t iStar) {
    Set(KEY_LEVEL_STAR, idLevel, iStar);
}
std::int32_t DataManager::GetLevel_BestStar(std::int32_t idLevel) const {
    return Get(KEY_LEVEL_STAR, idLevel);
}
std::int32_t DataManager::GetLevel_BestLaps(std::int32_t idLevel) const {
    return Get(KEY_LEVEL_LAPS, idLevel);
}
std::int32_t DataManager::GetLevel_HightScore(std::int32_t idLevel) const {
    return Get(KEY_LEVEL_HIGHTSCORE, idLevel);
}
void DataManager::SetLevel_Fav(std::int32_t id, std::int32_t iFav) {
    Set(KEY_LEVEL_FAV, id, iFav);
}
bool DataManager::GetLevel_Fav(std::int32_t id) const {
    return Get(KEY_LEVEL_FAV, id) == 1;
}
void DataManager::SetLevel_Reward(std::int32_t idLevel) {
    Set(KEY_LEVEL_REWARD, idLevel, 1);
}
std::int32_t DataManager::GetLevel_Reward(std::int32_t idLevel) const {
    return Get(KEY_LEVEL_REWARD, idLevel);
}
// Owning and selecting go in one transaction, so the selected item is not left unowned by a failed
// write.
void DataManager::SetItem(std::int32_t idItem) {
    Write(std::array<platform::SettingsWrite, 2>{
        {{Key(KEY_ITEM, idItem), 1}, {KEY_ITEM_SELECTED, idItem}}});
}
bool DataManager::GetItem(std::int32_t idItem) const {
    return Get(KEY_ITEM, idItem) == 1;
}

void DataManager::SetLevel_Selected(std::int32_t id) {
    Set(KEY_LEVEL_SELECTED, id);
}
std::int32_t DataManager::GetLevel_Selected() const {
    return Get(KEY_LEVEL_SELECTED);
}
void DataManager::SetItem_Selected(std::int32_t idItem) {
    Set(KEY_ITEM_SELECTED, idItem);
}
std::int32_t DataManager::GetItem_Selected() const {
    return Get(KEY_ITEM_SELECTED);
}
void DataManager::Set_Rate_Count(std::int32_t value) {
    Set(KEY_RATE_COUNT, value);
}
std::int32_t DataManager::Get_Rate_Count() const {
    return Get(KEY_RATE_COUNT);
}
void DataManager::Set_Rate_Show(std::int32_t value) {
    Set(KEY_RATE_SHOW, value);
}
std::int32_t DataManager::Get_Rate_Show() const {
    return Get(KEY_RATE_SHOW);
}
void DataManager::Set_HowTo_Seen() {
    Set(KEY_HOWTO_SEEN, 1);
}
bool DataManager::Get_HowTo_Seen() const {
    return Get(KEY_HOWTO_SEEN) != 0;
}
std::int32_t DataManager::GetGold() const {
    return Get(KEY_MONEY_GOLD);
}
std::int32_t DataManager::GetStar() const {
    return Get(KEY_MONEY_STAR);
}
// Stores the sum without telling the counters; LoadDataMoney or DoCountGold does that.
void DataManager::SetGold(std::int32_t plus) {
    Set(KEY_MONEY_GOLD, Add(GetGold(), plus));
}
void DataManager::SetStar(std::int32_t plus) {
    Set(KEY_MONEY_STAR, Add(GetStar(), plus));
}

void DataManager::LoadDataMoney() {
    if (onMoneyShown) onMoneyShown(GetGold(), GetStar());
}

platform::Status DataManager::CountGold(std::int32_t from, std::int32_t to,
                                        std::span<const platform::SettingsWrite> alongside) {
    // The caller's writes are copied so that the new balance can join them in one batch: an unlock
    // and its payment are stored together or not at all. `from` is never stored; it only tells the
    // counter where to start.
    std::vector<platform::SettingsWrite> writes(alongside.begin(), alongside.end());
    writes.push_back({KEY_MONEY_GOLD, to});
    platform::Status stored = Write(writes);
    // The store is right at once; only the counter lags. A balance not stored is not shown.
    if (stored && onGoldCounted) onGoldCounted(from, to);
    return stored;
}

void DataManager::DoCountGold(std::int32_t plus) {
    const std::int32_t from = GetGold();
    CountGold(from, Add(from, plus));
}

bool DataManager::isCheckGold(std::int32_t price) {
    const std::int32_t from = GetGold();
    if (from < price) {
        SfxManager::Get().SFX_GoldNot();
        if (onGoldShort) onGoldShort();
        return false;
    }
    // The price is widened before it is negated, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    return CountGold(from, Add(from, -std::int64_t{price})).ok();
}

bool DataManager::isCheckGold_Item(std::int32_t price) {
    return isCheckGold(price);
}

bool DataManager::Buy(std::int32_t price, std::span<const platform::SettingsWrite> unlocks) {
    price = std::max(price, 0);
    const std::int32_t from = GetGold();
    if (from < price) {
        SfxManager::Get().SFX_GoldNot();
        if (onGoldShort) onGoldShort();
        return false;
    }
    // Here 0 <= price <= from, so the plain subtraction cannot overflow or go below zero: 500
    // coins and a price of 200 leave 300.
    return CountGold(from, from - price, unlocks).ok();
}

bool DataManager::BuyLevel(std::int32_t idLevel, std::int32_t price) {
    return Buy(price, std::array{platform::SettingsWrite{LevelKey(KEY_LEVEL, idLevel), 1}});
}

bool DataManager::BuyItem(std::int32_t idItem, std::int32_t price) {
    return Buy(price, std::array<platform::SettingsWrite, 2>{
                          {{Key(KEY_ITEM, idItem), 1}, {KEY_ITEM_SELECTED, idItem}}});
}

// Only the improvement goes to the star total: a best of 1 raised to 3 adds 2, and an equal or
// lower result adds nothing. Both values are read from the store, so call this before the batch is
// written.
void DataManager::RaiseBestStar(std::int32_t idLevel, std::int32_t iStar,
                                std::vector<platform::SettingsWrite>& writes) const {
    const std::int32_t a = GetLevel_BestStar(idLevel);
    if (a < iStar) {
        writes.push_back({LevelKey(KEY_LEVEL_STAR, idLevel), iStar});
        writes.push_back({KEY_MONEY_STAR, Add(GetStar(), std::int64_t{iStar} - a)});
    }
}

void DataManager::RaiseBestScore(std::int32_t idLevel, std::int32_t iScore,
                                 std::vector<platform::SettingsWrite>& writes) const {
    if (GetLevel_HightScore(idLevel) < iScore)
        writes.push_back({LevelKey(KEY_LEVEL_HIGHTSCORE, idLevel), iScore});
}

void DataManager::SetLevel_CheckHightScore(std::int32_t idLevel, std::int32_t iStar,
                                           std::int32_t iScore) {
    std::vector<platform::SettingsWrite> writes;
    RaiseBestScore(idLevel, iScore, writes);
    RaiseBestStar(idLevel, iStar, writes);
    // A run that beats nothing leaves the batch empty, and the store is not touched.
    if (!writes.empty()) Write(writes);
}

void DataManager::SetDataEndGame(std::int32_t idLevel, std::int32_t iStar, std::int32_t iGold) {
    // No score beats the lowest, so the best score is left alone.
    SaveRun(idLevel, iStar, std::numeric_limits<std::int32_t>::min(), iGold);
}

// Every comparison reads the store as it was before the run, and one Write at the end stores it
// all. Coins and the selected song are added unconditionally, so the batch is never empty.
platform::Status DataManager::SaveRun(std::int32_t idLevel, std::int32_t iStar, std::int32_t iScore,
                                      std::int32_t iGold, std::int32_t iLaps) {
    std::vector<platform::SettingsWrite> writes;
    if (iLaps > GetLevel_BestLaps(idLevel))
        writes.push_back({LevelKey(KEY_LEVEL_LAPS, idLevel), iLaps});
    RaiseBestScore(idLevel, iScore, writes);
    RaiseBestStar(idLevel, iStar, writes);
    writes.push_back({KEY_MONEY_GOLD, Add(GetGold(), iGold)});
    writes.push_back({KEY_LEVEL_SELECTED, idLevel});
    platform::Status stored = Write(writes);
    // Reads the store again, so after a failed write the counters show the old totals, not the
    // ones hoped for.
    LoadDataMoney();
    return stored;
}

// Each prompt makes the next wait two calls longer. From count 0 and show 0 the first call is due
// and sets show to 2; two calls then count up and the fourth is due; with show at 4, the ninth is.
void DataManager::CheckShowRate() {
    const std::int32_t count = Get_Rate_Count();
    const std::int32_t show = Get_Rate_Show();
    if (count < show) {
        Set_Rate_Count(count + 1);
        return;
    }
    Set_Rate_Count(0);
    Set_Rate_Show(show + 2);
    if (onRateDue) onRateDue();
}

void DataManager::LoadDataBackMenu() {
    if (onSongsChanged) onSongsChanged();
    CheckShowRate();
}

void DataManager::TESTDATA() {
    store_.DeleteAll();
    for (std::int32_t i = 0; i < 20; ++i) {
        SetLevel(i);
        SetLevel_BestStar(i, 3);
    }
    Set(KEY_LEVEL_SELECTED, 0);
    Set(KEY_MONEY_GOLD, 9999);
    LoadDataMoney();
}

void DataManager::LoadData() {
    // Lowered before the routine starts, so that a finished earlier load is not taken for this
    // one.
    isLoadDone = false;
    StartRoutine("StartLoadData", StartLoadData());
}

platform::Routine DataManager::StartLoadData() {
    // An error set beforehand skips the parse and takes the same failure path as bad JSON, so it
    // is logged there and the callback still comes.
    auto catalogue = catalogueError.empty()
                         ? ParseCatalogue(DataLevel)
                         : platform::Result<std::vector<InfoDataLevel>>::Fail(catalogueError);
    if (catalogue) {
        std::vector<InfoDataLevel> levels = std::move(catalogue).value();
        // Trouble in the added catalogue costs only the songs concerned; the shipped ones are
        // listed anyway.
        if (!AddedLevels.empty()) {
            std::vector<std::string> refused;
            if (auto added = ParseCatalogue(AddedLevels))
                AppendCatalogue(levels, std::move(added).value(), refused);
            else
                refused.push_back("The added catalogue cannot be read: " + added.error());
            for (std::string& line : refused) {
                platform::Log::Error("Song catalogue: " + line);
                refusedSongs.push_back(std::move(line));
            }
        }
        // The New and Hot lists hold positions, not ids, and these match listLevels only if it was
        // empty before this loop. A status of 0 or 3 puts a song in neither list.
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const InfoDataLevel& level = levels[i];
            if (level.status == 2)
                lstID_Hot.push_back(static_cast<std::int32_t>(i));
            else if (level.status == 1)
                lstID_New.push_back(static_cast<std::int32_t>(i));
            listLevels.push_back(level);
        }
        // Marks where the player's songs begin. After a failed read it stays -1, which makes
        // RefreshMySongs and ListMySongs turn back.
        firstPlayerSong_ = static_cast<std::int32_t>(listLevels.size());
        if (mySongs) {
            // The result is ignored, unlike in RefreshMySongs: the first listing is needed whether
            // or not the scan reports a change.
            mySongs->Scan();
            ListPlayerSongs();
        }
    } else {
        catalogueError = catalogue.error();
        platform::Log::Error("Song catalogue: " + catalogueError);
    }
    if (onCatalogueLoaded) onCatalogueLoaded();
    isLoadDone = true;
    co_return;
}

void DataManager::ListPlayerSongs() {
    // Cuts the list back to the catalogue's songs; the filler record is there only because resize
    // asks for one. It needs firstPlayerSong_ set, as -1 would become a huge size. Pointers from
    // FindLevel must not be kept across this call, since records are removed and the vector may
    // move.
    listLevels.resize(static_cast<std::size_t>(firstPlayerSong_),
                      InfoDataLevel(0, {}, {}, 0, 0, 0));
    lstID_Mine.clear();
    for (const PlayerSong& song : mySongs->songs()) {
        const auto index = static_cast<std::int32_t>(listLevels.size());
        // After 40 catalogue songs, the player's first song gets position 40 and ToLevel is handed
        // 41.
        listLevels.push_back(ToLevel(song, index + 1));
        lstID_Mine.push_back(index);
    }
}

bool DataManager::RefreshMySongs() {
    // The order matters: the folder is not scanned until the catalogue has been read, and a scan
    // that reports no change leaves the lists and the screens alone.
    if (!mySongs || firstPlayerSong_ < 0 || !mySongs->Scan()) return false;
    ListPlayerSongs();
    if (onCatalogueChanged) onCatalogueChanged();
    TellRefusals();
    return true;
}

// One message for what was refused and not yet told this launch.
void DataManager::TellRefusals() {
    if (mySongs)
        for (const SongRefusal& r : mySongs->refusals()) {
            const std::string line = r.fileName + ": " + r.message + ".";
            // Compared by the whole line, so a file refused again for the same reason is not
            // repeated, while a new reason counts as a new refusal.
            if (std::find(refusedSongs.begin(), refusedSongs.end(), line) == refusedSongs.end())
                refusedSongs.push_back(line);
        }
    if (told_ >= refusedSongs.size()) return;
    // A single refusal, when it is the first thing told, stands without the heading. If a second
    // turns up later, told_ is 1 and that message starts with "Not added:".
    std::string message = told_ == 0 && refusedSongs.size() == 1 ? "" : "Not added:\n";
    for (std::size_t i = told_; i < refusedSongs.size(); ++i)
        message += (i > told_ ? "\n" : "") + refusedSongs[i];
    // Moved on before the callback, so a call made from inside it does not tell the same lines
    // again.
    told_ = refusedSongs.size();
    if (onSongsRefused) onSongsRefused(message);
}

std::int32_t DataManager::ListMySongs() {
    if (!mySongs || firstPlayerSong_ < 0) return -1;
    ListPlayerSongs();
    if (onCatalogueChanged) onCatalogueChanged();
    // This is the last song in the order of mySongs, so it is the one just added only if new songs
    // go to the end there; -1 means there is none.
    return lstID_Mine.empty() ? -1 : lstID_Mine.back();
}

}  // namespace keyrain
