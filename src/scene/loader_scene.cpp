/*
 * Builds the screen shown while a run is prepared: a full-size cover holding a picture that blocks
 * the pointer, with the song's name, singer, progress bar and percentage over it. The cover
 * carries the Loader, which is handed pointers to those parts and to the gameplay object. Labels
 * start empty, and the cover is hidden before it is returned.
 */
#include "scene/loader_scene.h"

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
    Vec2 singerSize{640, 50}, singerPos{0, 20};
    float singerFont = 34;
    Vec2 barSize{480, 24}, barPos{0, -60};
    Vec2 percentSize{480, 50}, percentPos{0, -110};
    float percentFont = 30;
};
constexpr LoaderLayout kLayout;

}  // namespace

Loader& BuildLoaderScene(Kit& kit, GameObject& root, GameObject& gameplay) {
    GameObject& cover = kit.Fill("Loader", root);
    auto& loader = cover.AddComponent<Loader>();
    GameObject& curtain = kit.Fill("Curtain", cover);
    loader.imgLoader = &kit.Picture(curtain, "Art/UI/Curtain");
    // Sits on the picture that fills the screen, so presses do not reach what lies beneath while
    // the cover is shown.
    curtain.AddComponent<platform::PointerBlocker>();
    GameObject& name = kit.Rect("Name", cover, kLayout.nameSize, kLayout.namePos);
    loader.txtNameSong = &kit.Text(name, "", kLayout.nameFont, kInk);
    GameObject& singer = kit.Rect("Singer", cover, kLayout.singerSize, kLayout.singerPos);
    loader.txtSingle = &kit.Text(singer, "", kLayout.singerFont, kMuted, kFontRegular);
    GameObject& bar = kit.Rect("Bar", cover, kLayout.barSize, kLayout.barPos);
    kit.Picture(bar, "Art/UI/BarBack");
    GameObject& fill = kit.Fill("Fill", bar);
    loader.BarLoading = &kit.Picture(fill, "Art/UI/BarFill");
    loader.BarLoading->SetType(platform::ImageType::Simple);
    GameObject& pct = kit.Rect("Percent", cover, kLayout.percentSize, kLayout.percentPos);
    loader.txtLoading = &kit.Text(pct, "", kLayout.percentFont, kMuted, kFontRegular);
    loader.GAMEPLAY = &gameplay;
    // Hidden last, once the Loader has its links.
    cover.SetActive(false);
    return loader;
}

}  // namespace keyrain::scene
