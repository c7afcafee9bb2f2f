/*
 * Builds the continue offer as a hidden panel in the play field and hands the parts that change
 * during the offer to its SceneContinues component. The frame is the press area and also the
 * parent of the tile face, the time bar and the decline button, so moving it carries them all. The
 * decline button has its own hidden state inside the hidden panel.
 */
#include "scene/continue_offer.h"

#include "chart/tile_layout.h"
#include "play_ui/scene_continues.h"
#include "scene/play_field.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

constexpr float S = kTileHeight;

// Where the offer's parts sit (canvas units, from the field's centre).
struct ContinueLayout {
    Vec2 titleSize{640, 80}, titlePos{0, 330};
    float titleFont = 64;
    Vec2 hintSize{640, 50}, hintPos{0, 260};
    float hintFont = 32;
    // The button is a tile in a frame a little larger, standing on the centre line.
    Vec2 frameSize{195, S + 15}, framePos{0, -(S + 15) / 2};
    Vec2 faceSize{kLaneWidth, S};
    // Inside the face the icon spans y 12 to 108 and the count -105 to 5, so 7 units keep them
    // apart.
    Vec2 adsIconSize{96, 96}, adsIconPos{0, 60};
    Vec2 countSize{180, 110}, countPos{0, -50};
    float countFont = 96;
    // Counts from the frame's centre. The frame's top is at S / 2 + 7.5, so the bar's centre lies
    // 42.5 units above it, whatever the tile height.
    Vec2 barSize{300, 22}, barPos{0, S / 2 + 50};
    Vec2 declineSize{300, 80}, declinePos{0, -(S + 15) / 2 - 50};
    float declineFont = 36;
};
constexpr ContinueLayout kLayout;

}  // namespace

// Adds the two offsets because the decline button is a child of the frame: -(S + 15) / 2 twice,
// less 50, gives -(S + 65) from the field's centre. This holds only while the button keeps that
// parent and its top pivot.
float ContinueOfferDeclineTop() {
    return kLayout.framePos.y + kLayout.declinePos.y;  // the button hangs from its top
}

SceneContinues& BuildContinueOffer(Kit& kit, GameObject& field) {
    GameObject& panel = kit.Overlay("Continues", field);
    auto& offer = panel.AddComponent<SceneContinues>();
    GameObject& title = kit.Rect("Title", panel, kLayout.titleSize, kLayout.titlePos);
    kit.Text(title, "Continue?", kLayout.titleFont, kInk);
    GameObject& hint = kit.Rect("Hint", panel, kLayout.hintSize, kLayout.hintPos);
    kit.Text(hint, "Keep your score and stars", kLayout.hintFont, kMuted, kFontRegular);

    GameObject& frame = kit.Rect("Frame", panel, kLayout.frameSize, kLayout.framePos);
    kit.Picture(frame, "Art/UI/Panel");
    offer.rectButton = &frame.transform();
    GameObject& face = kit.Rect("Face", frame, kLayout.faceSize);
    kit.Picture(face, "Art/Theme0/Tile0");
    offer.rectColorButton = &face.transform();
    GameObject& ads = kit.Rect("Ads", face, kLayout.adsIconSize, kLayout.adsIconPos);
    kit.Picture(ads, "Art/UI/IconAds");
    GameObject& count = kit.Rect("Count", face, kLayout.countSize, kLayout.countPos);
    offer.txtCountCont = &kit.Text(count, "3", kLayout.countFont, kInk);
    kit.ButtonOn(frame, [&offer] { offer.ButtonAds_Click(); });

    GameObject& bar = kit.Rect("Bar", frame, kLayout.barSize, kLayout.barPos);
    kit.Picture(bar, "Art/UI/BarBack");
    GameObject& barFill = kit.Fill("Fill", bar);
    offer.BarContinues = &kit.Picture(barFill, "Art/UI/BarFill");
    offer.BarContinues->SetType(platform::ImageType::Simple);

    GameObject& decline = kit.TextButton("NoThanks", frame, kLayout.declineSize, kLayout.declinePos,
                                         "Art/UI/ButtonGrey", "No, thanks", kLayout.declineFont,
                                         [&offer] { offer.ButtonClose_Click(); }, {0.5f, 1});
    // The back step reads this button's own active flag: while it is off, back calls BackTooEarly
    // instead of declining.
    offer.rectNothank = &decline.transform();
    decline.SetActive(false);

    panel.SetActive(false);
    return offer;
}

}  // namespace keyrain::scene
