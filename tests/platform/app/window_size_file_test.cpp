/*
 * Saves and loads the window's size in a folder under the test temp directory, first with ordinary
 * values and then with hostile files planted beforehand. A load gives an empty optional when there
 * is no usable size, and a save reports whether the size was kept. Each planted case goes through
 * the same steps: plant, load, save, load again, then check that a file outside the folder is
 * untouched.
 */
#include "platform/app/window_size_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace keyrain::platform {
namespace {

TEST(WindowSizeFile, KeepsASizeAndRefusesWhatNoWindowCouldBe) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "keyrain-window-size";
    // Clears what an earlier run may have left, so that the first load finds no file and the save
    // has to make the folder.
    std::filesystem::remove_all(dir);
    const auto file = dir / kWindowSizeFile;
    EXPECT_FALSE(LoadWindowSize(file)) << "no file yet";
    ASSERT_TRUE(SaveWindowSize(file, {1280, 720})) << "the folder is made";
    EXPECT_EQ(LoadWindowSize(file), (Vec2{1280, 720}));
    EXPECT_FALSE(SaveWindowSize(file, {0, 0})) << "a window with no size is not kept";
    EXPECT_EQ(LoadWindowSize(file), (Vec2{1280, 720})) << "and leaves the last one";

    // Besides text that is not two numbers, this holds pairs that parse but are out of range: 20
    // 20 is too small, 99999 too large and -5 negative.
    for (const char* text : {"", "wide tall", "1280", "20 20", "1280 99999", "-5 700"}) {
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_FALSE(LoadWindowSize(file)) << "'" << text << "'";
    }
    std::filesystem::remove_all(dir);
}

// Whatever is planted in the data folder, the window's size never writes outside it nor hangs
// start-up: a link where the temporary or the file goes, a FIFO, a device, a huge file.
TEST(WindowSizeFile, PlantedFilesAreNeitherFollowedNorRead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "keyrain-window-size-planted";
    const fs::path outside = fs::path(::testing::TempDir()) / "keyrain-window-size-outside";
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; both paths
        // are passed in.
        void (*plant)(const fs::path& file, const fs::path& outside);
        bool reads;  // a size is read back after it is saved
    };
    const Case cases[] = {
        {"a link as the old temporary",
         [](const fs::path& f, const fs::path& o) { fs::create_symlink(o, f.string() + ".tmp"); },
         true},
        {"a link as the file",
         [](const fs::path& f, const fs::path& o) { fs::create_symlink(o, f); }, true},
        {"a FIFO as the file",
         [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, true},
        {"a link to an endless device",
         [](const fs::path& f, const fs::path&) { fs::create_symlink("/dev/zero", f); }, true},
        {"a huge file",
         [](const fs::path& f, const fs::path&) {
             // The file begins with a valid size followed by 1,048,576 spaces, so a reader that
             // looked only at the first two numbers would accept it.
             std::ofstream(f) << "1280 720" << std::string(1 << 20, ' ');
         },
         true},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Written afresh for each case, so a change found below belongs to that case alone.
        std::ofstream(outside, std::ios::trunc) << "not the game's";
        const fs::path file = dir / kWindowSizeFile;
        c.plant(file, outside);
        // Opening a FIFO to read normally blocks until a writer appears, and /dev/zero never ends,
        // so a load that merely returns is already part of the check.
        EXPECT_FALSE(LoadWindowSize(file)) << c.what;  // returns, and reads nothing
        ASSERT_TRUE(SaveWindowSize(file, {800, 600})) << c.what;
        EXPECT_EQ(LoadWindowSize(file).has_value(), c.reads) << c.what;
        std::ifstream in(outside);
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "not the game's") << c.what << ": nothing outside the folder changes";
        // The hyphen matters: the first case plants a link ending in .tmp, which this search does
        // not count as a leftover.
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos)
                << c.what << ": no temporary stays";
    }
    // remove_all deletes links without following them, so the outside file needs its own removal.
    fs::remove_all(dir);
    fs::remove(outside);
}

}  // namespace
}  // namespace keyrain::platform
