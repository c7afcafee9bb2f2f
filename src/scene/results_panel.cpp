#include "scene/results_panel.h"

#include <string>

#include "menu/game_menu_manager.h"
#include "menu/info_level.h"
#include "menu/list_level_v2.h"
#include "platform/input/list_view.h"
#include "play_ui/gold_reward.h"
#include "play_ui/offset_histogram.h"
#include "play_ui/scene_end_game.h"
#include "scene/scene_kit.h"
#include "scene/song_row_parts.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::HorizontalAlign;
using platform::Label;
using platform::Vec2;

namespace {

// Where the results' parts sit (canvas units). The card stands under the
// top bar (which ends at y 520); the menu rests at the bottom of the screen
// and waits below it until the presentation is over.
struct ResultsLayout {
    Vec2 cardSize{680, 590}, cardPos{0, 212};
    // In the card, from its centre.
    Vec2 outcomeSize{600, 44}, outcomePos{0, 256};
    float outcomeFont = 30;
    Vec2 avatarSize{110, 110}, avatarPos{-250, 178};
    float avatarFont = 94;
    Vec2 nameSize{470, 100}, namePos{60, 178};  // titles take up to two lines
    float nameFont = 36;
    Vec2 starSize{116, 116};
    float starsY = 62, starStep = 136;
    Vec2 scoreSize{380, 96}, scorePos{-110, -40};
    float scoreFont = 84;
    // The timing chart beside the score: its bars stand on a base line, with early and late
    // under their ends and the mean between them.
    Vec2 timingSize{236, 96}, timingPos{192, -40};
    float barsBaseY = -18, barStep = 20, barWidth = 14, barMax = 56, barMin = 3;
    Vec2 zeroSize{2, 66};
    Vec2 sideSize{50, 24};
    float sideY = -34, sideFont = 17;
    Vec2 meanSize{150, 24};
    float meanFont = 17;
    Vec2 bestSize{600, 40}, bestPos{0, -100};
    float bestFont = 26;
    Vec2 coinsSize{600, 60}, coinsPos{0, -150};
    float coinsFont = 44;
    Vec2 fromSize{600, 30}, fromPos{0, -190};
    float fromFont = 21;
    Vec2 x2Size{440, 74}, x2Pos{0, -245};
    float x2Font = 28;
    Vec2 x2IconSize{44, 44};
    float x2IconX = -176;
    Vec2 x2TextSize{360, 60};
    float x2TextX = 22;

    // The menu: anchored at the bottom middle, its pivot on its bottom edge.
    Vec2 menuSize{720, 530};
    float menuHiddenY = -560;
    Vec2 buttonSize{320, 92};
    float buttonsY = 210, homeX = -172, replayX = 172, buttonFont = 38;
    Vec2 moreSize{680, 34}, morePos{0, 140};
    float moreFont = 24;
    Vec2 watchSize{210, 32}, watchPos{225, 146};  // at the right of the list's heading, in its gap
    float watchFont = 18;
    Vec2 listSize{720, 384}, listPos{0, -64};
    float rowHeight = 112, rowSpacing = 10, listPad = 20;

