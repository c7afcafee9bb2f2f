// The game's 720×1280 canvas drawn by the software renderer into an offscreen
// picture, one pixel per canvas unit. Declare it before the game fixture: it
// then goes last, and textures go back to the device that made them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/app/backend.h"
#include "platform/render/renderer.h"
#include "support/game/game_fixture.h"

namespace keyrain::testing {

struct OffscreenCanvas {
    OffscreenCanvas() {
        std::string error;
        device = platform::backend::CreateOffscreenDevice(720, 1280, error);
        EXPECT_NE(device, nullptr) << error;
    }

    // The fixture's renderer draws here from now on.
    void DrawGame(GameFixture& g) const {
        auto& renderer = g.world().system<platform::Renderer>();
        renderer.SetDevice(device.get());
        renderer.scaler().referenceResolution = {720, 1280};
    }

    std::unique_ptr<platform::RenderBackend> device;
};

}  // namespace keyrain::testing
