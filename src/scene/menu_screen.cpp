/*
 * Builds the whole menu as a tree of objects and wires it to the classes that run it.
 * BuildMenuScreen makes the root and its GameMenuManager first, since pages and tabs read the
 * selected indexes from it and push their frames, labels and pages into its lists. Position in
 * those lists is the tab's number, the same number its button passes back on a click. Rows come
 * from a template that the list calls when it needs them. Later siblings are drawn over earlier
 * ones, so the order of the build calls matters.
 */
#include "scene/menu_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "menu/game_menu_manager.h"
#include "menu/info_level.h"
#include "menu/list_level_v2.h"
#include "menu/money_counters.h"
#include "menu/song_importer.h"
#include "menu/timing_manager.h"
#include "platform/input/list_view.h"
#include "platform/render/sprite.h"
#include "scene/scene_kit.h"
#include "scene/settings_page.h"
#include "scene/shop_page.h"
#include "scene/song_row_parts.h"
#include "shell/screen_adaptation.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::HorizontalAlign;
using platform::Label;
using platform::Vec2;
using platform::VerticalAlign;

namespace {

// Behind the bars and the tab band: the bars' deep indigo, opaque.
constexpr platform::Color kBarBack = platform::Color::Hex(0x120E33);
constexpr platform::Color kBandEdge{0.45f, 0.95f, 1, 0.28f};  // a faint cyan rim under the tabs

// These counts size the arrays below, and an array given too few names would still compile with
// empty ones at its end.
constexpr int kTopTabs = 5;
constexpr int kBottomTabs = 3;
constexpr std::array<std::string_view, kTopTabs> kTopCaptions{"All", "New", "Hot", "Favourites",
                                                              "My songs"};
// One order serves the pages, the captions, the icon pairs in the sheet and the index given to
// ButtonMenuBottom, so a page has to move in all of them at once.
constexpr std::array<std::string_view, kBottomTabs> kPageNames{"SongsPage", "ShopPage",
                                                               "SettingsPage"};
constexpr std::array<std::string_view, kBottomTabs> kBottomCaptions{"Songs", "Shop", "Settings"};

// Where the menu's parts sit (canvas units; from the parent's centre). An
// icon in a label is as tall as its line, about 1.17 times the font size.
struct MenuLayout {
    // The top bar: coins on the left, the logo in the middle, stars on the right.
    Vec2 topBarSize{720, 120}, topBarPos{0, 580};
    // Each counter is 200 wide around 240, so it ends 140 from the centre, 42 clear of the logo's
    // edge at 98.
    Vec2 counterSize{200, 64}, coinsPos{-240, 6}, starsPos{240, 6};
    Vec2 counterIconSize{52, 52};
    float counterIconX = -70;
    Vec2 counterTextSize{130, 56};
    float counterTextX = 28;
    float counterFont = 34;
    Vec2 logoSize{196, 70}, logoPos{0, 8};

    // The top tabs under the bar.
    // The top tabs under the bar, on an opaque band that hides rows scrolled past the list's top.
    Vec2 tabBandSize{720, 104}, tabBandPos{0, 468};
    // Tabs span 426 to 506 in height, within the band's 416 to 520. The band's lower edge is also
    // the list's top: -38 + 454 = 416.
    Vec2 tabSize{136, 80};
    float topTabsY = 466, topTabStep = 140;
    float topTabFont = 20;

    // The My songs tab with no songs: how to add some, in the list's place.
    Vec2 emptySize{620, 400}, emptyPos{0, 120};
    float emptyTitleFont = 30, emptyFont = 23;
    // The import panel: the file's name over a bar.
    Vec2 importCardSize{600, 240};
    Vec2 importNameSize{540, 80}, importNamePos{0, 44};
    float importNameFont = 26;
    Vec2 importBarSize{480, 28}, importBarPos{0, -40};

