/*
 * Lays out the panel for the end of a run as one tree: a dimming overlay on the field, a card on
 * that, then rows of text and three buttons. The SceneEndGame component sits on the overlay itself
 * and is given pointers to the labels, while the buttons call back into it. The whole tree is
 * wired before it is hidden, and the caller gets a reference to that component.
 */
#include "scene/results_scene.h"

#include "play_ui/scene_end_game.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

// Where the results' parts sit: a card a little above the centre, its rows
// from the top (canvas units, from the card's centre).
struct ResultsLayout {
    Vec2 cardSize{640, 920}, cardPos{0, 0};
    Vec2 nameSize{580, 110}, namePos{0, 370};  // titles take up to two lines
    float nameFont = 42;
    Vec2 starsSize{580, 120}, starsPos{0, 252};
    float starsFont = 110;
    Vec2 scoreSize{580, 110}, scorePos{0, 140};
    float scoreFont = 96;
    Vec2 bestSize{580, 50}, bestPos{0, 60};
    float bestFont = 32;
    Vec2 coinsSize{580, 70}, coinsPos{0, -20};
    float coinsFont = 50;
    // The buttons step down by 115 with a height of 96, which leaves 19 units between them. The
    // lowest ends at -375 - 48 = -423, inside the card's bottom edge at -460.
    Vec2 buttonSize{400, 96}, replayPos{0, -145}, nextPos{0, -260}, homePos{0, -375};
    float buttonFont = 42;
};
constexpr ResultsLayout kLayout;

}  // namespace

SceneEndGame& BuildResultsScene(Kit& kit, GameObject& field) {
    GameObject& panel = kit.Overlay("EndGame", field);
    auto& results = panel.AddComponent<SceneEndGame>();
    GameObject& card = kit.Rect("Card", panel, kLayout.cardSize, kLayout.cardPos);
    kit.Picture(card, "Art/UI/Panel");
    GameObject& name = kit.Rect("Name", card, kLayout.nameSize, kLayout.namePos);
    results.txtNameSong = &kit.Text(name, "", kLayout.nameFont, kInk);
    GameObject& stars = kit.Rect("Stars", card, kLayout.starsSize, kLayout.starsPos);
    results.txtStars = &kit.Text(stars, "", kLayout.starsFont);
    // Sheet() gives null when the world has no sprite service, so this label can be handed no
    // icons.
    results.txtStars->SetIconSheet(kit.Sheet("Art/Sheets/Stars"));
    GameObject& score = kit.Rect("Score", card, kLayout.scoreSize, kLayout.scorePos);
    results.txtScore_EG = &kit.Text(score, "0", kLayout.scoreFont, kInk);
    GameObject& best = kit.Rect("Best", card, kLayout.bestSize, kLayout.bestPos);
    results.txtHightScore = &kit.Text(best, "", kLayout.bestFont, kMuted, kFontRegular);
    GameObject& coins = kit.Rect("Coins", card, kLayout.coinsSize, kLayout.coinsPos);
    results.txtGoldPlus = &kit.Text(coins, "", kLayout.coinsFont, kGold);
    results.txtGoldPlus->SetIconSheet(kit.Sheet("Art/Sheets/Coin"));

    // The three callbacks keep a reference to the component on the panel, so it must live as long
    // as the buttons beneath it.
    kit.TextButton("Replay", card, kLayout.buttonSize, kLayout.replayPos, "Art/UI/ButtonGreen",
                   "Play again", kLayout.buttonFont, [&results] { results.Replay_Click(); });
    kit.TextButton("Next", card, kLayout.buttonSize, kLayout.nextPos, "Art/UI/Button", "Next song",
                   kLayout.buttonFont, [&results] { results.Next_Click(); });
    kit.TextButton("Home", card, kLayout.buttonSize, kLayout.homePos, "Art/UI/ButtonGrey", "Home",
                   kLayout.buttonFont, [&results] { results.Home_Click(); });

    panel.SetActive(false);
    return results;
}

}  // namespace keyrain::scene
