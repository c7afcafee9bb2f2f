// A screenshot is a PNG written through the backend's codec, and nothing is left behind when
// it cannot be.
#include "platform/render/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/backend.h"
#include "platform/render/image_codec.h"
#include "platform/render/pixel_image.h"

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;

ImageCodec* Codec() {
    static const std::unique_ptr<ImageCodec> codec = backend::CreateImageCodec();
    return codec.get();
}

// A PNG file read back through the codec (an empty picture when it cannot be).
PixelImage ReadPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto decoded = Codec()->Decode(bytes);
    EXPECT_TRUE(decoded) << decoded.error();
    return decoded ? std::move(decoded).value() : PixelImage{};
}

PixelImage Checker() {
    PixelImage image{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 0)};
    for (int i = 0; i < 8; i += 2)
        image.rgba[i * 4] = image.rgba[i * 4 + 3] = 255;  // red, opaque
    return image;
}

TEST(Screenshot, WritesAPngThatReadsBackTheSame) {
    const fs::path path = fs::path(::testing::TempDir()) / "keyrain_shot_test.png";
    fs::remove(path);
    const PixelImage image = Checker();
    ASSERT_TRUE(SavePng(image, path, *Codec()));
    const PixelImage back = ReadPng(path);
    EXPECT_EQ(back.width, 4);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
    fs::remove(path);
}

TEST(Screenshot, AFailedWriteLeavesNoFileBehind) {
    const fs::path dir = fs::path(::testing::TempDir()) / "keyrain_shot_missing_dir";
    fs::remove_all(dir);
    const Status s = SavePng(Checker(), dir / "x.png", *Codec());
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("x.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_FALSE(SavePng(PixelImage{}, fs::path(::testing::TempDir()) / "empty.png", *Codec()));
}

// A link planted where a shot's temporary used to go (its name and the process id) is never
// followed: the file it points to outside stays as it was.
TEST(Screenshot, APlantedLinkIsNeverWrittenThrough) {
    const fs::path dir = fs::path(::testing::TempDir()) / "keyrain_shot_planted";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path outside = fs::path(::testing::TempDir()) / "keyrain_shot_outside";
    std::ofstream(outside, std::ios::trunc) << "not the game's";
    const fs::path path = dir / "shot.png";
    fs::create_symlink(outside, path.string() + ".tmp" + std::to_string(::getpid()));
    ASSERT_TRUE(SavePng(Checker(), path, *Codec()));
    EXPECT_EQ(ReadPng(path).width, 4);
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "not the game's");
    fs::remove_all(dir);
    fs::remove(outside);
}

}  // namespace
}  // namespace keyrain::platform
