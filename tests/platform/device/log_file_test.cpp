// The log file beside standard error: bounded by turning over to FILE.1, made private, and
// never written through a link or into anything but a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/device/log.h"
#include "support/temp_dir.h"

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

fs::perms PermsOf(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

TEST(LogFile, WritesEachLineToStandardErrorAndTheFileInPrivateFolders) {
    const testing::TempDir dir("keyrain-log");
    const fs::path file = dir.path() / "state" / "keyrain" / "keyrain.log";
    auto sink = OpenFileLogSink(file);
    ASSERT_TRUE(sink) << sink.error();
    ::testing::internal::CaptureStderr();
    sink.value()->Write(LogLevel::Warn, "the store is full");
    sink.value()->Write(LogLevel::Info, "started");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("warning: the store is full\n"), std::string::npos) << err;
    EXPECT_NE(err.find("started\n"), std::string::npos) << err;

    const std::string text = Read(file);
    const std::size_t warn = text.find("Z warning: the store is full\n");
    EXPECT_NE(warn, std::string::npos) << text;
    EXPECT_LT(warn, text.find("Z started\n")) << text;
    EXPECT_EQ(PermsOf(dir.path() / "state"), fs::perms::owner_all);
    EXPECT_EQ(PermsOf(file.parent_path()), fs::perms::owner_all);
    EXPECT_EQ(PermsOf(file), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(LogFile, AppendsToTheFileOfTheRunBefore) {
    const testing::TempDir dir("keyrain-log");
    const fs::path file = dir.path() / "keyrain.log";
    Write(file, "the run before\n");
    {
        auto sink = OpenFileLogSink(file);
        ASSERT_TRUE(sink) << sink.error();
        ::testing::internal::CaptureStderr();
        sink.value()->Write(LogLevel::Info, "this run");
        ::testing::internal::GetCapturedStderr();
    }
    const std::string text = Read(file);
    EXPECT_TRUE(text.starts_with("the run before\n")) << text;
    EXPECT_NE(text.find("this run\n"), std::string::npos) << text;
}

// At the bound the file becomes FILE.1 (replacing the one before) and a new one is begun; the
// size of a file left by the run before counts.
TEST(LogFile, TurnsOverAtItsBound) {
    const testing::TempDir dir("keyrain-log");
    const fs::path file = dir.path() / "keyrain.log";
    const fs::path old = dir.path() / "keyrain.log.1";
    constexpr std::uintmax_t kBound = 200;
    Write(file, std::string(150, 'x') + "\n");
    Write(old, "the oldest\n");
    auto sink = OpenFileLogSink(file, kBound);
    ASSERT_TRUE(sink) << sink.error();
    ::testing::internal::CaptureStderr();
    // Each line is about 40 bytes with its time: the first does not fit after the 151.
    for (int i = 0; i < 12; ++i)
        sink.value()->Write(LogLevel::Info, "line " + std::to_string(i) + " of the run");
    ::testing::internal::GetCapturedStderr();
    const std::string now = Read(file), before = Read(old);
    EXPECT_LE(fs::file_size(file), kBound);
    EXPECT_LE(fs::file_size(old), kBound);
    EXPECT_NE(now.find("line 11 of the run\n"), std::string::npos) << now;
    EXPECT_EQ(before.find("the oldest"), std::string::npos) << before;
    EXPECT_EQ(before.find('x'), std::string::npos) << before;  // turned over more than once
    EXPECT_NE(before.find("of the run"), std::string::npos) << before;
    // The newest lines are all kept, in order, running on from .1 into the file: two files of
    // 200 bytes hold at least the last four.
    const std::string both = before + now;
    std::size_t at = 0;
    for (int i = 8; i < 12; ++i) {
        const std::size_t found = both.find("line " + std::to_string(i) + " of the run\n", at);
        ASSERT_NE(found, std::string::npos) << i << "\n" << both;
        at = found;
    }
    EXPECT_EQ(PermsOf(file), fs::perms::owner_read | fs::perms::owner_write);
}

// Anything but a regular file in the file's place is refused, and nothing is written through it.
TEST(LogFile, RefusesALinkOrAnythingButARegularFile) {
    const testing::TempDir dir("keyrain-log");
    const fs::path target = dir.path() / "elsewhere";
    Write(target, "keep me\n");
    struct Case {
        const char* name;
        void (*make)(const fs::path& at, const fs::path& target);
    };
    const Case cases[] = {
        {"a link to a file",
         [](const fs::path& at, const fs::path& t) { fs::create_symlink(t, at); }},
        {"a dangling link", [](const fs::path& at,
                               const fs::path& t) { fs::create_symlink(t.string() + "-new", at); }},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"a FIFO",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / (std::string(c.name) + ".log");
        c.make(file, target);
        auto sink = OpenFileLogSink(file);
        ASSERT_FALSE(sink);
        EXPECT_NE(sink.error().find(file.string()), std::string::npos) << sink.error();
    }
    EXPECT_EQ(Read(target), "keep me\n");
    EXPECT_FALSE(fs::exists(target.string() + "-new"));
}

// A link planted at FILE.1 is replaced by the turnover, not written through.
TEST(LogFile, ATurnoverReplacesALinkAtTheOldName) {
    const testing::TempDir dir("keyrain-log");
    const fs::path file = dir.path() / "keyrain.log";
    const fs::path target = dir.path() / "elsewhere";
    Write(target, "keep me\n");
    fs::create_symlink(target, dir.path() / "keyrain.log.1");
    auto sink = OpenFileLogSink(file, 64);
    ASSERT_TRUE(sink) << sink.error();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 4; ++i)
        sink.value()->Write(LogLevel::Info, "a line long enough to turn over");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read(target), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(dir.path() / "keyrain.log.1"));
}

}  // namespace
}  // namespace keyrain::platform
