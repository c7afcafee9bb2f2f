/*
 * Copies the scene's one run pointer into six parts of the play display. The copies are plain
 * pointers, so a scene given another run would need linking again before its parts follow it.
 */
#include "scene/play_display_links.h"

#include "gameplay/game_play_manager.h"
#include "play_ui/effect_on_game.h"
#include "play_ui/gold_win_down.h"
#include "play_ui/play_hint.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"
#include "play_ui/scene_pause.h"
#include "scene/game_scene.h"

namespace keyrain::scene {

void LinkPlayDisplay(const GameScene& scene) {
    PlayRun* run = scene.run;
    scene.effects->run = run;
    scene.goldRain->run = run;
    scene.hint->run = run;
    scene.pause->run = run;
    scene.continues->run = run;
    scene.results->run = run;
}

}  // namespace keyrain::scene