    // A short row (680 wide): picture, title and singer, best stars, the buttons.
    Vec2 headSize{96, 96}, headPos{-278, 0};
    float headFont = 80;
    float textLeft = -218, textWidth = 300;
    Vec2 nameRowSize{300, 56};
    float nameRowY = 18, nameRowFont = 25;
    Vec2 singerSize{300, 28};
    float singerY = -30, singerFont = 20;
    Vec2 starRowSize{112, 40}, starRowPos{134, 0};
    float starRowFont = 30;
    // As the menu's rows lay them out (song_row_parts.h), smaller.
    RowButtonsLayout buttons{.playSize{120, 80},
                             .playPos{266, 0},
                             .playFont = 28,
                             .unlockSize{120, 48},
                             .goldPos{266, 27},
                             .adsPos{266, -27},
                             .coinSize{36, 36},
                             .coinX = -30,
                             .coinFont = 24,
                             .priceSize{70, 36},
                             .priceX = 16,
                             .priceFont = 22,
                             .adsIconSize{32, 32},
                             .adsIconX = -30,
                             .adsTextSize{64, 36},
                             .adsTextX = 16,
                             .adsFont = 21};
};
constexpr ResultsLayout kLayout;

// The short row of the results' song list: its buttons start the next song
// from the results screen.
GameObject& BuildShortRow(Kit& kit, GameObject& parent) {
    const ResultsLayout& L = kLayout;
    GameObject& row = kit.Rect("Row", parent, {680, L.rowHeight});
    kit.Picture(row, "Art/UI/RowBack");
    auto& info = row.AddComponent<InfoLevel>();
    info.HEAD =
        &IconLabel(kit, row, "HEAD", L.headSize, L.headPos, L.headFont, "Art/Sheets/Avatars");
    const float textX = L.textLeft + L.textWidth / 2;
    info.NAMESONG = &RowText(kit, row, "NAMESONG", L.nameRowSize, {textX, L.nameRowY},
                             L.nameRowFont, kInk, kFontBold, HorizontalAlign::Left);
    info.NAMESONG->SetOverflow(platform::TextOverflow::Wrap);
    info.NAMESONG->SetMaxLines(2);
    info.NAMESONG->SetAlignment(HorizontalAlign::Left, platform::VerticalAlign::Bottom);
    info.SINGER = &RowText(kit, row, "SINGER", L.singerSize, {textX, L.singerY}, L.singerFont,
                           kMuted, kFontRegular, HorizontalAlign::Left);
    info.SINGER->SetMaxLines(1);
    info.BESTSTAR = &IconLabel(kit, row, "BESTSTAR", L.starRowSize, L.starRowPos, L.starRowFont,
                               "Art/Sheets/Stars");

    BuildRowButtons(kit, row, info, L.buttons, RowForm::Short);
    return row;
}

// The bars of the timing chart, early on the left, with the Perfect point marked between them.
void BuildTiming(Kit& kit, GameObject& card, OffsetHistogram& timing) {
    const ResultsLayout& L = kLayout;
    GameObject& box = kit.Rect("Timing", card, L.timingSize, L.timingPos);
    timing.root = &box;
    timing.barWidth = L.barWidth;
    timing.maxHeight = L.barMax;
    timing.minHeight = L.barMin;
    constexpr int kMiddle = TapOffsets::kBins / 2;
    kit.Flat(kit.Rect("Zero", box, L.zeroSize, {0, L.barsBaseY - 4}, {0.5f, 0}), kMuted);
    for (int i = 0; i < TapOffsets::kBins; ++i) {
        const float x = static_cast<float>(i - kMiddle) * L.barStep;
        GameObject& bar = kit.Rect("Bar" + std::to_string(i), box, {L.barWidth, L.barMin},
                                   {x, L.barsBaseY}, {0.5f, 0});
        timing.bars[static_cast<std::size_t>(i)] = &kit.Flat(bar, i == kMiddle ? kGold : kInk);
    }
    const float sideX = L.timingSize.x / 2 - L.sideSize.x / 2;
    kit.Text(kit.Rect("Early", box, L.sideSize, {-sideX, L.sideY}), "early", L.sideFont, kMuted,
             kFontRegular, HorizontalAlign::Left);
    kit.Text(kit.Rect("Late", box, L.sideSize, {sideX, L.sideY}), "late", L.sideFont, kMuted,
             kFontRegular, platform::HorizontalAlign::Right);
    timing.txtMean =
        &kit.Text(kit.Rect("Mean", box, L.meanSize, {0, L.sideY}), "", L.meanFont, kInk);
    box.SetActive(false);
}

// Avatar, title, the three star slots, score, best score, coins won and the
// double-coins button.
void BuildCard(Kit& kit, GameObject& body, SceneEndGame& results) {
    const ResultsLayout& L = kLayout;
    GameObject& card = kit.Rect("Card", body, L.cardSize, L.cardPos);
    kit.Picture(card, "Art/UI/PopupPanel");  // opaque: the field and the rain stay behind it
    results.txtOutcome =
        &RowText(kit, card, "Outcome", L.outcomeSize, L.outcomePos, L.outcomeFont, kGold);
    results.txtAvatar = &IconLabel(kit, card, "Avatar", L.avatarSize, L.avatarPos, L.avatarFont,
                                   "Art/Sheets/Avatars");
    results.txtNameSong = &RowText(kit, card, "Name", L.nameSize, L.namePos, L.nameFont, kInk);
    results.txtNameSong->SetOverflow(platform::TextOverflow::Wrap);
    results.txtNameSong->SetMaxLines(2);

    for (int i = 0; i < 3; ++i) {
        GameObject& slot = kit.Rect("Star" + std::to_string(i), card, L.starSize,
                                    {(static_cast<float>(i) - 1) * L.starStep, L.starsY});
        kit.Picture(slot, "Art/Play/StarOff").SetPreserveAspect(true);
        platform::Image& on = kit.Picture(kit.Fill("On", slot), "Art/Play/StarOn");
        on.SetPreserveAspect(true);
        on.SetAlpha(0);
        results.lstStarOn.push_back(&on);
    }

    results.txtScore_EG = &RowText(kit, card, "Score", L.scoreSize, L.scorePos, L.scoreFont, kInk);
    results.txtScore_EG->SetText("0");
    BuildTiming(kit, card, results.timing);
    results.txtHightScore =
        &RowText(kit, card, "Best", L.bestSize, L.bestPos, L.bestFont, kMuted, kFontRegular);
    results.txtGoldPlus =
        &IconLabel(kit, card, "Coins", L.coinsSize, L.coinsPos, L.coinsFont, "Art/Sheets/Coin");
    results.txtGoldPlus->SetColor(kGold);
    results.txtGoldFrom =
        &RowText(kit, card, "CoinsFrom", L.fromSize, L.fromPos, L.fromFont, kMuted, kFontRegular);

    GameObject& x2 = kit.Rect("ButtonX2Ads", card, L.x2Size, L.x2Pos);
    kit.Picture(x2, "Art/UI/ButtonGold");
    kit.ButtonIcon(x2, "Art/UI/IconAds", L.x2IconSize, L.x2IconX);
    results.txtX2 = &RowText(kit, x2, "Label", L.x2TextSize, {L.x2TextX, 4}, L.x2Font, kOnGold);
    kit.ButtonOn(x2, [&results] { results.ButtonX2Reward(); }).SetPressScale(0.94f);
    kit.Glint(x2);
    x2.SetActive(false);
    results.ButtonX2Ads = &x2;
}

// Home, replay and the short list of every song.
void BuildMenu(Kit& kit, GameObject& body, SceneEndGame& results) {
    const ResultsLayout& L = kLayout;
    GameObject& menu = kit.Rect("MenuEG", body, L.menuSize, {}, {0.5f, 0});
    menu.transform().SetAnchor({0.5f, 0});
    menu.transform().SetAnchoredPosition({0, L.menuHiddenY});
    kit.Picture(menu, "Art/UI/PanelDark");
    results.MenuEG = &menu;
    kit.TextButton("Home", menu, L.buttonSize, {L.homeX, L.buttonsY}, "Art/UI/ButtonGrey", "Home",
                   L.buttonFont, [&results] { results.Home_Click(); });
    kit.Glint(kit.TextButton("Replay", menu, L.buttonSize, {L.replayX, L.buttonsY},
                             "Art/UI/ButtonGreen", "Play again", L.buttonFont,
                             [&results] { results.Replay_Click(); }));
    RowText(kit, menu, "More", L.moreSize, L.morePos, L.moreFont, kMuted).SetText("More songs");
    results.ButtonWatch = &kit.TextButton("WatchBest", menu, L.watchSize, L.watchPos,
                                          "Art/UI/Button", "\u25B6 Watch best run", L.watchFont,
                                          [&results] { results.Watch_Click(); });
    results.ButtonWatch->SetActive(false);

    GameObject& obj = kit.Rect("ListLevel", menu, L.listSize, L.listPos);
    auto& view = obj.AddComponent<platform::RecyclingListView>();
    auto& s = view.settings();
    s.spacing = L.rowSpacing;
    s.paddingLeft = s.paddingRight = L.listPad;
    auto& list = obj.AddComponent<ListLevelV2>();
    list.isMenu = false;
    list.rowHeightUnits = L.rowHeight;
    platform::World* world = &kit.world();
    list.rowTemplate = [world](GameObject& parent) -> GameObject& {
        Kit rowKit(*world);
        return BuildShortRow(rowKit, parent);
    };
    results.ListLevel = &list;
}

}  // namespace

