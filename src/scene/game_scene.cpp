#include "scene/game_scene.h"

#include <cassert>
#include <string>

#include "ads/ad_manager.h"
#include "audio/music_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/info_node.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "platform/audio/audio.h"
#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/physics/physics.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/font_number.h"
#include "play_ui/gold_win_down.h"
#include "play_ui/info_ongame.h"
#include "play_ui/partice_control.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "scene/scene_kit.h"
#include "shell/loader.h"
#include "shell/message_box.h"

namespace keyrain::scene {

using platform::Color;
using platform::GameObject;
using platform::Vec2;

namespace {

constexpr float S = kTileHeight;
constexpr int kThemeCount = 4;
constexpr Color kInk = Color::Hex(0xF4F1FF);
constexpr Color kMuted = Color::Hex(0xB9B2E0);
constexpr Color kGold = Color::Hex(0xFFD56A);
constexpr Color kDim = Color{0.03f, 0.02f, 0.08f, 0.72f};

// Ring colour per stage of each theme (the pictures carry the rest).
constexpr Color kRingColours[kThemeCount][4] = {
    {Color::Hex(0x7F6BFF), Color::Hex(0x4FC3FF), Color::Hex(0xC56BFF), Color::Hex(0xFF6BB5)},
    {Color::Hex(0x3FE0B0), Color::Hex(0x52D6FF), Color::Hex(0x9DFF7A), Color::Hex(0x3FA8E0)},
    {Color::Hex(0xFF8A3F), Color::Hex(0xFF5A5A), Color::Hex(0xFFC23F), Color::Hex(0xFF3F8A)},
    {Color::Hex(0xFF9AD5), Color::Hex(0xC9A0FF), Color::Hex(0xFFB7C9), Color::Hex(0xA0C4FF)},
};

// The particle sheet's row for each stage's drifting lights.
constexpr int kStageRow[4] = {2, 3, 1, 0};

// A one-shot burst of additive sparks that fade as they fly: rating, star and
// bonus effects. The caller shapes it; Group() makes it one effect.
platform::ParticleEmitter& Burst(Kit& kit, GameObject& obj, int row, float duration, int count,
                                 platform::FloatRange life, platform::FloatRange speed,
                                 platform::FloatRange size) {
    auto& e = kit.Particles(obj, row);
    auto& s = e.settings();
    s.looping = false;
    s.duration = duration;
    s.rateOverTime = 0;
    s.AddBurst(0, count);
    s.startLifetime = life;
    s.startSpeed = speed;
    s.startSize = size;
    s.blend = platform::BlendMode::Additive;
    s.colorOverLifetime = {Color::White(), Color::White().WithAlpha(0)};
    return e;
}

// The effect of every emitter on the object, idle until played.
ParticeControl& Group(GameObject& obj) {
    auto& group = obj.AddComponent<ParticeControl>();
    group.Stop();
    return group;
}

// --- Templates -----------------------------------------------------------------

// One tile: face, long body and hold bar, box, and the partner of a double.
GameObject& BuildTile(Kit& kit, GameObject& column) {
    GameObject& tile = kit.world().CreateObject("Tile", &column);
    tile.SetTag("nodeofc");
    auto& node = tile.AddComponent<InfoNode>();
    node.boxColl = &tile.AddComponent<platform::BoxCollider>(Vec2{180, S}, Vec2{0, S / 2});

    GameObject& face = kit.Rect("Face", tile, {180, S}, {0, 0}, {0.5f, 0});
    node.rectNote = &face.transform();
    node.imgNote = &kit.Picture(face, "Art/Theme0/Tile0");

    GameObject& body = kit.Rect("Long", face, {180, S}, {0, -S / 2}, {0.5f, 0});
    node.rectNoteLong = &body.transform();
    node.imgNoteLong = &kit.Picture(body, "Art/Theme0/TileLong0");

    GameObject& bar = kit.Rect("Hold", face, {168, 0}, {0, -S / 2}, {0.5f, 0});
    node.rectNoteTap = &bar.transform();
    node.imgNoteTap = &kit.Picture(bar, "Art/Theme0/TileTap0");

    GameObject& partner = kit.world().CreateObject("Double", &tile);
    partner.SetTag("notedouble");
    auto& dbl = partner.AddComponent<InfoNodeDouble>();
    dbl.boxColl = &partner.AddComponent<platform::BoxCollider>(Vec2{180, S}, Vec2{0, S / 2});
    GameObject& partnerFace = kit.Rect("Face", partner, {180, S}, {0, 0}, {0.5f, 0});
    dbl.rectNote = &partnerFace.transform();
    dbl.imgNote = &kit.Picture(partnerFace, "Art/Theme0/Tile0");
    dbl.noteParrent = &node;
    node.nodeDouble = &dbl;
    partner.SetActive(false);
    return tile;
}

// One line of the gold rain: four gold tiles, one per lane.
GameObject& BuildGoldLine(Kit& kit, GameObject& container) {
    GameObject& line = kit.Rect("GoldLine", container, {180, S}, {0, 0}, {0.5f, 0});
    for (int lane = 0; lane < 4; ++lane) {
        GameObject& tile = kit.Rect("Gold" + std::to_string(lane), line, {180, S},
                                    {-270.f + 180.f * static_cast<float>(lane), 0}, {0.5f, 0});
        tile.SetTag("goldwin");
        kit.Picture(tile, "Art/Play/GoldTile");
        tile.AddComponent<platform::BoxCollider>(Vec2{180, S}, Vec2{0, S / 2});
        auto& gold = tile.AddComponent<InfoGoldWinDown>();
        GameObject& coin = kit.Rect("Coin", tile, {110, 110});
        gold.imgGold = &kit.Picture(coin, "Art/Play/Coin");
    }
    return line;
}

ParticeControl& BuildStageLights(Kit& kit, GameObject& parent, int row, Color tint) {
    GameObject& obj = kit.Rect("Lights", parent, {720, 10}, {0, -660});
    auto& emitter = kit.Particles(obj, row);
    auto& s = emitter.settings();
    s.rateOverTime = 7;
    s.startLifetime = {4.5f, 7.f};
    s.startSpeed = {70, 180};
    s.startSize = {10, 34};
    s.startColor = {tint.WithAlpha(0.35f), tint.WithAlpha(0.8f)};
    s.colorOverLifetime = {Color::White().WithAlpha(0), 0.3f, Color::White(),
                           Color::White().WithAlpha(0)};
    s.shape = platform::EmitterShape::Edge;
    s.edgeLength = 720;
    s.direction = 90;
    s.spread = 20;
    s.blend = platform::BlendMode::Additive;
    s.frameMode = platform::SheetFrameMode::Random;
    return obj.AddComponent<ParticeControl>();
}

// A theme: backgrounds, per-stage lights, the ring and the start button.
GameObject& BuildTheme(Kit& kit, GameObject& parent, int t) {
    GameObject& root = kit.Fill("Theme" + std::to_string(t), parent);
    auto& theme = root.AddComponent<ThemeManager>();
    const std::string base = "Art/Theme" + std::to_string(t) + "/";
    for (int s = 0; s < 4; ++s) {
        const std::string n = std::to_string(s);
        theme.lstBG[static_cast<std::size_t>(s)] = kit.Sprite(base + "Background" + n);
        theme.lstNote[static_cast<std::size_t>(s)] = kit.Sprite(base + "Tile" + n);
        theme.lstNoteLong[static_cast<std::size_t>(s)] = kit.Sprite(base + "TileLong" + n);
        theme.lstNoteTap[static_cast<std::size_t>(s)] = kit.Sprite(base + "TileTap" + n);
        theme.lstColorMap[static_cast<std::size_t>(s)] = kRingColours[t][s];
    }
    GameObject& bg = kit.Fill("Background", root);
    theme.imgBG = &bg.AddComponent<platform::Image>(theme.lstBG[0]);
    GameObject& behind = kit.Fill("Behind", root);
    theme.imgBehind = &behind.AddComponent<platform::Image>(theme.lstBG[0]);
    theme.imgBehind->SetAlpha(0);
    for (int s = 0; s < 4; ++s)
        theme.lstParBG[static_cast<std::size_t>(s)] =
            &BuildStageLights(kit, root, kStageRow[(s + t) % 4], kRingColours[t][s]);

    GameObject& ring =
        kit.Rect("Ring", root, {240, 240}, {0, static_cast<float>(kTileHeight / 3 - kTileHeight)});
    theme.imgTranslateBG = &kit.Picture(ring, "Art/Theme/Ring");
    theme.TranslateBG = &ring.transform();
    ring.transform().SetLocalScale(0);

    GameObject& start = kit.Rect("ButtonStart", root, {180, S}, {-90, 0}, {0.5f, 0.5f});
    kit.Picture(start, base + "Tile0");
    GameObject& caption = kit.Rect("Caption", start, {180, 80});
    kit.Text(caption, "START", 38, kInk);
    kit.ButtonOn(start, [&theme] { theme.ButtonStart_Click(); });
    theme.ButtonStart = &start;
    return root;
}

// --- Screens -------------------------------------------------------------------

void BuildStarBar(Kit& kit, GameObject& field, EffectOnGame& fx) {
    GameObject& bar = kit.Rect("StarBar", field, {440, 16}, {0, 596});
    kit.Picture(bar, "Art/Play/StarBarBack");
    GameObject& fill = kit.Fill("Fill", bar);
    fx.imgLineOn = &kit.Picture(fill, "Art/Play/StarBarFill");
    fx.imgLineOn->SetType(platform::ImageType::Simple);
    fx.imgLineOn->SetFillMethod(platform::FillMethod::Horizontal);
    GameObject& head = kit.Rect("Head", bar, {40, 40}, {220, 0});
    kit.Picture(head, "Art/Play/StarBarHead");
    fx.EffHead = &head.transform();
    fx.sprStarOff = kit.Sprite("Art/Play/StarOff");
    fx.sprStarOn = kit.Sprite("Art/Play/StarOn");
    for (int i = 0; i < 3; ++i) {
        const float x = -220.f + 440.f * static_cast<float>(i + 1) / 3.f;
        GameObject& star = kit.Rect("Star" + std::to_string(i + 1), bar, {58, 58}, {x, 0});
        fx.lstImgStarOff[static_cast<std::size_t>(i)] =
            &star.AddComponent<platform::Image>(fx.sprStarOff);
        GameObject& burst = kit.Rect("Burst", star, {10, 10});
        auto& s = Burst(kit, burst, 1, 0.6f, 24, {0.4f, 0.8f}, {120, 320}, {10, 26}).settings();
        s.shape = platform::EmitterShape::Circle;
        s.radius = 8;
        s.damping = 2.5f;
        fx.lstParStar[static_cast<std::size_t>(i)] = &Group(burst);
    }
}

ParticeControl& BuildRating(Kit& kit, GameObject& field, std::string_view name, int row, int count,
                            float speed) {
    GameObject& obj =
        kit.Rect(name, field, {10, 10}, {0, static_cast<float>(kTileHeight / 3 - kTileHeight)});
    auto& s = Burst(kit, obj, row, 0.5f, count, {0.35f, 0.7f}, {speed * 0.4f, speed}, {12, 30})
                  .settings();
    s.shape = platform::EmitterShape::Edge;
    s.edgeLength = 640;
    s.direction = 90;
    s.spread = 70;
    s.gravity = {0, -300};
    s.damping = 1.5f;
    return Group(obj);
}

void BuildHud(Kit& kit, GameObject& field, GamePlayManager& run) {
    const platform::IconSheet* digits = kit.Sheet("Art/Sheets/Digits");
    GameObject& score = kit.Rect("Score", field, {600, 90}, {0, 510});
    kit.Text(score, "", 84).SetIconSheet(digits);
    run.txtScore = &score.AddComponent<FontNumber>();
    GameObject& combo = kit.Rect("Combo", field, {600, 60}, {0, 430});
    kit.Text(combo, "", 54).SetIconSheet(digits);
    run.txtCombo = &combo.AddComponent<FontNumber>();

    GameObject& header = kit.Rect("Header", field, {660, 300}, {0, 180});
    kit.Picture(header, "Art/UI/PanelDark", Color::White().WithAlpha(0.85f));
    auto& info = header.AddComponent<InfoOngame>();
    // Titles take up to two lines.
    GameObject& name = kit.Rect("Name", header, {620, 110}, {0, 72});
    info.txtNamesong = &kit.Text(name, "", 46, kInk);
    GameObject& singer = kit.Rect("Singer", header, {620, 50}, {0, -10});
    info.txtSingle = &kit.Text(singer, "", 34, kMuted, kFontRegular);
    GameObject& best = kit.Rect("Best", header, {620, 60}, {0, -86});
    info.txtHightScore = &kit.Text(best, "", 34, kGold);
    info.txtHightScore->SetIconSheet(kit.Sheet("Art/Sheets/Stars"));
}

void BuildContinue(Kit& kit, GameObject& field, GamePlayManager& run) {
    GameObject& panel = kit.Fill("Continues", field);
    kit.Flat(panel, kDim);
    panel.AddComponent<platform::PointerBlocker>();
    auto& offer = panel.AddComponent<SceneContinues>();
    GameObject& title = kit.Rect("Title", panel, {640, 80}, {0, 330});
    kit.Text(title, "Continue?", 64, kInk);
    GameObject& hint = kit.Rect("Hint", panel, {640, 50}, {0, 260});
    kit.Text(hint, "Keep your score and stars", 32, kMuted, kFontRegular);

    GameObject& frame = kit.Rect("Frame", panel, {195, S + 15}, {0, -(S + 15) / 2});
    kit.Picture(frame, "Art/UI/Panel");
    offer.rectButton = &frame.transform();
    GameObject& face = kit.Rect("Face", frame, {180, S});
    kit.Picture(face, "Art/Theme0/Tile0");
    offer.rectColorButton = &face.transform();
    GameObject& ads = kit.Rect("Ads", face, {96, 96}, {0, 60});
    kit.Picture(ads, "Art/UI/IconAds");
    GameObject& count = kit.Rect("Count", face, {180, 110}, {0, -50});
    offer.txtCountCont = &kit.Text(count, "3", 96, kInk);
    kit.ButtonOn(frame, [&offer] { offer.ButtonAds_Click(); });

    GameObject& bar = kit.Rect("Bar", frame, {300, 22}, {0, S / 2 + 50});
    kit.Picture(bar, "Art/UI/BarBack");
    GameObject& barFill = kit.Fill("Fill", bar);
    offer.BarContinues = &kit.Picture(barFill, "Art/UI/BarFill");
    offer.BarContinues->SetType(platform::ImageType::Simple);

    GameObject& decline =
        kit.Rect("NoThanks", frame, {300, 80}, {0, -(S + 15) / 2 - 50}, {0.5f, 1});
    kit.Picture(decline, "Art/UI/ButtonGrey");
    GameObject& label = kit.Fill("Label", decline);
    kit.Text(label, "No, thanks", 36, kInk);
    kit.ButtonOn(decline, [&offer] { offer.ButtonClose_Click(); });
    offer.rectNothank = &decline.transform();
    decline.SetActive(false);

    run.Continues = &panel;
    panel.SetActive(false);
}

void BuildResults(Kit& kit, GameObject& field, GamePlayManager& run) {
    GameObject& panel = kit.Fill("EndGame", field);
    kit.Flat(panel, kDim);
    panel.AddComponent<platform::PointerBlocker>();
    auto& results = panel.AddComponent<SceneEndGame>();
    GameObject& card = kit.Rect("Card", panel, {640, 820}, {0, 20});
    kit.Picture(card, "Art/UI/Panel");
    GameObject& name = kit.Rect("Name", card, {580, 110}, {0, 340});
    results.txtNameSong = &kit.Text(name, "", 42, kInk);
    GameObject& stars = kit.Rect("Stars", card, {580, 120}, {0, 222});
    results.txtStars = &kit.Text(stars, "", 110);
    results.txtStars->SetIconSheet(kit.Sheet("Art/Sheets/Stars"));
    GameObject& score = kit.Rect("Score", card, {580, 110}, {0, 110});
    results.txtScore_EG = &kit.Text(score, "0", 96, kInk);
    GameObject& best = kit.Rect("Best", card, {580, 50}, {0, 30});
    results.txtHightScore = &kit.Text(best, "", 32, kMuted, kFontRegular);
    GameObject& coins = kit.Rect("Coins", card, {580, 70}, {0, -50});
    results.txtGoldPlus = &kit.Text(coins, "", 50, kGold);
    results.txtGoldPlus->SetIconSheet(kit.Sheet("Art/Sheets/Coin"));

    GameObject& replay = kit.Rect("Replay", card, {400, 100}, {0, -185});
    kit.Picture(replay, "Art/UI/ButtonGreen");
    GameObject& replayLabel = kit.Fill("Label", replay);
    kit.Text(replayLabel, "Play again", 42, kInk);
    kit.ButtonOn(replay, [&results] { results.Replay_Click(); });
    GameObject& next = kit.Rect("Next", card, {400, 100}, {0, -310});
    kit.Picture(next, "Art/UI/Button");
    GameObject& nextLabel = kit.Fill("Label", next);
    kit.Text(nextLabel, "Next song", 42, kInk);
    kit.ButtonOn(next, [&results] { results.Next_Click(); });

    run.EndGame = &panel;
    panel.SetActive(false);
}

Loader& BuildLoader(Kit& kit, GameObject& root, GameObject& gameplay) {
    GameObject& cover = kit.Fill("Loader", root);
    auto& loader = cover.AddComponent<Loader>();
    GameObject& curtain = kit.Fill("Curtain", cover);
    loader.imgLoader = &kit.Picture(curtain, "Art/UI/Curtain");
    curtain.AddComponent<platform::PointerBlocker>();
    GameObject& name = kit.Rect("Name", cover, {640, 130}, {0, 110});
    loader.txtNameSong = &kit.Text(name, "", 50, kInk);
    GameObject& singer = kit.Rect("Singer", cover, {640, 50}, {0, 20});
    loader.txtSingle = &kit.Text(singer, "", 34, kMuted, kFontRegular);
    GameObject& bar = kit.Rect("Bar", cover, {480, 24}, {0, -60});
    kit.Picture(bar, "Art/UI/BarBack");
    GameObject& fill = kit.Fill("Fill", bar);
    loader.BarLoading = &kit.Picture(fill, "Art/UI/BarFill");
    loader.BarLoading->SetType(platform::ImageType::Simple);
    GameObject& pct = kit.Rect("Percent", cover, {480, 50}, {0, -110});
    loader.txtLoading = &kit.Text(pct, "", 30, kMuted, kFontRegular);
    loader.GAMEPLAY = &gameplay;
    cover.SetActive(false);
    return loader;
}

MessageBox& BuildMessage(Kit& kit, GameObject& root) {
    GameObject& panel = kit.Fill("Message", root);
    kit.Flat(panel, kDim);
    panel.AddComponent<platform::PointerBlocker>();
    auto& box = panel.AddComponent<MessageBox>();
    GameObject& card = kit.Rect("Card", panel, {620, 440});
    kit.Picture(card, "Art/UI/Panel");
    GameObject& text = kit.Rect("Text", card, {540, 260}, {0, 50});
    box.txtMessage = &kit.Text(text, "", 34, kInk, kFontRegular);
    box.txtMessage->SetOverflow(platform::TextOverflow::Wrap);
    GameObject& ok = kit.Rect("Ok", card, {260, 90}, {0, -140});
    kit.Picture(ok, "Art/UI/Button");
    GameObject& okLabel = kit.Fill("Label", ok);
    kit.Text(okLabel, "OK", 40, kInk);
    kit.ButtonOn(ok, [&box] { box.Close_Click(); });
    panel.SetActive(false);
    return box;
}

std::string CatalogueText(const platform::World& world) {
    if (!world.services().resources) return {};
    auto text = world.services().resources->LoadText("Data/Catalogue");
    if (!text) {
        platform::Log::Error(text.error());
        return {};
    }
    return std::move(text).value();
}

}  // namespace

GameScene BuildGameScene(platform::World& world, const SceneSettings& settings) {
    Kit kit(world);
    GameScene scene;

    // Managers first: the data manager's creation check runs before anything reads the store.
    GameObject& managers = world.CreateObject("Managers");
    assert(world.services().store && "BuildGameScene needs the player's store in world.services()");
    scene.data = &managers.AddComponent<DataManager>(*world.services().store, settings.dataVersion,
                                                     settings.dataVersionRate);
    scene.data->DataLevel = CatalogueText(world);

    GameObject& sfxObj = world.CreateObject("Sfx", &managers);
    scene.sfx = &sfxObj.AddComponent<SfxManager>();
    scene.sfx->aSource = &sfxObj.AddComponent<platform::AudioSource>();
    scene.sfx->LoadClips();
    GameObject& musicObj = world.CreateObject("Music", &managers);
    scene.music = &musicObj.AddComponent<MusicManager>();
    scene.music->aSource = &musicObj.AddComponent<platform::AudioSource>();
    scene.music->aSource->SetClip(world.system<platform::AudioSystem>().Load("Music/MainMusic"));
    scene.music->aSource->SetLoop(true);
    managers.AddComponent<AdManager>();
    scene.touch = &managers.AddComponent<PlayManager>();

    // The canvas: 720 x 1280 reference, world units = canvas units, origin at the centre.
    GameObject& root = world.CreateObject("GamePlay");
    root.transform().MakeRect({kFieldWidth, kFieldHeight});
    scene.root = &root;
    GameObject& field = kit.Fill("GAMEPLAY", root);
    scene.gameplay = &field;

    auto& run = field.AddComponent<GamePlayManager>();
    scene.run = &run;
    GameObject& uiTheme = kit.Fill("UITheme", field);
    run.UITheme = &uiTheme.transform();
    for (int t = 0; t < kThemeCount; ++t)
        run.lstTheme.push_back([&world, t](GameObject& parent) -> GameObject& {
            Kit themeKit(world);
            return BuildTheme(themeKit, parent, t);
        });

    GameObject& top = world.CreateObject("PoinTop", &field);
    top.transform().SetLocalPosition({0, 2 * S, 0});
    run.PoinTop = &top.transform();
    GameObject& line = kit.Rect("LineTap", field, {kFieldWidth, 8});
    kit.Picture(line, "Art/Play/LineTap");
    run.LineTap = &line.transform();

    GameObject& column = world.CreateObject("SpawnNode", &field);
    scene.spawner = &column.AddComponent<SpawnNode>();
    scene.spawner->Speed = settings.speed;
    scene.spawner->NodeTemplate = [&world](GameObject& parent) -> GameObject& {
        Kit tileKit(world);
        return BuildTile(tileKit, parent);
    };

    GameObject& rain = world.CreateObject("GoldWinDown", &field);
    scene.goldRain = &rain.AddComponent<GoldWinDown>();
    scene.goldRain->LineGoldTemplate = [&world](GameObject& parent) -> GameObject& {
        Kit lineKit(world);
        return BuildGoldLine(lineKit, parent);
    };

    // Just below the field's bottom edge: a tile leaves the field when its box stops overlapping
    // this.
    GameObject& wall = world.CreateObject("WallBottom", &field);
    wall.SetTag("wallbottom");
    wall.transform().SetLocalPosition({0, -kFieldHeight / 2 - 10, 0});
    wall.AddComponent<platform::BoxCollider>(Vec2{kFieldWidth * 2, 20});

    auto& fx = field.AddComponent<EffectOnGame>();
    scene.effects = &fx;
    fx.Perfect = &BuildRating(kit, field, "Perfect", 1, 26, 520);
    fx.Great = &BuildRating(kit, field, "Great", 2, 18, 420);
    fx.Cool = &BuildRating(kit, field, "Cool", 0, 12, 320);
    BuildStarBar(kit, field, fx);
    BuildHud(kit, field, run);

    GameObject& goldCount = kit.Rect("GoldCount", field, {600, 70}, {0, 330});
    scene.goldRain->txtGoldTaped = &kit.Text(goldCount, "", 56, kGold);
    scene.goldRain->txtGoldTaped->SetIconSheet(kit.Sheet("Art/Sheets/Coin"));
    GameObject& bonus = kit.Rect("BonusMode", field, {10, 10}, {0, 0});
    {
        auto& s = Burst(kit, bonus, 1, 1.5f, 90, {0.8f, 1.6f}, {300, 900}, {14, 40}).settings();
        s.AddBurst(0.4f, 60);
        s.shape = platform::EmitterShape::Circle;
        s.radius = 30;
        s.gravity = {0, -600};
        s.damping = 1.2f;
        s.frameMode = platform::SheetFrameMode::Random;
    }
    scene.goldRain->BonusMode = &Group(bonus);

    BuildContinue(kit, field, run);
    scene.continues = SceneContinues::instance;
    BuildResults(kit, field, run);
    scene.results = SceneEndGame::instance;
    field.SetActive(false);

    scene.loader = &BuildLoader(kit, root, field);
    scene.message = &BuildMessage(kit, root);
    scene.messagePanel = &scene.message->gameObject();
    return scene;
}

}  // namespace keyrain::scene
