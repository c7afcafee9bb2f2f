// A test world drawn by the software renderer into an offscreen picture:
// canvas units equal pixels (the scaler's reference is the picture's size),
// the origin at the picture's centre.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/app/backend.h"
#include "platform/device/resources.h"
#include "platform/render/renderer.h"
#include "support/test_world.h"

namespace keyrain::testing {

struct RenderWorld {
    explicit RenderWorld(int width = 200, int height = 200) {
        std::string error;
        device = platform::backend::CreateOffscreenDevice(width, height, error);
        EXPECT_NE(device, nullptr) << error;
        assets.Install(tw.world.services());
        tw.world.services().resources = &resources;
        renderer.SetDevice(device.get());
        renderer.scaler().referenceResolution = {static_cast<float>(width),
                                                 static_cast<float>(height)};
    }

    platform::World& world() { return tw.world; }

    // Renders the world as it is and reads the picture back.
    platform::PixelImage Draw() {
        tw.world.Render();
        platform::PixelImage image;
        EXPECT_TRUE(device->ReadPixels(image));
        return image;
    }

    // A picture of one colour, registered as a sprite.
    const platform::Sprite* SolidSprite(const std::string& name, int w, int h, platform::Rgba8 c,
                                        platform::SpriteBorder border = {}) {
        return assets.sprites.Register(name, platform::PixelImage::Filled(w, h, c), border);
    }

    // Declared first, destroyed last: textures go back to the device that made them.
    std::unique_ptr<platform::RenderBackend> device;
    std::unique_ptr<platform::ImageCodec> codec = platform::backend::CreateImageCodec();
    std::unique_ptr<platform::FontRasteriser> rasteriser =
        platform::backend::CreateFontRasteriser();
    platform::Resources resources{KEYRAIN_TEST_ASSET_DIR};
    platform::RenderAssets assets{&resources, codec.get(), rasteriser.get()};
    TestWorld tw;
    platform::Renderer& renderer = tw.world.system<platform::Renderer>();
};

}  // namespace keyrain::testing
