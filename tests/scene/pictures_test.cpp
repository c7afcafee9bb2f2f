// Pictures as the scene fits them: a picture drawn whole into a box keeps its shape, unless
// it is meant to stretch (9-sliced frames, flat colours).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/image.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

std::string PathOf(const platform::GameObject& obj) {
    std::string path = obj.name();
    for (const platform::GameObject* p = obj.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

TEST(Pictures, AFittedPictureKeepsItsAspect) {
    testing::GameFixture g({testing::ChartText(100, testing::SingleTiles(12))});
    std::vector<platform::Image*> images;
    for (std::size_t i = 0; i < g.world().rootCount(); ++i)
        g.world().root(i).GetComponentsInChildren(images);
    int checked = 0;
    for (const platform::Image* image : images) {
        const platform::Sprite* sprite = image->sprite();
        if (!sprite || !sprite->valid() || image->preserveAspect()) continue;
        if (image->type() == platform::ImageType::Sliced ||
            sprite->border != platform::SpriteBorder{})
            continue;
        const platform::Vec2 box = image->transform().size();
        const platform::Vec2 picture = sprite->size();
        // A flat colour is a tiny swatch stretched on purpose.
        if (box.x <= 0 || box.y <= 0 || (picture.x <= 4 && picture.y <= 4)) continue;
        ++checked;
        const float ratio = (box.x / box.y) / (picture.x / picture.y);
        EXPECT_NEAR(ratio, 1, 0.05) << PathOf(image->gameObject()) << ": " << picture.x << "x"
                                    << picture.y << " into " << box.x << "x" << box.y;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace keyrain
