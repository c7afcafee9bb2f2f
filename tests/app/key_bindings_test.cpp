#include "app/key_bindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "data/player_options.h"
#include "gameplay/info_node.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "platform/render/label.h"
#include "play_ui/play_hint.h"
#include "play_ui/scene_pause.h"
#include "shell/loader.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

using platform::Key;
using platform::PadButton;

// The player's key map: by place on the keyboard, the same hands on every layout.
TEST(KeyBindings, EachKeyDoesWhatThePlayerIsTold) {
    const struct {
        Key key;
        KeyCommand command;
        int lane;
    } cases[] = {
        {Key::D, KeyCommand::Lane1, 0},         {Key::Left, KeyCommand::Lane1, 0},
        {Key::F, KeyCommand::Lane2, 1},         {Key::Down, KeyCommand::Lane2, 1},
        {Key::J, KeyCommand::Lane3, 2},         {Key::Up, KeyCommand::Lane3, 2},
        {Key::K, KeyCommand::Lane4, 3},         {Key::Right, KeyCommand::Lane4, 3},
        {Key::Escape, KeyCommand::Back, -1},    {Key::Back, KeyCommand::Back, -1},
        {Key::F11, KeyCommand::Fullscreen, -1}, {Key::F3, KeyCommand::Overlay, -1},
        {Key::F2, KeyCommand::AdsDebug, -1},    {Key::Space, KeyCommand::None, -1},
        {Key::Other, KeyCommand::None, -1},     {Key::F1, KeyCommand::None, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        EXPECT_EQ(CommandOfKey(c.key), c.command);
        EXPECT_EQ(LaneOfKey(c.key), c.lane);
    }
}

// A run standing still with its first tile centred on the tap line, played with the mouse
// path's keys.
struct KeyRun {
    testing::GameFixture g{{testing::ChartText(100, testing::SingleTiles(12))},
                           platform::DeviceKind::Other};
    InfoNode* first = nullptr;
    int lane = -1;  // the first tile's

    KeyRun() {
        g.scene.loader->LoadToPlay(0);
        g.RunUntil([] { return SpawnNode::isLoadDone && !Loader::Get().gameObject().activeSelf(); },
                   2);
        first = SpawnNode::Get().lstNotesPool.front();
        const float centre =
            first->transform().position().y + static_cast<float>(SpawnNode::Get().sizeNode) / 2;
        SpawnNode::Get().transform().Translate(
            {0, GamePlayManager::Get().LineTap->position().y - centre, 0});
        // As after START: the button gone, presses taken.
        ThemeManager::Get().ButtonStart->SetActive(false);
        PlayManager::isActiveTouch = true;
        g.tw.Frame();
        lane = static_cast<int>(std::lround((first->transform().position().x + 270) / 180));
    }
    bool Key(platform::Key key, bool down, bool repeat = false) {
        const bool taken = OnGameKey(g.scene, {key, down, repeat, 0});
        g.tw.Frame();
        return taken;
    }
};

constexpr platform::Key kLaneKeys[] = {Key::D, Key::Left, Key::F, Key::Down,
                                       Key::J, Key::Up,   Key::K, Key::Right};

// In a run, either key of a lane presses the tile on its tap line and holds it until let go;
// a held key's repeats press nothing more.
TEST(KeyBindings, EitherKeyOfALanePressesTheTileOnItsTapLine) {
    std::optional<KeyRun> run(std::in_place);
    const int lane = run->lane;
    int tested = 0;
    for (const Key key : kLaneKeys) {
        if (LaneOfKey(key) != lane) continue;
        SCOPED_TRACE(static_cast<int>(key));
        if (!run) run.emplace();  // a fresh run for each key
        EXPECT_TRUE(run->Key(key, true));
        EXPECT_TRUE(run->first->isTouchDown);
        EXPECT_EQ(PlayManager::Get().lstTouches.size(), 1u) << "held while the key is down";
        EXPECT_TRUE(run->Key(key, true, /*repeat=*/true));
        EXPECT_EQ(PlayManager::Get().lstTouches.size(), 1u) << "a repeat presses nothing";
        EXPECT_TRUE(run->Key(key, false));
        EXPECT_TRUE(PlayManager::Get().lstTouches.empty()) << "let go with the key";
        run.reset();
        ++tested;
    }
    EXPECT_EQ(tested, 2) << "a letter and an arrow for the first tile's lane " << lane;
}

// The keys' line of the how-to hint tells the keys the table plays by: lanes 1 to 4 and back.
TEST(KeyBindings, TheHowToHintNamesTheLaneKeysAndBack) {
    KeyRun run;
    const platform::GameObject* keys = run.g.scene.root->Find("GAMEPLAY/Hints/Keys/Text");
    ASSERT_NE(keys, nullptr);
    const std::string text = keys->GetComponent<platform::Label>()->text();
    EXPECT_NE(text.find("D F J K"), std::string::npos) << text;
    const Key lanes[] = {Key::D, Key::F, Key::J, Key::K};
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(LaneOfKey(lanes[lane]), lane);
    EXPECT_NE(text.find("Escape"), std::string::npos) << text;
    EXPECT_EQ(CommandOfKey(Key::Escape), KeyCommand::Back);

    // A lane given another key: the line names the keys in use.
    ASSERT_TRUE(PlayerOptions::SetLaneKey(*run.g.scene.data, 0, Key::A));
    run.g.scene.hint->ShowReady();
    const std::string rebound = keys->GetComponent<platform::Label>()->text();
    EXPECT_NE(rebound.find("A F J K"), std::string::npos) << rebound;
}

TEST(KeyBindings, OtherLanesKeysPassTheTileByAndBackIsLeftToTheBackHandler) {
    KeyRun run;
    for (const Key key : kLaneKeys) {
        if (LaneOfKey(key) == run.lane) continue;
        EXPECT_TRUE(run.Key(key, true)) << "a lane key is taken";
        EXPECT_TRUE(run.Key(key, false));
    }
    EXPECT_FALSE(run.first->isTouchDown);
    EXPECT_FALSE(run.Key(Key::Escape, true));
    EXPECT_FALSE(run.Key(Key::Back, true));
}

// Loaded, START waiting: a lane key (a letter or an arrow), Space or Enter starts the run.
TEST(KeyBindings, StartAnswersTheLaneKeysSpaceAndEnter) {
    for (const Key key : {Key::F, Key::Left, Key::Space, Key::Enter}) {
        SCOPED_TRACE(platform::KeyName(key));
        testing::GameFixture g{{testing::ChartText(100, testing::SingleTiles(12))},
                               platform::DeviceKind::Other};
        g.scene.loader->LoadToPlay(0);
        ASSERT_TRUE(g.RunUntil(
            [] { return SpawnNode::isLoadDone && !Loader::Get().gameObject().activeSelf(); }, 2));
        EXPECT_FALSE(OnGameKey(g.scene, {Key::Escape, true, false, 0})) << "back is not START";
        EXPECT_TRUE(OnGameKey(g.scene, {key, true, false, 0}));
        g.tw.Frame();
        EXPECT_FALSE(ThemeManager::Get().ButtonStart->activeSelf());
        EXPECT_TRUE(SpawnNode::Get().isRunNotes);
    }
}

// A pad in a song: the lane's D-pad direction or face button presses its tile, Start pauses,
// and on the pause panel B is back (it resumes).
TEST(KeyBindings, APadPlaysTheLanesAndStartPauses) {
    const PadButton byLane[2][4] = {
        {PadButton::Left, PadButton::Down, PadButton::Up, PadButton::Right},
        {PadButton::X, PadButton::A, PadButton::Y, PadButton::B},
    };
    for (const auto& buttons : byLane) {
        KeyRun run;
        const PadButton button = buttons[run.lane];
        SCOPED_TRACE(platform::PadButtonName(button));
        OnGamePad(run.g.scene, {button, true, 0});
        run.g.tw.Frame();
        EXPECT_TRUE(run.first->isTouchDown);
        OnGamePad(run.g.scene, {button, false, 0});
        run.g.tw.Frame();
        EXPECT_TRUE(PlayManager::Get().lstTouches.empty());
        OnGamePad(run.g.scene, {PadButton::Start, true, 0});
        run.g.tw.Frame();
        EXPECT_TRUE(run.g.scene.pause->isPanelShown());
        OnGamePad(run.g.scene, {PadButton::B, true, 0});
        run.g.tw.Frame();
        EXPECT_FALSE(run.g.scene.pause->isPanelShown());
    }
}

}  // namespace
}  // namespace keyrain
