/*
 * Checks that integer settings follow the same rules in memory and in SQLite, and that the file
 * keeps them across reopening and a killed process. Each test works in its own temporary
 * directory. Open returns either a store or an error text, so the tests check the result before
 * they use its value.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/settings_store.h"

namespace keyrain::platform {
namespace {

// Declare it before the store that lives in it: locals are destroyed in reverse order, so the
// database is closed before its directory is removed.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/keyrain-store-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(SettingsStore, RulesHoldInMemoryAndOnDisk) {
    TempDir dir;
    // The directory "sub" does not exist yet, so Open has to create it.
    auto opened = SqliteSettingsStore::Open(dir.path / "sub" / "store.db");
    ASSERT_TRUE(opened) << opened.error();
    MemorySettingsStore memory;
    for (SettingsStore* s : {static_cast<SettingsStore*>(opened.value().get()), static_cast<SettingsStore*>(&memory)}) {
        EXPECT_EQ(s->GetInt("KEY_MONEY_GOLD"), 0);
        EXPECT_FALSE(s->HasKey("KEY_MONEY_GOLD"));
        ASSERT_TRUE(s->SetInt("KEY_MONEY_GOLD", 50));
        ASSERT_TRUE(s->SetInt("KEY_MONEY_GOLD", -7));
        // Quotes and SQL text in a key must be stored as plain data. If they ran as a statement,
        // the later reads would fail.
        ASSERT_TRUE(s->SetInt("it's \"quoted\"; DROP TABLE settings; --", 1));
        ASSERT_TRUE(s->SetInt("KEY_LEVEL12", 2147483647));
        EXPECT_EQ(s->GetInt("KEY_MONEY_GOLD"), -7);
        EXPECT_EQ(s->GetInt("it's \"quoted\"; DROP TABLE settings; --"), 1);
        EXPECT_EQ(s->GetInt("KEY_LEVEL12"), 2147483647);
        EXPECT_EQ(s->GetInt("KEY_LEVEL1"), 0) << "keys are exact, not prefixes";
        ASSERT_TRUE(s->DeleteAll());
        EXPECT_EQ(s->GetInt("KEY_LEVEL12"), 0);
        EXPECT_FALSE(s->HasKey("KEY_LEVEL12"));
    }
}

TEST(SettingsStore, ValuesSurviveReopening) {
    TempDir dir;
    const auto file = dir.path / "store.db";
    {
        auto s = SqliteSettingsStore::Open(file);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s.value()->SetInt("KEY_OPENGAME", 102));
    }
    auto s = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s.value()->GetInt("KEY_OPENGAME"), 102);
}

TEST(SettingsStore, AFileThatIsNotAStoreIsRefusedAndLeftAlone) {
    TempDir dir;
    const auto file = dir.path / "store.db";
    const std::string garbage = "this is somebody's progress, not a database\n";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before Open looks at it.
    std::ofstream(file) << garbage;
    auto s = SqliteSettingsStore::Open(file);
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find(file.string()), std::string::npos) << s.error();
    std::stringstream back;
    back << std::ifstream(file).rdbuf();
    EXPECT_EQ(back.str(), garbage);
}

TEST(SettingsStore, AKilledWriterLosesNoWriteThatReturned) {
    TempDir dir;
    const auto file = dir.path / "store.db";
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFd[0]);
        auto s = SqliteSettingsStore::Open(file);
        if (!s) _exit(3);
        // The number is reported only after SetInt has returned, so each one the parent reads
        // stands for a finished write. The loop has no normal end, which keeps the child out of
        // the parent's code below.
        for (std::int32_t i = 1;; ++i) {
            if (!s.value()->SetInt("KEY_" + std::to_string(i % 50), i)) _exit(4);
            if (write(pipeFd[1], &i, sizeof i) != sizeof i) _exit(5);
        }
    }
    // Without this the parent would hold a write end itself, and the draining read after the kill
    // would wait forever instead of seeing end of file.
    close(pipeFd[1]);
    std::int32_t last = 0, i = 0;
    // Let it write a while, then kill it mid-loop.
    while (last < 300 && read(pipeFd[0], &i, sizeof i) == sizeof i) last = i;
    kill(child, SIGKILL);
    while (read(pipeFd[0], &i, sizeof i) == sizeof i) last = i;  // writes that returned before death
    close(pipeFd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;

    auto s = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(s) << s.error();
    // The last 50 numbers cover each key once. At least k, not exactly k: the child may have
    // stored one more value without reporting it. With last = 300, KEY_1 should hold 251, but
    // holds 301 if that write got through.
    for (std::int32_t k = std::max(1, last - 49); k <= last; ++k)
        EXPECT_GE(s.value()->GetInt("KEY_" + std::to_string(k % 50)), k) << "write " << k << " lost";
}

}  // namespace
}  // namespace keyrain::platform
