/*
 * Builds the start-up screen as one object that fills the root, with the curtain picture behind
 * the logo, tagline, bar and text. The LOADOPEN component sits on that same object and receives
 * pointers to the parts it drives: the canvas group, the bar's fill and marker, and the progress
 * label.
 */
#include "scene/startup_screen.h"

#include "platform/render/graphic.h"
#include "scene/scene_kit.h"
#include "shell/load_open.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

// Where the start-up screen's parts sit (canvas units, from the screen's centre).
struct StartupLayout {
    Vec2 logoSize{560, 200}, logoPos{0, 170};
    Vec2 taglineSize{640, 50}, taglinePos{0, 40};
    float taglineFont = 32;
    Vec2 barSize{480, 24}, barPos{0, -330};
    // Sits below the bar: the bar's lower edge is at -330 - 12 = -342 and the text's upper edge at
    // -385 + 25 = -360, leaving 18 units between.
    Vec2 textSize{480, 50}, textPos{0, -385};
    float textFont = 30;
};
constexpr StartupLayout kLayout;

}  // namespace

LOADOPEN& BuildStartupScreen(Kit& kit, GameObject& root) {
    GameObject& screen = kit.Fill("LoadOpen", root);
    auto& open = screen.AddComponent<LOADOPEN>();
    open.cgLoadOpen = &screen.AddComponent<platform::CanvasGroup>();
    kit.Picture(screen, "Art/UI/Curtain");
    screen.AddComponent<platform::PointerBlocker>();

    GameObject& logo = kit.Rect("Logo", screen, kLayout.logoSize, kLayout.logoPos);
    // Keeps the logo's proportions if the picture's shape differs from the 560 by 200 rectangle.
    kit.Picture(logo, "Art/UI/Logo").SetPreserveAspect(true);
    GameObject& tagline = kit.Rect("Tagline", screen, kLayout.taglineSize, kLayout.taglinePos);
    kit.Text(tagline, "Play the melody on falling keys", kLayout.taglineFont, kMuted, kFontRegular);

    const LoadingBar bar = kit.Bar("Bar", screen, kLayout.barSize, kLayout.barPos);
    open.BarLoadOnGame = bar.fill;
    open.CarLoad = bar.marker;

    GameObject& text = kit.Rect("Text", screen, kLayout.textSize, kLayout.textPos);
    open.txtLoading = &kit.Text(text, "", kLayout.textFont, kInk, kFontRegular);
    return open;
}

}  // namespace keyrain::scene
