/*
 * Checks links on their way out of the program and text on its way into the log. Device::OpenLink
 * filters links before passing them to the opener it was given, here one that records what got
 * through. XdgLinkOpener is tested apart from that filter: first its rewriting of store links,
 * then a real launch of a script that writes down its arguments. The last test puts its own sink
 * in the log and restores the previous one.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/device/log.h"
#include "support/temp_dir.h"

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;

TEST(Device, OnlyCheckedLinksReachTheOpener) {
    auto opener = std::make_unique<RecordingLinkOpener>();
    // Taken before the move: ownership passes to the device, but the object stays in place, so the
    // reference still works below.
    RecordingLinkOpener& seen = *opener;
    Device device(std::move(opener));
    // The prefix is 8 + 9 + 1 = 18 bytes, so this link is exactly kMaxLinkLength long and must
    // still pass.
    const std::string longest =
        "https://x.example/" + std::string(Device::kMaxLinkLength - 18, 'a');
    const std::vector<std::string> good = {"https://keyrain.example/privacy", "https://x.example",
                                           "market://details?id=com.keyrain.game",
                                           "https://x.example/a?b=1&c=%20d#e", longest};
    for (const auto& url : good)
        EXPECT_TRUE(device.OpenLink(url)) << url;
    for (const char* bad : {"",
                            "file:///etc/passwd",
                            "javascript:alert(1)",
                            "HTTPS://x.example",
                            "https:x.example",
                            "http://x.example",
                            "ftp://x.example",
                            "https://",
                            "https:///etc/passwd",
                            "market://",
                            "https://x.example/a b",
                            "https://x.example/\t",
                            "https://x.example/\n",
                            "https://x.example/'",
                            "https://x.\"e\"",
                            "https://x.example/`id`",
                            "https://x.example/\\",
                            "https://x.example/<a>",
                            "https://x.example/\x7f",
                            "https://x.example/caf\xc3\xa9"})
        EXPECT_FALSE(device.OpenLink(bad)) << bad;
    EXPECT_FALSE(device.OpenLink(longest + "a")) << "one byte over the cap";
    // Compares content and order, so a refused link that still reached the opener would show here.
    EXPECT_EQ(seen.opened, good);
}

TEST(Device, StoreLinksOpenTheStoreWebPageOnTheDesktop) {
    constexpr const char* kPage = "https://store.example/details";
    struct Case {
        const char* url;
        const char* page;
        const char* expected;
    };
    for (Case c :
         {Case{"market://details?id=com.keyrain.game", kPage,
               "https://store.example/details?id=com.keyrain.game"},
          Case{"market://details?id=com.keyrain.game", "", "market://details?id=com.keyrain.game"},
          Case{"market://detailsX?id=1", kPage, "market://detailsX?id=1"},
          Case{"https://keyrain.example/privacy", kPage, "https://keyrain.example/privacy"}})
        EXPECT_EQ(XdgLinkOpener::DesktopLink(c.url, c.page), c.expected) << c.url;
}

TEST(Device, TheDesktopOpenerPassesTheLinkAsExactlyOneArgument) {
    const testing::TempDir temp("keyrain-link");
    const fs::path& dir = temp.path();
    const fs::path script = dir / "opener";
    const fs::path out = dir / "argv";
    // Writes its argument count and arguments, one per line, then renames the
    // file into place so the test never reads half of it.
    std::ofstream(script) << "#!/bin/sh\n{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } > '"
                          << out.string() << ".part' && mv '" << out.string() << ".part' '"
                          << out.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);

    // The opener itself checks nothing: shell syntax must still arrive as text.
    const std::string url =
        "https://x.example/a b;touch '" + (dir / "pwned").string() + "' $(id) `id` && |x";
    XdgLinkOpener opener({}, script.string());
    ASSERT_TRUE(opener.Open(url));
    // Open may return before the script is done, so poll for the renamed file; if it never
    // appears, argv stays empty and the comparison fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::stringstream argv;
    argv << std::ifstream(out).rdbuf();
    EXPECT_EQ(argv.str(), "1\n" + url + "\n");
    // Had a shell parsed the link, its touch command would have made this file.
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    XdgLinkOpener missing({}, (dir / "no-such-program").string());
    EXPECT_FALSE(missing.Open(url));
}

}  // namespace
}  // namespace keyrain::platform

namespace keyrain::platform {
namespace {

// Outside text in a log line (a song's name) never reaches the terminal as control bytes.
TEST(Log, ControlCharactersAreWrittenAsEscapes) {
    struct Sink final : LogSink {
        std::vector<std::string> lines;
        void Write(LogLevel, std::string_view line) override { lines.emplace_back(line); }
    };
    auto sink = std::make_shared<Sink>();
    auto old = Log::SetSink(sink);
    // Newline and tab get short escapes, other control bytes \x and two uppercase hex digits;
    // UTF-8 bytes and backslashes pass unchanged. The third input gives its length, 3 + 1 + 6 + 1
    // = 11, because a plain literal would end at the null byte.
    const std::pair<std::string, std::string> cases[] = {
        {"Song \x1b[2J\x1b]0;owned\x07", "Song \\x1B[2J\\x1B]0;owned\\x07"},
        {"two\nlines\tand a tab", "two\\nlines\\tand a tab"},
        {std::string("nul\0inside\x7f", 11), "nul\\x00inside\\x7F"},
        {"F\xc3\xbcr Elise \\ plain", "F\xc3\xbcr Elise \\ plain"},
    };
    for (const auto& [line, logged] : cases)
        Log::Error(line);
    // Restored before the first ASSERT, which could leave the test early with the capturing sink
    // still installed.
    Log::SetSink(old);
    ASSERT_EQ(sink->lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sink->lines[i], cases[i].second) << i;
}

}  // namespace
}  // namespace keyrain::platform