SceneEndGame& BuildResultsPanel(Kit& kit, GameObject& field) {
    GameObject& panel = kit.Overlay("EndGame", field);
    auto& results = panel.AddComponent<SceneEndGame>();
    results.colorWin = kGold;
    results.colorStopped = kMuted;
    GameObject& body = kit.Fill("Body", panel);
    results.ShakeBody = &body.transform();
    BuildCard(kit, body, results);
    BuildMenu(kit, body, results);
    // Over everything of the screen until the menu is in.
    GameObject& blocker = kit.Fill("PanelActive", panel);
    blocker.AddComponent<platform::PointerBlocker>();
    results.PanelActive = &blocker;
    panel.SetActive(false);
    return results;
}

GoldReward& BuildCoinFlyIn(Kit& kit, GameObject& root, DataTop& top) {
    constexpr int kCoins = 10;
    constexpr Vec2 kCoinSize{72, 72};
    GameObject& dim = kit.Fill("GoldReward", root);
    auto& reward = dim.AddComponent<GoldReward>();
    reward.imgBG = &kit.Flat(dim, {0, 0, 0, GoldReward::kDimAlpha});
    dim.AddComponent<platform::PointerBlocker>();
    // The top bar between the dim and the coins: it stays bright as they land on it.
    top.gameObject().SetParent(&root);
    GameObject& coins = kit.Fill("GoldRewardCoins", root);
    for (int i = 0; i < kCoins; ++i) {
        GameObject& coin = kit.Rect("Coin" + std::to_string(i), coins, kCoinSize);
        kit.Picture(coin, "Art/Play/Coin").SetPreserveAspect(true);
        coin.transform().SetLocalScale(0);
        reward.lstGoldReward.push_back(&coin.transform());
    }
    // Out fast, a little past the point, and back.
    reward.valueEase = platform::AnimationCurve{{0, 0}, {0.55f, 1.08f}, {1, 1}};
    reward.GoldTarget = top.GoldIcon;
    reward.Counter = &top;
    reward.Coins = &coins;
    coins.SetActive(false);
    dim.SetActive(false);
    return reward;
}

}  // namespace keyrain::scene
