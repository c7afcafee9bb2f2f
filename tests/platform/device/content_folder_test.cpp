/*
 * Checks how the program's content folder is found. ContentCandidates turns the program's folder,
 * a colon-separated list of data folders and a name into an ordered list of paths, and is tested
 * on strings alone. FindContentFolder then runs against real folder trees and must return the
 * first candidate that is a directory, or an error that names the places tried.
 */
#include "platform/device/content_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;

TEST(ContentFolder, LooksBesideThenInThePrefixThenInEachDataFolder) {
    const std::vector<fs::path> expected{"/opt/kr/bin/assets", "/opt/kr/share/keyrain",
                                         "/data/one/keyrain", "/usr/share/keyrain"};
    // The trailing slash after bin must not count as a level: the prefix is still /opt/kr, which
    // gives /opt/kr/share/keyrain.
    EXPECT_EQ(ContentCandidates("/opt/kr/bin/", "/data/one/:rel/dir::/usr/share", "keyrain"),
              expected)
        << "relative and empty entries are skipped";
    // The prefix /usr already yields /usr/share/keyrain, so neither data entry, with or without
    // its trailing slash, adds another.
    EXPECT_EQ(ContentCandidates("/usr/bin", "/usr/share:/usr/share/", "keyrain"),
              (std::vector<fs::path>{"/usr/bin/assets", "/usr/share/keyrain"}))
        << "a folder is looked at once";
    const std::vector<fs::path> defaults{"/usr/local/share/keyrain", "/usr/share/keyrain"};
    // With no program folder there is no assets or prefix entry, and an empty list means the
    // defaults just as null does.
    for (const char* unset : {static_cast<const char*>(nullptr), ""})
        EXPECT_EQ(ContentCandidates({}, unset, "keyrain"), defaults);
}

// Each layout is made afresh in a temporary folder; the program sits in <root>/prefix/bin.
struct Layout {
    const char* name;
    std::vector<std::string> folders;  // made under the root
    std::vector<std::string> files;    // made under the root, empty
    const char* found;                 // relative to the root; null: none
};

TEST(ContentFolder, FindsTheFirstLayoutThatHasOne) {
    const std::vector<Layout> layouts{
        {"build tree",
         {"prefix/bin/assets", "prefix/share/keyrain", "xdg2/keyrain"},
         {},
         "prefix/bin/assets"},
        {"install prefix",
         {"prefix/bin", "prefix/share/keyrain", "xdg2/keyrain"},
         {},
         "prefix/share/keyrain"},
        {"data folder", {"prefix/bin", "xdg1", "xdg2/keyrain"}, {}, "xdg2/keyrain"},
        {"files are no folders",
         {"prefix/bin", "prefix/share", "xdg2"},
         {"prefix/bin/assets", "prefix/share/keyrain", "xdg2/keyrain"},
         nullptr},
        {"none", {"prefix/bin"}, {}, nullptr},
    };
    const fs::path root = fs::path(::testing::TempDir()) / "keyrain-content-folder";
    const std::string xdg = (root / "xdg1").string() + ":" + (root / "xdg2").string();
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // Clears what the previous layout, or a run stopped by a failed ASSERT, left behind; a
        // stale folder could otherwise be found first.
        fs::remove_all(root);
        for (const std::string& dir : layout.folders)
            fs::create_directories(root / dir);
        // The stream creates no parent folders, so a layout must list those its files need.
        for (const std::string& file : layout.files)
            std::ofstream(root / file).put('x');
        const Result<fs::path> found =
            FindContentFolder(root / "prefix/bin", xdg.c_str(), "keyrain");
        if (layout.found) {
            ASSERT_TRUE(found) << found.error();
            EXPECT_EQ(found.value(), root / layout.found);
        } else {
            ASSERT_FALSE(found);
            const std::string& error = found.error();
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
            for (const char* place :
                 {"prefix/bin/assets", "prefix/share/keyrain", "xdg1/keyrain", "xdg2/keyrain"})
                EXPECT_NE(error.find((root / place).string()), std::string::npos)
                    << place << " in: " << error;
        }
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace keyrain::platform
