// The player's progress on disk under the worst a device does: the game killed at every sync
// point of an end-of-run save and of a purchase, and a disk that is full. Each kill is a real
// SIGKILL of a child process running the data manager on the SQLite store; the store is then
// opened again (its integrity check runs) and must hold the change whole or not at all, and
// every change that was acknowledged.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "data/data_manager.h"
#include "platform/sdl/sqlite_settings_store.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

// Every sync of this process comes through here (SQLite syncs with fdatasync): counted, and at
// the one chosen the process is killed, just before the sync or just after it.
int gSyncs = 0;
int gKillAt = 0;  // 0: never
bool gKillAfter = false;

int Synced(int fd, const char* name) {
    using Real = int (*)(int);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, name));
    const int n = ++gSyncs;
    if (n == gKillAt && !gKillAfter) raise(SIGKILL);
    const int rc = real(fd);
    if (n == gKillAt && gKillAfter) raise(SIGKILL);
    return rc;
}

}  // namespace

extern "C" int fdatasync(int fd) {
    return Synced(fd, "fdatasync");
}
extern "C" int fsync(int fd) {
    return Synced(fd, "fsync");
}

namespace keyrain {
namespace {

namespace fs = std::filesystem;

struct TempDir : testing::TempDir {
    TempDir() : testing::TempDir("keyrain-kill") {}
};

// What the store holds of the one song and the coins the scenario changes.
struct Progress {
    std::int32_t bestStars, bestScore, starTotal, starSum, gold, unlocked, theme, themeInUse;
    bool operator==(const Progress&) const = default;
};

Progress Read(const platform::SettingsStore& s) {
    Progress p{s.GetInt("KEY_LEVEL_STAR5"), s.GetInt("KEY_LEVEL_HIGHTSCORE5"),
               s.GetInt("KEY_MONEY_STAR"),  0,
               s.GetInt("KEY_MONEY_GOLD"),  s.GetInt("KEY_LEVEL7"),
               s.GetInt("KEY_ITEM2"),       s.GetInt("KEY_ITEM_SELECTED")};
    for (int song = 0; song < 10; ++song)
        p.starSum += s.GetInt("KEY_LEVEL_STAR" + std::to_string(song));
    return p;
}

struct Scenario {
    const char* what;
    std::function<bool(DataManager&)> change;  // true when acknowledged
    Progress before, after;
};

// 150 coins and a one-star run of song 5 (score 400, 14 coins) are stored first.
const Scenario kScenarios[] = {
    {"end-of-run save", [](DataManager& d) { return d.SaveRun(5, 3, 900, 39).ok(); },
     Progress{1, 400, 1, 1, 164, 0, 0, 0}, Progress{3, 900, 3, 3, 203, 0, 0, 0}},
    {"song purchase", [](DataManager& d) { return d.BuyLevel(7, 100); },
     Progress{1, 400, 1, 1, 164, 0, 0, 0}, Progress{1, 400, 1, 1, 64, 1, 0, 0}},
    {"theme purchase", [](DataManager& d) { return d.BuyItem(2, 150); },
     Progress{1, 400, 1, 1, 164, 0, 0, 0}, Progress{1, 400, 1, 1, 14, 0, 1, 2}},
};

// In a child: a fresh store with the scenario's starting progress, then the change with the
// kill armed at sync `killAt`. Writes 1 to `ack` once the change is acknowledged; exits with
// the number of syncs the change made (when it is not killed).
[[noreturn]] void RunChange(const fs::path& file, const Scenario& scenario, int killAt, bool after,
                            int ack) {
    auto opened = platform::SqliteSettingsStore::Open(file);
    if (!opened) _exit(100);
    testing::TestWorld tw;
    auto& data = tw.world.CreateObject("Data").AddComponent<DataManager>(*opened.value(), 102, 2);
    data.SetGold(150);
    if (!data.SaveRun(5, 1, 400, 14)) _exit(101);
    gSyncs = 0;
    gKillAt = killAt;
    gKillAfter = after;
    const bool acknowledged = scenario.change(data);
    const char one = 1;
    if (acknowledged && write(ack, &one, 1) != 1) _exit(102);
    _exit(acknowledged ? gSyncs : 103);
}

struct ChildEnd {
    bool killed = false;
    int code = 0;
    bool acknowledged = false;
};

ChildEnd InChild(const fs::path& file, const Scenario& scenario, int killAt, bool after) {
    int ack[2];
    if (pipe(ack) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ack[0]);
        RunChange(file, scenario, killAt, after, ack[1]);
    }
    close(ack[1]);
    char byte = 0;
    ChildEnd end;
    end.acknowledged = read(ack[0], &byte, 1) == 1;
    close(ack[0]);
    int status = 0;
    waitpid(child, &status, 0);
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

TEST(ProgressKill, AKillAtAnySyncPointLeavesEachChangeWholeOrAbsent) {
    int kills = 0, lost = 0;
    for (const Scenario& scenario : kScenarios) {
        TempDir dir;
        const fs::path file = dir.path() / "settings.db";
        const ChildEnd dry = InChild(file, scenario, 0, false);
        ASSERT_FALSE(dry.killed) << scenario.what;
        ASSERT_TRUE(dry.acknowledged) << scenario.what << ": exit " << dry.code;
        const int syncs = dry.code;
        ASSERT_GE(syncs, 1) << scenario.what << ": a durable change syncs";
        for (int at = 1; at <= syncs; ++at)
            for (bool after : {false, true}) {
                fs::remove_all(dir.path());
                fs::create_directories(dir.path());
                const ChildEnd end = InChild(file, scenario, at, after);
                ASSERT_TRUE(end.killed) << scenario.what << ": sync " << at << " was not reached";
                ++kills;
                auto reopened = platform::SqliteSettingsStore::Open(file);
                ASSERT_TRUE(reopened)
                    << scenario.what << ", killed at sync " << at
                    << (after ? " (after)" : " (before)") << ": " << reopened.error();
                const Progress p = Read(*reopened.value());
                const std::string where = std::string(scenario.what) + ", killed " +
                                          (after ? "after" : "before") + " sync " +
                                          std::to_string(at);
                EXPECT_EQ(p.starTotal, p.starSum) << where << ": the star total is its stars";
                EXPECT_TRUE(p == scenario.before || p == scenario.after)
                    << where << ": half a change is stored (stars " << p.bestStars << ", total "
                    << p.starTotal << ", coins " << p.gold << ", song " << p.unlocked << ", theme "
                    << p.theme << ")";
                if (end.acknowledged && !(p == scenario.after)) {
                    ++lost;
                    ADD_FAILURE() << where << ": an acknowledged change was lost";
                }
            }
    }
    std::printf("kills: %d, acknowledged changes lost: %d\n", kills, lost);
    EXPECT_GT(kills, 0);
}

// A full disk on a headless run: the run fails (non-zero exit) and the stored progress of the
// run before it is kept whole. Data of a newer game stops the run before it writes anything.
TEST(ProgressKill, AHeadlessRunThatCannotSaveOrMayNotWriteFails) {
    TempDir dir;
    auto run = [&](bool fullDisk) {
        const pid_t child = fork();
        if (child == 0) {
            if (fullDisk) {
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
                const rlimit tight{4096, 4096};
                setrlimit(RLIMIT_FSIZE, &tight);
            }
            const std::string dataDir = dir.path().string();
            freopen("/dev/null", "w", stderr);
            execl(KEYRAIN_BINARY, KEYRAIN_BINARY, "--headless", "--song", "0", "--autoplay",
                  "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run(false), 0);
    auto first = platform::SqliteSettingsStore::Open(dir.path() / "settings.db");
    ASSERT_TRUE(first) << first.error();
    const platform::SettingsMap kept{{"KEY_LEVEL_STAR0", first.value()->GetInt("KEY_LEVEL_STAR0")},
                                     {"KEY_MONEY_GOLD", first.value()->GetInt("KEY_MONEY_GOLD")},
                                     {"KEY_MONEY_STAR", first.value()->GetInt("KEY_MONEY_STAR")}};
    ASSERT_GT(kept.at("KEY_MONEY_GOLD"), 0);
    first.value().reset();  // the game holds the store alone
    EXPECT_EQ(run(true), 1) << "the second run could not store its coins";
    auto after = platform::SqliteSettingsStore::Open(dir.path() / "settings.db");
    ASSERT_TRUE(after) << after.error();
    for (const auto& [key, value] : kept)
        EXPECT_EQ(after.value()->GetInt(key), value) << key;

    // Progress of a newer Keyrain: the run refuses to start and leaves every value as it was.
    ASSERT_TRUE(after.value()->SetInt("KEY_OPENGAME", 103));
    after.value().reset();
    EXPECT_EQ(run(false), 1);
    auto newer = platform::SqliteSettingsStore::Open(dir.path() / "settings.db");
    ASSERT_TRUE(newer) << newer.error();
    EXPECT_EQ(newer.value()->GetInt("KEY_OPENGAME"), 103);
    for (const auto& [key, value] : kept)
        EXPECT_EQ(newer.value()->GetInt(key), value) << key;
}

}  // namespace
}  // namespace keyrain
