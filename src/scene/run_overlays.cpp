#include "scene/run_overlays.h"

#include <string_view>

#include "platform/input/input.h"
#include "play_ui/play_hint.h"
#include "play_ui/scene_pause.h"
#include "scene/play_field.h"
#include "scene/scene_kit.h"
#include "shell/screen_adaptation.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

// Where the overlays' parts sit (canvas units, from the field's centre or the card's).
struct PauseLayout {
    Vec2 cardSize{560, 560};
    Vec2 titleSize{480, 90}, titlePos{0, 170};
    float titleFont = 64;
    Vec2 textSize{480, 50}, textPos{0, 95};
    float textFont = 30;
    Vec2 buttonSize{400, 96}, resumePos{0, -30}, homePos{0, -150};
    float buttonFont = 42;
    // The count back in, big in the middle of the field.
    Vec2 countBackSize{220, 220};
    float countFont = 150;
    // The hints, low on the field: under the start button, and under the standing column
    // after a continue (the missed tile is lifted back above the tap line).
    Vec2 hintSize{640, 72}, hintPos{0, -470};
    float hintFont = 30;
    // The keys' line, between the start button and the how-to line.
    Vec2 keysSize{640, 52}, keysPos{0, -408};
    float keysFont = 24;
    // The pause button, in the field's top right corner beside the star bar.
    Vec2 pauseSize{84, 84}, pausePos{kFieldWidth / 2 - 62, kFieldHeight / 2 - 56};
    Vec2 pauseBarSize{12, 36};
    float pauseBarX = 11;
};
constexpr PauseLayout kLayout;

GameObject& HintLine(Kit& kit, GameObject& parent, std::string_view name, Vec2 position,
                     std::string_view text, Vec2 size = kLayout.hintSize,
                     float font = kLayout.hintFont) {
    GameObject& line = kit.Rect(name, parent, size, position);
    kit.Picture(line, "Art/UI/PanelDark", platform::Color::White().WithAlpha(0.9f));
    kit.Text(kit.Fill("Text", line), text, font, kInk);
    line.SetActive(false);
    return line;
}

// A round grey button with the two bars of a pause, clear of a notch.
void PauseButton(Kit& kit, GameObject& parent, ScenePause& pause) {
    GameObject& button = kit.Rect("ButtonPause", parent, kLayout.pauseSize, kLayout.pausePos);
    kit.Picture(button, "Art/UI/ButtonGrey");
    for (const float x : {-kLayout.pauseBarX, kLayout.pauseBarX})
        kit.Flat(kit.Rect(x < 0 ? "BarLeft" : "BarRight", button, kLayout.pauseBarSize, {x, 3}),
                 kInk);
    kit.ButtonOn(button, [&pause] { pause.ButtonPause_Click(); });
    button.AddComponent<UiTaiTho>();
}

}  // namespace

RunOverlays BuildRunOverlays(Kit& kit, GameObject& field) {
    RunOverlays out;
    // Always active, so the hint and the pause can follow the run each frame.
    GameObject& hints = kit.Fill("Hints", field);
    out.hint = &hints.AddComponent<PlayHint>();
    out.hint->HowTo =
        &HintLine(kit, hints, "HowTo", kLayout.hintPos, "Tap the tiles, hold the long ones");
    out.hint->GoOn = &HintLine(kit, hints, "GoOn", kLayout.hintPos, "Tap the tile to go on");
    out.hint->Keys = &HintLine(kit, hints, "Keys", kLayout.keysPos, KeysHintText(),
                               kLayout.keysSize, kLayout.keysFont);
    out.hint->txtKeys = out.hint->Keys->Find("Text")->GetComponent<platform::Label>();
    platform::World& world = kit.world();
    out.hint->keyboard = [&world] {
        const auto* input = world.findSystem<platform::Input>();
        return input && !input->isTouchDevice();
    };

    GameObject& holder = kit.Fill("Pause", field);
    auto& pause = holder.AddComponent<ScenePause>();
    out.pause = &pause;
    PauseButton(kit, holder, pause);

    GameObject& count = kit.Rect("CountResume", holder, kLayout.countBackSize);
    kit.Picture(count, "Art/UI/PanelDark", platform::Color::White().WithAlpha(0.85f));
    pause.txtCountResume = &kit.Text(kit.Fill("Number", count), "3", kLayout.countFont, kInk);
    pause.CountResume = &count;
    count.SetActive(false);

    GameObject& panel = kit.Overlay("PanelPause", holder);
    GameObject& card = kit.Rect("Card", panel, kLayout.cardSize);
    kit.Picture(card, "Art/UI/PopupPanel");  // opaque over a busy screen
    kit.Text(kit.Rect("Title", card, kLayout.titleSize, kLayout.titlePos), "Paused",
             kLayout.titleFont, kInk);
    kit.Text(kit.Rect("Text", card, kLayout.textSize, kLayout.textPos), "The tiles will wait",
             kLayout.textFont, kMuted, kFontRegular);
    kit.TextButton("Resume", card, kLayout.buttonSize, kLayout.resumePos, "Art/UI/ButtonGreen",
                   "Resume", kLayout.buttonFont, [&pause] { pause.ButtonResume_Click(); });
    kit.TextButton("Home", card, kLayout.buttonSize, kLayout.homePos, "Art/UI/ButtonGrey", "Home",
                   kLayout.buttonFont, [&pause] { pause.ButtonHome_Click(); });
    pause.PanelPause = &panel;
    panel.SetActive(false);
    return out;
}

}  // namespace keyrain::scene
