/*
 * Builds the play field: the run, the tile column, the themes, the gold rain and the displays
 * around them. BuildPlayField makes the fixed parts once and gives the run, the column and the
 * rain templates for the rest, so tiles, themes and gold lines are made later, on call. A theme is
 * joined to the run and the column by callbacks set in BindTheme. One-shot effects are emitters
 * shaped by the builders and put under a ParticeControl, stopped until something plays them.
 * Positions count from the field's centre, while tiles stand on their lower edge.
 */
#include "scene/play_field.h"

#include <string>
#include <string_view>

#include "chart/tile_layout.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/info_node.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "platform/physics/physics.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/font_number.h"
#include "play_ui/gold_win_down.h"
#include "play_ui/info_ongame.h"
#include "play_ui/partice_control.h"
#include "scene/scene_kit.h"
#include "shell/screen_adaptation.h"

namespace keyrain::scene {

using platform::Color;
using platform::GameObject;
using platform::Vec2;

namespace {

constexpr float S = kTileHeight;
// The theme number is its place in lstTheme, its row in kRingColours and the digit in its picture
// folder, so a new theme needs an entry in both of the latter.
constexpr int kThemeCount = 5;
// The high-contrast theme: double tiles of their own, no drifting lights, no ring.
constexpr int kClearTheme = 4;

// Where the field's parts sit (canvas units, from the field's centre).
struct PlayFieldLayout {
    Vec2 tileSize{kLaneWidth, S};
    // Made with no height, so the bar does not show until its height is set.
    Vec2 holdBarSize{168, 0};
    Vec2 missMarkSize{120, 120};
    // The tap line is where a pressed tile is rated best: S / 3 - S.
    float tapLineY = static_cast<float>(kTileHeight / 3 - kTileHeight);
    Vec2 tapLineSize{kFieldWidth, 24};  // the line with its glow
    float topMarkerY = 2 * S;           // twice a tile above the centre
    // Just below the field's bottom edge: a tile leaves the field when its box
    // stops overlapping this.
    Vec2 wallSize{kFieldWidth * 2, 20};
    // With 20 of height centred 10 below the edge, the wall's top lies on the field's bottom edge.
    float wallY = -kFieldHeight / 2 - 10;

    // A theme: its ring on the tap line, its start button on the second lane.
    Vec2 ringSize{240, 240};
    Vec2 startPos{kLaneX[1], 0};
    Vec2 startCaptionSize{kLaneWidth, 80};
    float startCaptionFont = 38;
    Vec2 lightsSize{720, 10};
    float lightsY = -660;

    Vec2 coinSize{110, 110};

    // A rating bursts at the tapped lane: sparks across the lane, its word over them,
    // kept far enough from the edges for the word to stay whole.
    float ratingEdgeLength = 160;
    float wordSize = 220;
    // The word is 220 wide and peaks at 1.1 times that, so centred at 235 it reaches 235 + 121 =
    // 356, within half of a 720 canvas.
    float ratingEdge = 235;

    Vec2 starBarSize{440, 16}, starBarPos{0, 596};
    Vec2 starBarHeadSize{40, 40};
    Vec2 starSize{58, 58};

