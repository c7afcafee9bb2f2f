/*
 * Checks how resource paths resolve against an ordered list of root folders, using a temporary
 * tree built afresh for each test. The fixture writes each file's own relative path into it, so a
 * loaded text tells which file was picked. The tests go through the lookup order, then paths that
 * the check, the resolver and the loader must each refuse, then whole-file loading and the error
 * for an absent name.
 */
#include "platform/device/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;

// Two roots; the game's own assets first, then a second folder behind them.
struct ResourcesTest : ::testing::Test {
    testing::TempDir dir{"keyrain-res"};
    // Initialised from dir, so it must stay declared after it.
    const fs::path& base = dir.path();
    Resources resources;

    void SetUp() override {
        for (const char* file : {"first/a/x.ogg", "first/a/x.png", "first/b", "first/b.wav",
                                 "first/d.json", "second/a/x.wav", "second/only.txt", "secret.txt"})
            Write(file, file);
        fs::create_directories(base / "first/d");  // a folder is not a resource
        resources.AddRoot(base / "first");
        resources.AddRoot(base / "second");
    }

    void Write(const fs::path& relative, std::string_view bytes) {
        fs::create_directories((base / relative).parent_path());
        std::ofstream(base / relative, std::ios::binary) << bytes;
    }
    std::string Found(std::string_view path) {
        auto file = resources.Resolve(path);
        return file ? fs::relative(*file, base).string() : "(none)";
    }
};

TEST_F(ResourcesTest, ExactNameThenExtensionsInOrderAndTheFirstRootWins) {
    struct Case {
        const char* path;
        const char* file;
    };
    // "a/x" has both .ogg and .png in the first root, so its row also fixes that .ogg is tried
    // before .png. "a" is a folder in both roots and has no file with an extension beside it,
    // hence none.
    for (Case c :
         {Case{"a/x", "first/a/x.ogg"},      // first root before a better extension in the second
          Case{"a/x.png", "first/a/x.png"},  // a full name is a name too
          Case{"b", "first/b"},              // the exact name before any extension
          Case{"d", "first/d.json"},         // the folder "d" is skipped
          Case{"only", "second/only.txt"}, Case{"a/y", "(none)"}, Case{"a", "(none)"}})
        EXPECT_EQ(Found(c.path), c.file) << c.path;
}

TEST_F(ResourcesTest, PathsCannotLeaveTheRoots) {
    for (const char* bad : {"", "../secret", "a/../../secret", "/etc/passwd", "a//x", "a\\x",
                            "a/./x", "./b", "a/", "..", "x\ny", "a\x7f"}) {
        EXPECT_FALSE(Resources::CheckPath(bad).empty()) << bad;
        EXPECT_EQ(Found(bad), "(none)") << bad;
        auto text = resources.LoadText(bad);
        ASSERT_FALSE(text) << bad;
        EXPECT_EQ(text.error().find('\n'), std::string::npos) << "outside text stays on its line";
    }
    // The length is given because the literal holds a NUL: built without it, the string would end
    // at "b", which is a good path.
    EXPECT_FALSE(Resources::CheckPath(std::string("b\0/../secret", 12)).empty())
        << "a NUL ends nothing";
    // Dots are refused only as a whole segment: "..a" and "b.." are ordinary names.
    for (const char* good :
         {"SoundNotes/60", "metadata/Beethoven-Ode to Joy", "a.b/c..d", "..a/b.."})
        EXPECT_TRUE(Resources::CheckPath(good).empty()) << good;
}

TEST_F(ResourcesTest, LoadsWholeFilesAndReportsAbsence) {
    Write("first/bin.png", std::string("\x89PNG\0\r\n", 7));
    auto bytes = resources.LoadBytes("bin");
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(bytes.value(), (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, '\r', '\n'}));
    EXPECT_EQ(resources.LoadText("only").value(), "second/only.txt");
    EXPECT_EQ(resources.LoadText("Data/Catalogue").error(),
              "resource \"Data/Catalogue\" not found");
    // The fixture's own resources do have "b", so only the lack of roots explains the error.
    EXPECT_EQ(Resources().LoadBytes("b").error(), "resource \"b\" not found")
        << "no roots, nothing found";
}

}  // namespace
}  // namespace keyrain::platform
