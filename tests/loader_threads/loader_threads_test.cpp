// Loading beside the main thread: the work queue's results, pictures decoded
// on the texture cache's loader threads and sounds on the audio system's, each
// seen by the main thread only once its job has said it is done. Built with
// ThreadSanitizer too (the tsan preset).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/backend.h"
#include "platform/app/systems.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recording.h"
#include "platform/core/work_queue.h"
#include "platform/device/resources.h"
#include "platform/render/png_header.h"
#include "platform/render/texture.h"
#include "support/audio_files.h"
#include "support/test_world.h"
#include "support/wav_bytes.h"

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;
using testing::CapturedLog;
using testing::TempDir;
using testing::WriteBytes;

TEST(LoaderThreads, EveryJobsResultReachesTheMainThread) {
    struct Done {
        int value = 0;
        std::thread::id thread;
    };
    std::vector<std::shared_ptr<Pending<Done>>> results;
    {
        WorkQueue queue(3);
        for (int i = 0; i < 64; ++i) {
            auto& result = results.emplace_back(std::make_shared<Pending<Done>>());
            queue.Submit([result, i] { result->Set({i * i, std::this_thread::get_id()}); });
        }
        // Half are taken while the queue runs; the queue's end runs the rest before it joins.
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(results[static_cast<std::size_t>(i)]->Take().value, i * i);
    }
    for (int i = 32; i < 64; ++i) {
        ASSERT_TRUE(results[static_cast<std::size_t>(i)]->done()) << i;
        const Done done = results[static_cast<std::size_t>(i)]->Take();
        EXPECT_EQ(done.value, i * i);
        EXPECT_NE(done.thread, std::this_thread::get_id());
    }
}

// "PNG" files of our own: a real signature and header (the size), then one
// byte the picture is filled with; no byte at all is a broken picture.
std::string FakePng(std::uint32_t width, std::uint32_t height, const std::string& fill) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((v >> shift) & 0xFF);
    return bytes + fill;
}

// Decodes FakePng on any thread, counting its decodes and those off the main thread.
class ThreadedCodec final : public ImageCodec {
public:
    Result<PixelImage> Decode(std::span<const std::uint8_t> encoded) override {
        decodes_.fetch_add(1);
        if (std::this_thread::get_id() != main_) offMain_.fetch_add(1);
        const auto size = ReadPngSize(encoded);
        if (!size) return Result<PixelImage>::Fail("not a picture");
        if (encoded.size() < 25) return Result<PixelImage>::Fail("truncated");
        const std::uint8_t v = encoded[24];
        return PixelImage::Filled(static_cast<int>(size->width), static_cast<int>(size->height),
                                  {v, v, v, 255});
    }
    Status WritePng(const PixelImage&, const fs::path&) override {
        return Status::Fail("not here");
    }
    bool DecodesOnAnyThread() const override { return true; }
    int offMain() const { return offMain_.load(); }
    int decodes() const { return decodes_.load(); }

private:
    std::thread::id main_ = std::this_thread::get_id();
    std::atomic<int> offMain_{0}, decodes_{0};
};