    Vec2 scoreSize{600, 90}, scorePos{0, 510};
    float scoreFont = 84;
    Vec2 comboSize{600, 60}, comboPos{0, 430};
    float comboFont = 54;
    // The song header; titles take up to two lines.
    Vec2 headerSize{660, 300}, headerPos{0, 180};
    // Inside a header reaching 150 either way, the name covers 17 to 127, the singer -35 to 15 and
    // the best result -116 to -56.
    Vec2 headerNameSize{620, 110}, headerNamePos{0, 72};
    float headerNameFont = 46;
    Vec2 headerSingerSize{620, 50}, headerSingerPos{0, -10};
    float headerSingerFont = 34;
    Vec2 headerBestSize{620, 60}, headerBestPos{0, -86};
    float headerBestFont = 34;
    Vec2 goldCountSize{600, 70}, goldCountPos{0, 330};
    float goldCountFont = 56;
};
constexpr PlayFieldLayout kLayout;

// Ring colour per stage of each theme (the pictures carry the rest).
constexpr Color kRingColours[kThemeCount][4] = {
    {Color::Hex(0x7F6BFF), Color::Hex(0x4FC3FF), Color::Hex(0xC56BFF), Color::Hex(0xFF6BB5)},
    {Color::Hex(0x3FE0B0), Color::Hex(0x52D6FF), Color::Hex(0x9DFF7A), Color::Hex(0x3FA8E0)},
    {Color::Hex(0xFF8A3F), Color::Hex(0xFF5A5A), Color::Hex(0xFFC23F), Color::Hex(0xFF3F8A)},
    {Color::Hex(0xFF9AD5), Color::Hex(0xC9A0FF), Color::Hex(0xFFB7C9), Color::Hex(0xA0C4FF)},
    {Color::Hex(0x000000), Color::Hex(0x121212), Color::Hex(0x202020), Color::Hex(0x303030)},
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
    // No steady flow: with looping off and the rate at 0, the sparks come from AddBurst alone, so
    // the count given is the count shown.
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
    // Called once the emitters are in place; the Stop leaves the effect waiting for a caller to
    // play it.
    auto& group = obj.AddComponent<ParticeControl>();
    group.Stop();
    return group;
}

// --- Templates -----------------------------------------------------------------

// One tile: face, long body and hold bar, box, and the partner of a double.
GameObject& BuildTile(Kit& kit, GameObject& column) {
    const Vec2 size = kLayout.tileSize;
    GameObject& tile = kit.world().CreateObject("Tile", &column);
    tile.SetTag("nodeofc");
    auto& node = tile.AddComponent<InfoNode>();
    // The tile's origin is its lower edge, so the box is centred half a tile up to cover the same
    // area as the face, whose pivot is its lower edge too.
    node.boxColl = &tile.AddComponent<platform::BoxCollider>(size, Vec2{0, S / 2});

    GameObject& face = kit.Rect("Face", tile, size, {0, 0}, {0.5f, 0});
    node.rectNote = &face.transform();
    node.imgNote = &kit.Picture(face, "Art/Theme0/Tile0");

    // Offsets count from the face's centre, so -S / 2 is its lower edge. With the pivot there as
    // well, a longer body grows upward from where the tile begins.
    GameObject& body = kit.Rect("Long", face, size, {0, -S / 2}, {0.5f, 0});
    node.rectNoteLong = &body.transform();
    node.imgNoteLong = &kit.Picture(body, "Art/Theme0/TileLong0");

    // Made after the long body, so it is drawn over it, and anchored the same way so that both
    // grow from one edge.
    GameObject& bar = kit.Rect("Hold", face, kLayout.holdBarSize, {0, -S / 2}, {0.5f, 0});
    node.rectNoteTap = &bar.transform();
    node.imgNoteTap = &kit.Picture(bar, "Art/Theme0/TileTap0");

    // The partner hangs under the tile and moves with it. It has its own box and face, and stays
    // hidden until the tile is used as a double.
    GameObject& partner = kit.world().CreateObject("Double", &tile);
    partner.SetTag("notedouble");
    auto& dbl = partner.AddComponent<InfoNodeDouble>();
    dbl.boxColl = &partner.AddComponent<platform::BoxCollider>(size, Vec2{0, S / 2});
    GameObject& partnerFace = kit.Rect("Face", partner, size, {0, 0}, {0.5f, 0});
    dbl.rectNote = &partnerFace.transform();
    dbl.imgNote = &kit.Picture(partnerFace, "Art/Theme0/Tile0");
    dbl.noteParrent = &node;
    node.sprMiss = kit.Sprite("Art/Play/TileMiss");
    node.sprMissLong = kit.Sprite("Art/Play/TileMissLong");
    // Over the long body and the hold bar: the bottom tile's worth of the tile.
    GameObject& mark = kit.Rect("MissMark", tile, kLayout.missMarkSize, {0, S / 2});
    node.imgMissMark = &kit.Picture(mark, "Art/Play/MissMark");
    node.imgMissMark->SetPreserveAspect(true);
    mark.SetActive(false);
    node.nodeDouble = &dbl;
    partner.SetActive(false);
    return tile;
}

// One line of the gold rain: four gold tiles, one per lane.
GameObject& BuildGoldLine(Kit& kit, GameObject& container) {
    const Vec2 size = kLayout.tileSize;
    GameObject& line = kit.Rect("GoldLine", container, size, {0, 0}, {0.5f, 0});
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const auto x = static_cast<float>(kLaneX[static_cast<std::size_t>(lane)]);
        GameObject& tile = kit.Rect("Gold" + std::to_string(lane), line, size, {x, 0}, {0.5f, 0});
        tile.SetTag("goldwin");
        kit.Picture(tile, "Art/Play/GoldTile");
        tile.AddComponent<platform::BoxCollider>(size, Vec2{0, S / 2});
        auto& gold = tile.AddComponent<InfoGoldWinDown>();
        GameObject& coin = kit.Rect("Coin", tile, kLayout.coinSize);
        gold.imgGold = &kit.Picture(coin, "Art/Play/Coin");
    }
    return line;
}

ParticeControl& BuildStageLights(Kit& kit, GameObject& parent, int row, Color tint) {
    GameObject& obj = kit.Rect("Lights", parent, kLayout.lightsSize, {0, kLayout.lightsY});
    auto& emitter = kit.Particles(obj, row);
    auto& s = emitter.settings();
    // At 7 a second and lives of 4.5 to 7 seconds, about 40 lights drift at once.
    s.rateOverTime = 7;
    s.startLifetime = {4.5f, 7.f};
    s.startSpeed = {70, 180};
    s.startSize = {10, 34};
    s.startColor = {tint.WithAlpha(0.35f), tint.WithAlpha(0.8f)};
    // Clear at birth, full at 0.3 of the life, clear again at the end, so lights neither pop in
    // nor out.
    s.colorOverLifetime = {Color::White().WithAlpha(0), 0.3f, Color::White(),
                           Color::White().WithAlpha(0)};
    s.shape = platform::EmitterShape::Edge;
    s.edgeLength = kLayout.lightsSize.x;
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
    const bool clear = t == kClearTheme;
    // lstNoteDouble is filled for the clear theme alone; the others leave it as ThemeManager made
    // it.
    if (clear)
        for (int s = 0; s < 4; ++s)
            theme.lstNoteDouble[static_cast<std::size_t>(s)] =
                kit.Sprite(base + "TileDouble" + std::to_string(s));
    GameObject& bg = kit.Fill("Background", root);
    theme.imgBG = &bg.AddComponent<platform::Image>(theme.lstBG[0]);
    GameObject& behind = kit.Fill("Behind", root);
    // A second full-size picture over the first, with the same sprite and no opacity, so what
    // shows at the start is imgBG.
    theme.imgBehind = &behind.AddComponent<platform::Image>(theme.lstBG[0]);
    theme.imgBehind->SetAlpha(0);
    if (!clear) {
        // Adding t shifts which sheet row a stage gets, so themes differ: stage 0 uses row 2 in
        // theme 0 and row 3 in theme 1. The clear theme skips this block, leaving its lights and
        // ring links unset.
        for (int s = 0; s < 4; ++s)
            theme.lstParBG[static_cast<std::size_t>(s)] =
                &BuildStageLights(kit, root, kStageRow[(s + t) % 4], kRingColours[t][s]);
        GameObject& ring = kit.Rect("Ring", root, kLayout.ringSize, {0, kLayout.tapLineY});
        theme.imgTranslateBG = &kit.Picture(ring, "Art/Theme/Ring");
        theme.TranslateBG = &ring.transform();
        // Scale 0 keeps the ring out of sight until something grows it.
        ring.transform().SetLocalScale(0);
    }

    GameObject& start = kit.Rect("ButtonStart", root, kLayout.tileSize, kLayout.startPos);
    kit.Picture(start, base + "Tile0");
    // The clear theme's keys are light: what is written on them is dark.
    theme.inkOnTile = clear ? Color::Hex(0x101418) : kInk;
    GameObject& caption = kit.Rect("Caption", start, kLayout.startCaptionSize);
    kit.Text(caption, "START", kLayout.startCaptionFont, theme.inkOnTile);
    // The theme component is on the root above this button, so the captured reference lasts as
    // long as the button does.
    kit.ButtonOn(start, [&theme] { theme.ButtonStart_Click(); });
    kit.Glint(start);
    theme.ButtonStart = &start;
    return root;
}

// What a theme asks of the play screen it dresses: the column's tile pictures,
// where the tap line is, and the run's start.
void BindTheme(ThemeManager& theme, GamePlayManager& run, SpawnNode& column) {
    // The handlers hold references to the column and the run, so both have to outlive the theme.
    theme.giveTiles = [&column](const platform::Sprite* note, const platform::Sprite* noteLong,
                                const platform::Sprite* noteTap,
                                const platform::Sprite* noteDouble) {
        column.SetTheme(note, noteLong, noteTap, noteDouble);
    };
    // Read at call time rather than copied here, so the theme gets the run's current tile size and
    // tap height.
    theme.tapLine = [&run] { return ThemeManager::TapLine{run.sizeNode, run.yPosTap}; };
    theme.onStart = [&run] { run.START_GAMEPLAY(); };
}

// --- The field's parts -----------------------------------------------------------

void BuildStarBar(Kit& kit, GameObject& field, EffectOnGame& fx) {
    const float width = kLayout.starBarSize.x;
    GameObject& bar = kit.Rect("StarBar", field, kLayout.starBarSize, kLayout.starBarPos);
    bar.AddComponent<UiTaiTho>();  // clear of a notch
    kit.Picture(bar, "Art/Play/StarBarBack");
    GameObject& fill = kit.Fill("Fill", bar);
    fx.imgLineOn = &kit.Picture(fill, "Art/Play/StarBarFill");
    fx.imgLineOn->SetType(platform::ImageType::Simple);
    fx.imgLineOn->SetFillMethod(platform::FillMethod::Horizontal);
    GameObject& head = kit.Rect("Head", bar, kLayout.starBarHeadSize, {width / 2, 0});
    kit.Picture(head, "Art/Play/StarBarHead");
    fx.EffHead = &head.transform();
    fx.sprStarOff = kit.Sprite("Art/Play/StarOff");
    fx.sprStarOn = kit.Sprite("Art/Play/StarOn");
    // A star at each third of the bar.
    for (int i = 0; i < 3; ++i) {
        // With a width of 440 the stars land at about -73, 73 and 220, so the third stands on the
        // bar's end.
        const float x = -width / 2 + width * static_cast<float>(i + 1) / 3.f;
        GameObject& star = kit.Rect("Star" + std::to_string(i + 1), bar, kLayout.starSize, {x, 0});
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

// A rating's sparks, rising from the tap line across the tapped lane, and its word.
ParticeControl& BuildRating(Kit& kit, GameObject& field, std::string_view name, int row, int count,
                            float speed) {
    GameObject& obj = kit.Rect(name, field, {10, 10}, {0, kLayout.tapLineY});
    // speed is the fastest spark and 0.4 of it the slowest: Perfect's 520 gives 208 to 520.
    auto& s = Burst(kit, obj, row, 0.5f, count, {0.35f, 0.7f}, {speed * 0.4f, speed}, {12, 30})
                  .settings();
    s.shape = platform::EmitterShape::Edge;
    s.edgeLength = kLayout.ratingEdgeLength;
    s.direction = 90;
    s.spread = 70;
    s.gravity = {0, -300};
    s.damping = 1.5f;

    // The word pops a little past full size, rises and fades.
    GameObject& word = kit.Rect("Word", obj, {10, 10}, {0, kLayout.wordSize * 0.45f});
    // The word is an emitter too, with a burst of a single particle, so it plays and fades with
    // the same machinery as the sparks.
    auto& w = word.AddComponent<platform::ParticleEmitter>(1);
    // name doubles as part of the picture's name: Perfect loads Art/Play/WordPerfect, so renaming
    // a rating means renaming its picture.
    w.SetSprite(kit.Sprite("Art/Play/Word" + std::string(name)));
    auto& ws = w.settings();
    ws.looping = false;
    ws.duration = 0.6f;
    ws.rateOverTime = 0;
    ws.AddBurst(0, 1);
    ws.startLifetime = {0.6f, 0.6f};
    ws.startSpeed = {120, 120};
    ws.direction = 90;
    ws.damping = 3;
    ws.startSize = {kLayout.wordSize, kLayout.wordSize};
    // Starts at 0.6 of full size, reaches 1.1 at a fifth of its life, 0.12 seconds in, and settles
    // to 1.
    ws.sizeOverLifetime = {0.6f, 0.2f, 1.1f, 1.f};
    ws.colorOverLifetime = {Color::White(), 0.7f, Color::White(), Color::White().WithAlpha(0)};
    // Grouped after the word is added, so that neither emitter is missing when the effect is
    // stopped.
    return Group(obj);
}

void BuildHud(Kit& kit, GameObject& field, GamePlayManager& run) {
    const platform::IconSheet* digits = kit.Sheet("Art/Sheets/Digits");
    GameObject& score = kit.Rect("Score", field, kLayout.scoreSize, kLayout.scorePos);
    kit.Text(score, "", kLayout.scoreFont).SetIconSheet(digits);
    // The label and its digit sheet are set up before the FontNumber joins them on the same
    // object; the combo follows the same order.
    run.txtScore = &score.AddComponent<FontNumber>();
    score.AddComponent<UiTaiTho>();
    GameObject& combo = kit.Rect("Combo", field, kLayout.comboSize, kLayout.comboPos);
    kit.Text(combo, "", kLayout.comboFont).SetIconSheet(digits);
    run.txtCombo = &combo.AddComponent<FontNumber>();
    combo.AddComponent<UiTaiTho>();

    GameObject& header = kit.Rect("Header", field, kLayout.headerSize, kLayout.headerPos);
    kit.Picture(header, "Art/UI/PanelDark", Color::White().WithAlpha(0.85f));
    auto& info = header.AddComponent<InfoOngame>();
    GameObject& name = kit.Rect("Name", header, kLayout.headerNameSize, kLayout.headerNamePos);
    info.txtNamesong = &kit.Text(name, "", kLayout.headerNameFont, kInk);
    info.txtNamesong->SetOverflow(platform::TextOverflow::Balanced);
    info.txtNamesong->SetMaxLines(2);
    GameObject& singer =
        kit.Rect("Singer", header, kLayout.headerSingerSize, kLayout.headerSingerPos);
    info.txtSingle = &kit.Text(singer, "", kLayout.headerSingerFont, kMuted, kFontRegular);
    info.txtSingle->SetMaxLines(1);
    GameObject& best = kit.Rect("Best", header, kLayout.headerBestSize, kLayout.headerBestPos);
    // Labels tint their icons: white keeps the stars' own colours.
    info.txtHightScore = &kit.Text(best, "", kLayout.headerBestFont, kInk);
    info.txtHightScore->SetIconSheet(kit.Sheet("Art/Sheets/Stars"));
}

// The bonus after a first three-star finish: its coin counter and its burst.
void BuildGoldRainDisplay(Kit& kit, GameObject& field, GoldWinDown& rain) {
    GameObject& goldCount =
        kit.Rect("GoldCount", field, kLayout.goldCountSize, kLayout.goldCountPos);
    rain.txtGoldTaped = &kit.Text(goldCount, "", kLayout.goldCountFont, kGold);
    rain.txtGoldTaped->SetIconSheet(kit.Sheet("Art/Sheets/Coin"));
    GameObject& bonus = kit.Rect("BonusMode", field, {10, 10}, {0, 0});
    auto& s = Burst(kit, bonus, 1, 1.5f, 90, {0.8f, 1.6f}, {300, 900}, {14, 40}).settings();
    // A second burst 0.4 seconds in, well before the 1.5 second end, brings the total to 150
    // sparks.
    s.AddBurst(0.4f, 60);
    s.shape = platform::EmitterShape::Circle;
    s.radius = 30;
    s.gravity = {0, -600};
    s.damping = 1.2f;
    s.frameMode = platform::SheetFrameMode::Random;
    rain.BonusMode = &Group(bonus);
}

}  // namespace

PlayField BuildPlayField(Kit& kit, GameObject& root, float speed) {
    platform::World& world = kit.world();
    PlayField out;
    GameObject& field = kit.Fill("GAMEPLAY", root);
    out.field = &field;

    auto& run = field.AddComponent<GamePlayManager>();
    out.run = &run;
    // Early among the field's children, so themes placed under it are drawn behind the tiles and
    // the numbers.
    GameObject& uiTheme = kit.Fill("UITheme", field);
    run.UITheme = &uiTheme.transform();

    GameObject& top = world.CreateObject("PoinTop", &field);
    top.transform().SetLocalPosition({0, kLayout.topMarkerY, 0});
    run.PoinTop = &top.transform();
    GameObject& line = kit.Rect("LineTap", field, kLayout.tapLineSize);
    kit.Picture(line, "Art/Play/LineTap");
    run.LineTap = &line.transform();

    GameObject& column = world.CreateObject("SpawnNode", &field);
    out.spawner = &column.AddComponent<SpawnNode>();
    out.spawner->Speed = speed;
    // The template is kept and may be called after this function returns, so it holds the world
    // and makes its own Kit. Capturing the world reference by reference binds to the world itself,
    // not to the local name.
    out.spawner->NodeTemplate = [&world](GameObject& parent) -> GameObject& {
        Kit tileKit(world);
        return BuildTile(tileKit, parent);
    };
    // This stores builders; no theme is made yet. t is copied so a builder keeps its own number,
    // and the spawner is copied as a pointer, so the SpawnNode has to exist before the loop.
    for (int t = 0; t < kThemeCount; ++t)
        run.lstTheme.push_back(
            [&world, &run, column = out.spawner, t](GameObject& parent) -> GameObject& {
                Kit themeKit(world);
                GameObject& theme = BuildTheme(themeKit, parent, t);
                // BuildTheme puts the ThemeManager on the object it returns, so the lookup finds
                // it. Binding comes before the theme is handed out, so its handlers are set when
                // the run first uses it.
                BindTheme(*theme.GetComponent<ThemeManager>(), run, *column);
                return theme;
            });

    GameObject& rain = world.CreateObject("GoldWinDown", &field);
    out.goldRain = &rain.AddComponent<GoldWinDown>();
    out.goldRain->LineGoldTemplate = [&world](GameObject& parent) -> GameObject& {
        Kit lineKit(world);
        return BuildGoldLine(lineKit, parent);
    };

    GameObject& wall = world.CreateObject("WallBottom", &field);
    wall.SetTag("wallbottom");
    wall.transform().SetLocalPosition({0, kLayout.wallY, 0});
    wall.AddComponent<platform::BoxCollider>(kLayout.wallSize);

    auto& fx = field.AddComponent<EffectOnGame>();
    out.effects = &fx;
    // Better ratings get more and faster sparks: 26 at up to 520, then 18 at 420, then 12 at 320.
    fx.Perfect = &BuildRating(kit, field, "Perfect", 1, 26, 520);
    fx.Great = &BuildRating(kit, field, "Great", 2, 18, 420);
    fx.Cool = &BuildRating(kit, field, "Cool", 0, 12, 320);
    fx.xRatingEdge = kLayout.ratingEdge;
    // Made after the column, so the bar, the numbers and the coin counter are drawn over falling
    // tiles.
    BuildStarBar(kit, field, fx);
    BuildHud(kit, field, run);
    BuildGoldRainDisplay(kit, field, *out.goldRain);
    return out;
}

}  // namespace keyrain::scene