    // The song list between the tabs and the bottom bar.
    Vec2 listSize{720, 908}, listPos{0, -38};
    // The favourites tab with no song in it: a card that tells how to add one.
    Vec2 favEmptySize{560, 300}, favEmptyPos{0, 120};
    Vec2 favEmptyHeartSize{84, 84}, favEmptyHeartPos{0, 70};
    float favEmptyHeartFont = 64;
    Vec2 favEmptyTextSize{480, 120}, favEmptyTextPos{0, -50};
    float favEmptyFont = 32;
    // The side padding leaves 720 - 2 * 20 = 680 for a row, the width its parts are laid out for.
    float rowHeight = 150, rowSpacing = 12, listPadTop = 10, listPadBottom = 24, listPadSide = 20;

    // One row (680 wide): number, picture with its badge, title and singer
    // with rank and stars, heart, buttons.
    Vec2 idSize{44, 40}, idPos{-312, 0};
    float idFont = 26;
    Vec2 headSize{120, 120}, headPos{-226, 4};
    float headFont = 100;
    Vec2 statusSize{90, 40}, statusPos{-226, -52};
    float statusFont = 33;
    // The text column starts 16 right of the picture, which ends at -166, and runs to 130, where
    // the heart's box begins.
    float textLeft = -150, textWidth = 280;
    Vec2 nameSize{280, 72};
    // Stacked in a row reaching 75 up and down: title 0 to 72, singer -33 to -3, rank -67 to -35.
    float nameY = 36, nameFont = 27;
    Vec2 singerSize{280, 30};
    float singerY = -18, singerFont = 22;
    Vec2 rankSize{52, 32};
    float rankY = -51, rankFont = 27;
    Vec2 starSize{120, 40};
    // starX and crownX are left edges counted from textLeft, not centres: the stars cover -90 to
    // 30 and the crowns start at 30.
    float starX = 60, starFont = 34;
    Vec2 crownSize{110, 44};
    float crownX = 180, crownFont = 34;  // just right of the stars
    Vec2 favSize{72, 72}, favPos{166, 0};
    float favFont = 52;
    // The play, coin and advert buttons.
    RowButtonsLayout buttons{.playSize{136, 92},
                             .playPos{262, 0},
                             .playFont = 30,
                             .unlockSize{136, 62},
                             .goldPos{262, 34},
                             .adsPos{262, -34},
                             .coinSize{48, 48},
                             .coinX = -34,
                             .coinFont = 30,
                             .priceSize{80, 40},
                             .priceX = 18,
                             .priceFont = 26,
                             .adsIconSize{40, 40},
                             .adsIconX = -32,
                             .adsTextSize{70, 40},
                             .adsTextX = 18,
                             .adsFont = 24};

