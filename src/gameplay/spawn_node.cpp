/*
 * Lays a chart out as a list of tile records and shows them through a small pool of tiles carried
 * by one moving column. SpawnLevel resets the counters, then GenData fills lstTiles and seats the
 * first records. During the run, SpawnNext counts a tile handed to it and seats it again with the
 * record at idNodeShowed. A miss through CollLose or PressLose clears isRunNotes, which stops the
 * scrolling and makes further misses do nothing until the flag is set again. isLoadDone turns true
 * only after a complete layout; loadError_ holds the reason when GenData gives up.
 */
#include "gameplay/spawn_node.h"

#include <algorithm>
#include <bitset>

#include "audio/sfx_manager.h"
#include "chart/tile_layout.h"
#include "data/catalogue.h"
#include "data/data_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/info_node.h"
#include "gameplay/play_manager.h"
#include "platform/core/services.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "play_ui/effect_on_game.h"
#include "shell/loader.h"

namespace keyrain {

namespace {
// isLoadDone is static and so outlives the node that set it; this reset keeps an old true from
// passing for a finished load.
const platform::StaticReset kResetLoadDone{[] { SpawnNode::isLoadDone = false; }};
}  // namespace

// The first call builds the pool and later calls reuse it. Both ways end in GenData, so the
// counters must be cleared before either.
void SpawnNode::SpawnLevel(std::int32_t id) {
    idLevel = id;
    isLoadDone = false;
    idNodeShowed = 0;
    countTap = 0;
    totalNotes = 0;
    iStar = 0;
    lstTiles.clear();
    platform::Vec3 p = transform().localPosition();
    p.z = 0;
    transform().SetLocalPosition(p);
    if (isNodePool)
        GenData();
    else
        SpawnPool();
}

void SpawnNode::SpawnPool() {
    // Read before GenData runs, which uses it as the layout's unit and for the column's start
    // height.
    sizeNode = GamePlayManager::Get().sizeNode;
    lstNotesPool.clear();
    // One entry per pool tile, so index i means the same tile here and in lstNotesPool.
    seatedY.assign(static_cast<std::size_t>(numPool), 0);
    for (std::int32_t i = 0; i < numPool; ++i) {
        platform::GameObject& tile = world().Instantiate(NodeTemplate, gameObject());
        tile.transform().SetLocalScale(1);
        tile.SetName(std::to_string(i));
        InfoNode* node = tile.GetComponent<InfoNode>();
        node->SetupNote();
        lstNotesPool.push_back(node);
        tile.SetActive(false);
    }
    GenData();
    isNodePool = true;
}

void SpawnNode::Seat(InfoNode& node, const InfoDataTiles& r) {
    // The tile's pool index is found by its address. A node from outside the pool gives an index
    // past the end of seatedY, and the height is then not stored.
    const auto slot = std::find(lstNotesPool.begin(), lstNotesPool.end(), &node);
    if (const auto i = static_cast<std::size_t>(slot - lstNotesPool.begin()); i < seatedY.size())
        seatedY[i] = r.yPos;
    node.SetData(r.xPos, r.yPos, r.duration, r.lstKey, r.lstAppear, r.isDouble, r.xPosDouble,
                 r.isLongNotes);
}

void SpawnNode::PlaceColumnAtStart() {
    // Brings the first record to three times sizeNode, whatever its own yPos: with sizeNode 400
    // and yPos 100 the column goes to 1100, and 1100 + 100 = 1200. lstTiles must not be empty
    // here.
    transform().SetLocalY(static_cast<float>(3 * sizeNode - lstTiles.front().yPos));
}

void SpawnNode::GenData() {
    loadError_.clear();
    if (auto chart =
            LoadChart(world().services().resources, DataManager::listLevels, idLevel, chart_);
        !chart) {
        // The loading routine sees the error and leaves; progress is untouched.
        loadError_ = chart.error();
        return;
    }
    // Counts the records seated so far. Once the pool is full, later records only wait in lstTiles
    // for SpawnNext.
    std::int32_t p = 0;
    TileLayout layout;
    layout.S = sizeNode;
    layout.onTile = [this, &p](const InfoDataTiles& r) {
        if (p < numPool) {
            InfoNode& node = *lstNotesPool[static_cast<std::size_t>(p)];
            node.gameObject().SetActive(true);
            node.SetEnabled(true);
            Seat(node, r);
            ++p;
        }
    };
    layout.onProgress = [](int k, int n) {
        Loader::Get().SetLoader(static_cast<float>(k) / static_cast<float>(n));
    };
    platform::Random& random = *world().services().random;
    // A given start state serves one layout: the flag is cleared at once, so the next song draws
    // its lanes from wherever the generator stands.
    if (hasNextLayout) {
        hasNextLayout = false;
        random.SetState(nextLayout);
        xPosOld = nextXPosOld;
    }
    // Both values are kept before GenerateTiles draws from the generator. Taken afterwards they
    // would describe the end of the draw, and the same lanes could not be laid out from them.
    layoutSeed = random.state();
    layoutXPosOld = xPosOld;
    GenerateTiles(chart_.song, layout, xPosOld, random, lstTiles);
    // Pool tiles left without a record (a song of fewer than five tiles) would
    // still show the last song's tiles, and count as misses when they pass.
    for (std::int32_t i = p; i < numPool; ++i) {
        InfoNode& idle = *lstNotesPool[static_cast<std::size_t>(i)];
        idle.lstKey = {};
        idle.lstAppear = {};
        idle.gameObject().SetActive(false);
    }
    if (lstTiles.empty()) {
        loadError_ = "the chart has no tile with notes";
        return;
    }
    // Gathers each key the song uses once, however often it occurs. Keys such as -1 or 128 are
    // skipped, because bitset::set throws for a position outside the set.
    std::bitset<128> keys;
    for (const InfoDataTiles& tile : lstTiles)
        for (const std::int32_t key : tile.lstKey)
            if (key >= 0 && key < static_cast<std::int32_t>(keys.size()))
                keys.set(static_cast<std::size_t>(key));
    if (SfxManager* sfx = SfxManager::TryGet()) sfx->UseNotes(keys);
    totalNotes = static_cast<std::int32_t>(lstTiles.size());
    GamePlayManager::Get().numNoteConvertBG = totalNotes / 6;
    // The next record to seat comes right after the pool's. In a song of three tiles this is
    // already past the end (5 against 3), so SpawnNext seats nothing more.
    idNodeShowed = numPool;
    PlaceColumnAtStart();
    isLoadDone = true;
}

void SpawnNode::Update(float dt) {
    // The clock advances by the same dt as the column and stands still with it, so a time on it
    // always matches a distance scrolled. At Speed 1500, a dt of 0.02 moves the column 30 units.
    if (isRunNotes && !isPaused) {
        transform().Translate({0, -Speed * dt, 0});
        runClock += dt;
    }
}

// The tile is counted before either return, since the last tiles of a song still have to count
// when no record is left to seat.
void SpawnNode::SpawnNext(InfoNode& iNode) {
    TapLineStar();
    if (!isRunNotes) return;
    if (idNodeShowed >= static_cast<std::int32_t>(lstTiles.size())) return;
    Seat(iNode, lstTiles[static_cast<std::size_t>(idNodeShowed)]);
    ++idNodeShowed;
}

// Stars fall at a third, two thirds and the end, in whole tiles: with 10 tiles at counts 3, 6 and
// 10. With 2 tiles, count 1 gives one star and count 2 the other two.
void SpawnNode::TapLineStar() {
    ++countTap;
    const std::int32_t n = totalNotes;
    if (countTap == n) {
        // The last tile gives every star still owed: in a song of one or two tiles a third of it
        // is 0 tiles, a count that is never reached, and the song must still end.
        while (iStar < 3) {
            ++iStar;
            GamePlayManager::Get().UpStar();
        }
    } else if (countTap == n / 3 || countTap == (2 * n) / 3) {
        ++iStar;
        GamePlayManager::Get().UpStar();
    }
    EffectOnGame::Get().LineOnUp(iStar, static_cast<float>(countTap) / static_cast<float>(n));
}

void SpawnNode::CollLose(std::int32_t pos, InfoNode& nodeLose) {
    if (!isRunNotes) return;
    isRunNotes = false;
    SfxManager::Get().SFX_Fail();
    PlayManager::isActiveTouch = false;
    const float y = transform().localPosition().y;
    for (InfoNode* node : lstNotesPool)
        node->StopTouchLong();
    // A handle, not a pointer, goes into the callback: the tile is looked up again half a second
    // later and skipped if it no longer exists.
    platform::ObjectHandle lose = nodeLose.gameObject().handle();
    // Back by its height, and higher still if that left it under the offer's buttons.
    const float lifted = nodeLose.transform().position().y + static_cast<float>(pos);
    // With pos 400, a tile at -300 and yLoseRest 250, the plain lift ends at 100, so 150 is added
    // and the column rises 550. The default yLoseRest is so low that it adds nothing.
    const float lift = static_cast<float>(pos) + std::max(0.f, yLoseRest - lifted);
    world()
        .system<platform::Tweens>()
        .LocalMoveY(gameObject(), y + lift, 0.5f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([this, lose] {
            if (auto* obj = world().Resolve(lose)) obj->GetComponent<InfoNode>()->NhapNhayLose();
        });
}

void SpawnNode::PressLose() {
    // A press during a pause is no miss, while CollLose has no such check and still judges a tile
    // that had already left.
    if (!isRunNotes || isPaused) return;
    isRunNotes = false;
    SfxManager::Get().SFX_Fail();
    PlayManager::isActiveTouch = false;
    for (InfoNode* node : lstNotesPool)
        node->StopTouchLong();
    Invoke("PressLose", kPressLoseDelay, [] { GamePlayManager::Get().LoseContinues(); });
}

// Moves the column up by one sizeNode and lets touches in only when the move is over. isRunNotes
// stays false here, so scrolling waits for whoever sets it.
void SpawnNode::Continues() {
    for (InfoNode* node : lstNotesPool)
        node->ShowThemeLook();  // the missed tile leaves its miss colour
    const float y = transform().localPosition().y;
    world()
        .system<platform::Tweens>()
        .LocalMoveY(gameObject(), y + static_cast<float>(sizeNode), 0.1f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([] { PlayManager::isActiveTouch = true; });
}

// Seats the same records again without a new draw, so a restarted song keeps its lanes.
void SpawnNode::Restart() {
    isLoadDone = false;
    if (lstTiles.empty()) return;  // nothing was laid out; the loading routine reports it
    countTap = 0;
    iStar = 0;
    for (std::int32_t i = 0; i < numPool && i < static_cast<std::int32_t>(lstTiles.size()); ++i)
        Seat(*lstNotesPool[static_cast<std::size_t>(i)], lstTiles[static_cast<std::size_t>(i)]);
    idNodeShowed = numPool;
    PlaceColumnAtStart();
    isLoadDone = true;
}

void SpawnNode::SetPaused(bool paused) {
    isPaused = paused;
    if (paused) DropDueNotes();
}

void SpawnNode::DropDueNotes() {
    for (InfoNode* node : lstNotesPool)
        node->CancelDelayedNotes();
}

// Reaches only tiles already in the pool, so a call before SpawnPool changes nothing.
void SpawnNode::SetTheme(const platform::Sprite* sprDefault, const platform::Sprite* sprLong,
                         const platform::Sprite* sprTap, const platform::Sprite* sprDouble) {
    for (InfoNode* node : lstNotesPool)
        node->SetTheme(sprDefault, sprLong, sprTap, sprDouble);
}

}  // namespace keyrain
