/*
 * Builds the full-screen cover shown while the game moves between menu and play, and gives the
 * Loader its curtain picture, its fading group of texts and bar, and the two screen roots. The
 * Loader sits on the cover itself, with the curtain first and the panel after it.
 */
#include "scene/loader_curtain.h"

#include "platform/render/graphic.h"
#include "scene/scene_kit.h"
#include "shell/loader.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

// Where the loader's parts sit (canvas units, from the screen's centre).
struct LoaderLayout {
    Vec2 nameSize{640, 130}, namePos{0, 110};  // titles take up to two lines
    float nameFont = 50;
    // The singer's box spans -5 to 45 and the name's 45 to 175, so two title lines fit without
    // touching the singer.
    Vec2 singerSize{640, 50}, singerPos{0, 20};
    float singerFont = 34;
    Vec2 barSize{480, 24}, barPos{0, -60};
    Vec2 percentSize{480, 50}, percentPos{0, -110};
    float percentFont = 30;
};
constexpr LoaderLayout kLayout;

}  // namespace

Loader& BuildLoaderCurtain(Kit& kit, GameObject& root, GameObject& menu, GameObject& gameplay) {
    GameObject& cover = kit.Fill("Loader", root);
    auto& loader = cover.AddComponent<Loader>();
    GameObject& curtain = kit.Fill("Curtain", cover);
    loader.imgLoader = &kit.Picture(curtain, "Art/UI/Curtain");
    // Keeps presses from reaching the screen under the curtain.
    curtain.AddComponent<platform::PointerBlocker>();

    GameObject& panel = kit.Fill("Panel", cover);
    loader.cgLoadGame = &panel.AddComponent<platform::CanvasGroup>();
    // One alpha on the group hides the name, singer, bar and percentage together until it is
    // raised.
    loader.cgLoadGame->SetAlpha(0);
    GameObject& name = kit.Rect("Name", panel, kLayout.nameSize, kLayout.namePos);
    loader.txtNameSong = &kit.Text(name, "", kLayout.nameFont, kInk);
    loader.txtNameSong->SetMaxLines(2);
    GameObject& singer = kit.Rect("Singer", panel, kLayout.singerSize, kLayout.singerPos);
    loader.txtSingle = &kit.Text(singer, "", kLayout.singerFont, kMuted, kFontRegular);
    loader.txtSingle->SetMaxLines(1);
    const LoadingBar bar = kit.Bar("Bar", panel, kLayout.barSize, kLayout.barPos);
    loader.BarLoading = bar.fill;
    loader.DotLoad = bar.marker;
    // Flips the sign of the marker's starting x: a marker built at -200 would give 200, the
    // mirrored point right of centre.
    loader.xPosCarLoad = -bar.marker->localPosition().x;
    GameObject& pct = kit.Rect("Percent", panel, kLayout.percentSize, kLayout.percentPos);
    loader.txtLoading = &kit.Text(pct, "", kLayout.percentFont, kMuted, kFontRegular);

    loader.MENUGAME = &menu;
    loader.GAMEPLAY = &gameplay;
    cover.SetActive(false);
    return loader;
}

}  // namespace keyrain::scene
