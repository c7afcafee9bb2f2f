/*
 * Makes a bare 720 by 1280 menu object with its GameMenuManager, hides it and returns pointers to
 * both.
 */
#include "scene/menu_scene.h"

#include "menu/game_menu_manager.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

MenuScreen BuildMenuScene(Kit& kit, platform::GameObject& root) {
    MenuScreen screen;
    screen.root = &kit.Rect("Menu", root, {720, 1280}, {0, 0});
    screen.menu = &screen.root->AddComponent<GameMenuManager>();
    screen.root->SetActive(false);
    return screen;
}

}  // namespace keyrain::scene