    // The bottom bar: one tab per page, an icon over a caption.
    Vec2 bottomBarSize{720, 140}, bottomBarPos{0, -570};
    Vec2 bottomTabSize{232, 124};
    // Three steps of 240 fill the 720 of the bar, with 8 between neighbouring tabs.
    float bottomTabStep = 240;
    Vec2 bottomFrameSize{200, 116};
    Vec2 bottomIconSize{96, 72}, bottomIconPos{0, 14};
    float bottomIconFont = 60;
    Vec2 bottomCaptionSize{200, 30}, bottomCaptionPos{0, -40};
    float bottomCaptionFont = 20;
};
constexpr MenuLayout kLayout;

// The bottom tabs' two-icon sheets (off, on), cut from the one tab-icon sheet.
class TabIconSheets : public platform::Component {
public:
    // The tabs' labels are given pointers into this array, so it lives in a component on the bar,
    // and its fixed size keeps those addresses steady while the tabs are filled.
    std::array<platform::IconSheet, kBottomTabs> sheets;
};

// A song row; the list view stretches it across the list and sets its height.
GameObject& BuildRow(Kit& kit, GameObject& parent) {
    const MenuLayout& L = kLayout;
    GameObject& row = kit.Rect("Row", parent, {680, L.rowHeight});
    kit.Picture(row, "Art/UI/RowBack");
    auto& info = row.AddComponent<InfoLevel>();

    info.ID = &RowText(kit, row, "ID", L.idSize, L.idPos, L.idFont, kMuted);
    info.HEAD =
        &IconLabel(kit, row, "HEAD", L.headSize, L.headPos, L.headFont, "Art/Sheets/Avatars");
    info.STATUS = &IconLabel(kit, row, "STATUS", L.statusSize, L.statusPos, L.statusFont,
                             "Art/Sheets/Badges");

    // Parts are placed by their centre, so a left edge needs half the width added: -150 + 140 =
    // -10.
    const float textX = L.textLeft + L.textWidth / 2;
    info.NAMESONG = &RowText(kit, row, "NAMESONG", L.nameSize, {textX, L.nameY}, L.nameFont, kInk,
                             kFontBold, HorizontalAlign::Left);
    info.NAMESONG->SetOverflow(platform::TextOverflow::Balanced);
    info.NAMESONG->SetMaxLines(2);
    // Bottom alignment keeps a one-line title next to the singer; the second line of a long title
    // grows upward from there.
    info.NAMESONG->SetAlignment(HorizontalAlign::Left, VerticalAlign::Bottom);
    info.SINGER = &RowText(kit, row, "SINGER", L.singerSize, {textX, L.singerY}, L.singerFont,
                           kMuted, kFontRegular, HorizontalAlign::Left);
    info.SINGER->SetMaxLines(1);
    // The box starts at textLeft: -150 + 26 = -124 is its centre, and left alignment puts the rank
    // icon under the title's first letter.
    info.RANK = &IconLabel(kit, row, "RANK", L.rankSize, {L.textLeft + L.rankSize.x / 2, L.rankY},
                           L.rankFont, "Art/Sheets/Ranks", HorizontalAlign::Left);
    info.BESTSTAR = &IconLabel(kit, row, "BESTSTAR", L.starSize,
                               {L.textLeft + L.starX + L.starSize.x / 2, L.rankY}, L.starFont,
                               "Art/Sheets/Stars", HorizontalAlign::Left);
    info.CROWNS = &RowText(kit, row, "CROWNS", L.crownSize,
                           {L.textLeft + L.crownX + L.crownSize.x / 2, L.rankY}, L.crownFont, kGold,
                           kFontRegular, HorizontalAlign::Left);

    GameObject& fav = kit.Rect("ButtonFAV", row, L.favSize, L.favPos);
    info.FAV = &kit.Text(fav, "", L.favFont);
    info.FAV->SetIconSheet(kit.Sheet("Art/Sheets/Fav"));
    // info is captured by reference; it stays valid after this function returns because the
    // component belongs to the row, the button's parent.
    kit.ButtonOn(fav, [&info] { info.ButtonFAV_Click(); }).SetPressScale(0.9f);

    BuildRowButtons(kit, row, info, L.buttons, RowForm::Full);
    return row;
}

// A counter of the top bar: an icon and a number.
Label& Counter(Kit& kit, GameObject& bar, std::string_view name, Vec2 pos, std::string_view sheet,
               std::string_view picture) {
    const MenuLayout& L = kLayout;
    GameObject& box = kit.Rect(name, bar, L.counterSize, pos);
    kit.Picture(box, "Art/UI/PanelDark");
    GameObject& icon = kit.Rect("Icon", box, L.counterIconSize, {L.counterIconX, 0});
    // A sheet name picks an icon drawn as text, at 52 / 1.17, about 44.4, so that its line is as
    // tall as the icon box. An empty name falls back to the plain picture.
    if (!sheet.empty())
        kit.Text(icon, "<sprite=0>", L.counterIconSize.y / 1.17f).SetIconSheet(kit.Sheet(sheet));
    else
        kit.Picture(icon, picture);
    GameObject& text = kit.Rect("Value", box, L.counterTextSize, {L.counterTextX, 0});
    return kit.Text(text, "0", L.counterFont, kGold);
}

DataTop& BuildTopBar(Kit& kit, GameObject& root) {
    const MenuLayout& L = kLayout;
    GameObject& bar = kit.Rect("DataTop", root, L.topBarSize, L.topBarPos);
    bar.AddComponent<UiTaiTho>();  // clear of a notch, and everything under it with it
    kit.Flat(bar, kBarBack);
    kit.Picture(kit.Fill("Back", bar), "Art/UI/TopBar");
    auto& top = bar.AddComponent<DataTop>();
    kit.Picture(kit.Rect("Logo", bar, L.logoSize, L.logoPos), "Art/UI/Logo");
    // MoneyCounters shares the bar's object with DataTop, which is how BuildMenuScreen finds it
    // from the DataTop it gets back.
    auto& counters = bar.AddComponent<MoneyCounters>();
    counters.tmpGold = &Counter(kit, bar, "Gold", L.coinsPos, "Art/Sheets/Coin", {});
    // The path is made of the names Counter gave its objects, so this has to follow the Gold
    // counter and change along with those names.
    top.GoldIcon = &bar.Find("Gold/Icon")->transform();
    counters.tmpStar = &Counter(kit, bar, "Star", L.starsPos, {}, "Art/UI/IconStar");
    return top;
}

void BuildTopTabs(Kit& kit, GameObject& page, GameMenuManager& menu) {
    const MenuLayout& L = kLayout;
    GameObject& band = kit.Rect("TabBand", page, L.tabBandSize, L.tabBandPos);
    band.AddComponent<UiTaiTho>();
    kit.Flat(band, kBarBack);
    GameObject& edge = kit.Rect("Edge", band, {L.tabBandSize.x, 2}, {0, -L.tabBandSize.y / 2});
    kit.Flat(edge, kBandEdge);
    for (int i = 0; i < kTopTabs; ++i) {
        // Centres the tabs around 0: for five tabs, (0 - 2) * 140 = -280 for the first and 280 for
        // the last. Dividing by 2.f keeps the halves an even count would need.
        const float x = (static_cast<float>(i) - (kTopTabs - 1) / 2.f) * L.topTabStep;
        GameObject& tab = kit.Rect("Tab" + std::to_string(i), page, L.tabSize, {x, L.topTabsY});
        // Tabs are children of the page, not of the band, so each needs its own adaptation to stay
        // on the band.
        tab.AddComponent<UiTaiTho>();
        GameObject& frame = kit.Fill("FrameOn", tab);
        kit.Picture(frame, "Art/UI/TabFrame");
        frame.SetActive(i == menu.idMenuToped);
        GameObject& caption = kit.Fill("Caption", tab);
        Label& text =
            kit.Text(caption, kTopCaptions[static_cast<std::size_t>(i)], L.topTabFont, kInk);
        text.SetAlpha(i == menu.idMenuToped ? GameMenuManager::kCaptionOn
                                            : GameMenuManager::kCaptionOff);
        // i is copied into the handler because the loop's variable is gone by the time of a click.
        kit.ButtonOn(tab, [&menu, i] { menu.ButtonMenuTop(i); });
        menu.lstFrameOn.push_back(&frame);
        menu.lstTextOn.push_back(&text);
    }
}

ListLevelV2& BuildSongList(Kit& kit, GameObject& page) {
    const MenuLayout& L = kLayout;
    GameObject& obj = kit.Rect("ListLevel", page, L.listSize, L.listPos);
    obj.AddComponent<UiTaiTho>();  // its bottom slides under the bottom bar
    auto& view = obj.AddComponent<platform::RecyclingListView>();
    auto& s = view.settings();
    s.spacing = L.rowSpacing;
    s.paddingTop = L.listPadTop;
    s.paddingBottom = L.listPadBottom;
    s.paddingLeft = L.listPadSide;
    s.paddingRight = L.listPadSide;
    auto& list = obj.AddComponent<ListLevelV2>();
    list.isMenu = true;
    list.rowHeightUnits = L.rowHeight;
    // The template may outlive the caller's Kit, so it keeps the world and makes a short-lived Kit
    // for each row. The world has to outlast the list.
    platform::World* world = &kit.world();
    list.rowTemplate = [world](GameObject& parent) -> GameObject& {
        Kit rowKit(*world);
        return BuildRow(rowKit, parent);
    };
    // A sibling of the list made after it, so it is drawn over the list's area; the list is given
    // the pointer to show it by.
    GameObject& empty = kit.Rect("EmptyFav", page, L.favEmptySize, L.favEmptyPos);
    kit.Picture(empty, "Art/UI/PanelDark", platform::Color::White().WithAlpha(0.9f));
    kit.Text(kit.Rect("Heart", empty, L.favEmptyHeartSize, L.favEmptyHeartPos), "<sprite=1>",
             L.favEmptyHeartFont)
        .SetIconSheet(kit.Sheet("Art/Sheets/Fav"));  // the row's heart, as marked
    platform::Label& text = kit.Text(kit.Rect("Text", empty, L.favEmptyTextSize, L.favEmptyTextPos),
                                     "No favourites yet. Tap the heart on a song to keep it here.",
                                     L.favEmptyFont, kInk, kFontRegular);
    text.SetOverflow(platform::TextOverflow::Balanced);
    empty.SetActive(false);
    list.EmptyFav = &empty;
    return list;
}

void BuildBottomBar(Kit& kit, GameObject& root, GameMenuManager& menu) {
    const MenuLayout& L = kLayout;
    GameObject& bar = kit.Rect("BottomBar", root, L.bottomBarSize, L.bottomBarPos);
    kit.Flat(bar, kBarBack);  // the bar's picture lets a little through; rows must not show
    kit.Picture(kit.Fill("Back", bar), "Art/UI/BottomBar");
    auto& sheets = bar.AddComponent<TabIconSheets>();
    const platform::IconSheet* all = kit.Sheet("Art/Sheets/TabIcons");
    for (int i = 0; i < kBottomTabs; ++i) {
        const auto k = static_cast<std::size_t>(i);
        platform::IconSheet& sheet = sheets.sheets[k];
        // Tab i owns icons 2 * i (off) and 2 * i + 1 (on), so Shop takes 2 and 3. Without the
        // sheet the tabs are still built, with no icons.
        if (all) {
            sheet.texture = all->texture;
            for (int j = 0; j < 2; ++j)
                if (const platform::Sprite* icon = all->icon(2 * i + j))
                    sheet.icons.push_back(*icon);
        }
        const float x = (static_cast<float>(i) - (kBottomTabs - 1) / 2.f) * L.bottomTabStep;
        GameObject& tab =
            kit.Rect(std::string(kBottomCaptions[k]) + "Tab", bar, L.bottomTabSize, {x, 0});
        GameObject& frame = kit.Rect("FrameOn", tab, L.bottomFrameSize, {});
        kit.Picture(frame, "Art/UI/TabFrame");
        frame.SetActive(i == menu.idMenuBoted);
        GameObject& icon = kit.Rect("Icon", tab, L.bottomIconSize, L.bottomIconPos);
        // Within a tab's own sheet, icon 1 is the selected look and 0 the other.
        Label& label =
            kit.Text(icon, i == menu.idMenuBoted ? "<sprite=1>" : "<sprite=0>", L.bottomIconFont);
        label.SetIconSheet(&sheet);
        kit.Text(kit.Rect("Caption", tab, L.bottomCaptionSize, L.bottomCaptionPos),
                 kBottomCaptions[k], L.bottomCaptionFont, kMuted);
        kit.ButtonOn(tab, [&menu, i] { menu.ButtonMenuBottom(i); });
        menu.lstFrameOn_Bot.push_back(&frame);
        // This list holds the icons' labels; the caption keeps one look and is not stored.
        menu.lstTextOn_Bot.push_back(&label);
    }
}

// In the list's place while the My songs tab has no songs.
GameObject& BuildMySongsEmpty(Kit& kit, GameObject& page, const std::string& folder) {
    const MenuLayout& L = kLayout;
    GameObject& box = kit.Rect("MySongsEmpty", page, L.emptySize, L.emptyPos);
    kit.Picture(box, "Art/UI/PanelDark");
    GameObject& title = kit.Rect("Title", box, {L.emptySize.x - 60, 60}, {0, 140});
    kit.Text(title, "No songs of your own yet", L.emptyTitleFont, kInk);
    GameObject& text = kit.Rect("Text", box, {L.emptySize.x - 60, 260}, {0, -40});
    Label& how = kit.Text(text,
                          "Drop MIDI files (.mid, .midi, .kar, .rmi) on this window, or put "
                          "them in your songs folder:\n\n" +
                              folder + "\n\nEach one becomes a song, free to play.",
                          L.emptyFont, kMuted, kFontRegular);
    how.SetOverflow(platform::TextOverflow::Balanced);
    box.SetActive(false);
    return box;
}

// Over the menu while dropped files are added: the file's name and a bar.
SongImporter& BuildImportPanel(Kit& kit, GameObject& menuRoot) {
    const MenuLayout& L = kLayout;
    // The importer sits on the menu root, so hiding its panel does not deactivate the object that
    // the importer is on.
    auto& importer = menuRoot.AddComponent<SongImporter>();
    GameObject& panel = kit.Overlay("ImportPanel", menuRoot);
    GameObject& card = kit.Rect("Card", panel, L.importCardSize);
    kit.Picture(card, "Art/UI/PanelDark");
    GameObject& name = kit.Rect("Name", card, L.importNameSize, L.importNamePos);
    importer.txtName = &kit.Text(name, "", L.importNameFont, kInk);
    importer.txtName->SetOverflow(platform::TextOverflow::Balanced);
    const LoadingBar bar = kit.Bar("Bar", card, L.importBarSize, L.importBarPos);
    importer.BarImport = bar.fill;
    importer.DotImport = bar.marker;
    // Half the bar's width, 240: the distance from its centre to either end, taken from the size
    // the bar was built with.
    importer.xPosDot = L.importBarSize.x / 2;
    importer.Panel = &panel;
    panel.SetActive(false);
    return importer;
}

}  // namespace