TEST(LoaderThreads, PicturesKeepTheirSizeAtOnceAndTheirPixelsWhenNeeded) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;          // Load gives a texture
        int width, height;   // its size at once (from the header)
        std::uint8_t fill;   // its pixels' grey once decoded; 0: none, the failure logged
        const char* logged;  // what the log says, if anything
    };
    const Case cases[] = {
        {"Wide", FakePng(40, 8, "\x50"), true, 40, 8, 0x50, ""},
        {"Tall", FakePng(3, 90, "\x90"), true, 3, 90, 0x90, ""},
        {"Truncated", FakePng(5, 5, ""), true, 5, 5, 0,
         "\"Art/Truncated\" cannot be decoded: truncated"},
        {"Text", "not a picture at all", false, 0, 0, 0,
         "\"Art/Text\" cannot be decoded: not a PNG picture"},
        // Past the cap, from the header alone: nothing of it is decoded, here or there.
        {"Huge", FakePng(100000, 100000, "\x10"), false, 0, 0, 0,
         "\"Art/Huge\" cannot be decoded: 100000 x 100000 pixels, more than the 4096 x 4096"},
        {"TooWide", FakePng(kMaxPictureSide + 1, 1, "\x10"), false, 0, 0, 0, "4097 x 1 pixels"},
        {"AtTheCap", FakePng(kMaxPictureSide, 1, "\x60"), true, 4096, 1, 0x60, ""},
    };
    for (const Case& c : cases)
        WriteBytes(dir.path() / "Art" / (std::string(c.name) + ".png"), c.bytes);
    Resources resources(dir.path());
    ThreadedCodec codec;
    CapturedLog log;
    {
        // Made first, so it outlives the pictures put on it.
        std::string error;
        auto device = backend::CreateOffscreenDevice(64, 128, error);
        ASSERT_TRUE(device) << error;
        TextureCache cache(&resources, &codec);
        cache.SetDecodeThreads(3);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Texture* t = cache.Load(std::string("Art/") + c.name);
            ASSERT_EQ(t != nullptr, c.loads);
            if (!t) continue;
            EXPECT_EQ(t->width(), c.width);
            EXPECT_EQ(t->height(), c.height);
        }
        // Left alone, the loader threads decode them all.
        while (cache.decoding())
            std::this_thread::yield();
        EXPECT_EQ(codec.offMain(), 4) << "the four PNGs within the cap went to the loader threads";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Texture* t = cache.Find(std::string("Art/") + c.name);
            if (!t) continue;
            PixelImage* pixels = t->pixels();
            ASSERT_EQ(pixels != nullptr, c.fill != 0);
            if (pixels) {
                EXPECT_EQ(pixels->At(c.width - 1, c.height - 1).r, c.fill);
            }
        }
        // A released picture loads again into the same texture, its pixels there at once
        // (decoded here if no loader thread has begun them), and decoded once.
        Texture* wide = cache.Find("Art/Wide");
        cache.Release("Art/Wide");
        ASSERT_EQ(cache.Load("Art/Wide"), wide);
        ASSERT_NE(wide->pixels(), nullptr);
        EXPECT_EQ(wide->pixels()->At(0, 0).r, 0x50);
        EXPECT_EQ(codec.decodes(), 5) << "every picture within the cap decoded once, Wide twice";
        // Decoded but not on a device yet keeps a screen waiting under its curtain, until the
        // frames' uploads have put every picture there.
        EXPECT_TRUE(cache.settling());
        while (cache.UploadReady(*device, 1.0))
            std::this_thread::yield();
        EXPECT_FALSE(cache.settling());
        // Without loader threads a picture is decoded at Load: nothing for frames to wait on.
        TextureCache inStep(&resources, &codec);
        ASSERT_NE(inStep.Load("Art/Tall"), nullptr);
        EXPECT_FALSE(inStep.settling());
        cache.Release("Art/Wide");
        cache.Release("Art/Tall");
        cache.Load("Art/Tall");  // the cache may go with a decode still to run
    }
    const std::string lines = log.Take();
    for (const Case& c : cases)
        if (*c.logged) {
            EXPECT_NE(lines.find(c.logged), std::string::npos) << lines;
        }
}

TEST(LoaderThreads, SoundsLoadInTheBackgroundAndLoadWaitsForThem) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int n = 0; n < 24; ++n) {
        paths.push_back("Notes/" + std::to_string(n));
        testing::WriteWav(dir.path() / (paths.back() + ".wav"), 0.01 * (n + 1));
    }
    WriteBytes(dir.path() / "Notes/Broken.wav", "RIFF....WAVEnothing");
    paths.push_back("Notes/Broken");
    paths.push_back("Notes/Missing");
    Resources resources(dir.path());
    RecordingBackend backend;
    CapturedLog log;
    testing::TestWorld tw;
    tw.world.services().resources = &resources;
    tw.world.services().audio = &backend;
    CreateSystems(tw.world);
    auto& audio = tw.world.system<AudioSystem>();
    audio.SetLoadThreads(2);
    audio.LoadInBackground(paths);
    // One taken at once (waiting for it), the rest when the loader is done.
    const AudioClipPtr first = audio.Load(paths[5]);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->length(), 0.06, 1e-3);
    while (audio.loading())
        tw.Frame();
    for (int n = 0; n < 24; ++n) {
        const AudioClipPtr clip = audio.Load(paths[static_cast<std::size_t>(n)]);
        ASSERT_TRUE(clip) << n;
        EXPECT_NEAR(clip->length(), 0.01 * (n + 1), 1e-3) << n;
    }
    EXPECT_EQ(audio.Load(paths[5]), first);  // one clip per path, however it was loaded
    EXPECT_FALSE(audio.Load("Notes/Broken"));
    EXPECT_FALSE(audio.Load("Notes/Missing"));
    const std::string lines = log.Take();
    EXPECT_NE(lines.find("\"Notes/Broken\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"Notes/Missing\": no such resource"), std::string::npos) << lines;
}

}  // namespace
}  // namespace keyrain::platform