MenuScreen BuildMenuScreen(Kit& kit, GameObject& root, const std::string& songsFolder) {
    MenuScreen screen;
    screen.root = &kit.Rect("Menu", root, {720, 1280}, {0, 0});
    GameObject& menuRoot = *screen.root;
    // Made before anything else under the root because the loop below and the tab builders read
    // idMenuBoted and idMenuToped from it.
    screen.menu = &menuRoot.AddComponent<GameMenuManager>();
    kit.Picture(kit.Fill("Background", menuRoot), "Art/UI/Curtain");

    // One page per bottom tab; the songs page first.
    std::array<GameObject*, kBottomTabs> pages{};
    for (int i = 0; i < kBottomTabs; ++i) {
        GameObject& page = kit.Fill(kPageNames[static_cast<std::size_t>(i)], menuRoot);
        // Exactly one page starts active as long as idMenuBoted is 0, 1 or 2.
        page.SetActive(i == screen.menu->idMenuBoted);
        pages[static_cast<std::size_t>(i)] = &page;
        screen.menu->lstSceneBot.push_back(&page);
    }
    // These indexes follow kPageNames; a reordered array needs them changed too.
    screen.songsPage = pages[0];
    screen.shopPage = pages[1];
    screen.settingsPage = pages[2];
    screen.settings = &BuildSettingsPage(kit, *screen.settingsPage);
    // Fetched after BuildSettingsPage, because the timing page is part of the settings page.
    screen.timing = &TimingManager::Get();
    screen.shop = &BuildShopPage(kit, *screen.shopPage);

    // The list first: the tab band is drawn over rows scrolled past its top.
    screen.list = &BuildSongList(kit, *screen.songsPage);
    BuildTopTabs(kit, *screen.songsPage, *screen.menu);
    screen.menu->ListLevelMenu = screen.list;
    screen.menu->MySongsEmpty = &BuildMySongsEmpty(kit, *screen.songsPage, songsFolder);

    // Both bars come after the pages so they cover rows that scroll beneath them, and the import
    // panel comes last to lie over the lot.
    screen.top = &BuildTopBar(kit, menuRoot);
    screen.counters = screen.top->gameObject().GetComponent<MoneyCounters>();
    BuildBottomBar(kit, menuRoot, *screen.menu);
    screen.importer = &BuildImportPanel(kit, menuRoot);
    menuRoot.SetActive(false);
    return screen;
}

}  // namespace keyrain::scene
