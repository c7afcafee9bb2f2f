/*
 * Checks that the SQLite settings store follows the same rules as the in-memory one, holds its
 * values across closing, failed writes and a killed process, and refuses files that are not a good
 * store. The helpers before the refusal test build unsuitable files, some through raw SQLite calls
 * behind the store's back, and one table of cases runs Open over them, comparing bytes and
 * directory before and after. An open store holds its file, so a test must end one store's life
 * before it opens the same path again. The last two tests fork: the child reports by exit code or
 * pipe, and the parent judges the file by reopening it.
 */
#include "platform/sdl/sqlite_settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/device/log.h"
#include "support/temp_dir.h"

namespace keyrain::platform {
namespace {

namespace fs = std::filesystem;

struct TempDir : testing::TempDir {
    TempDir() : testing::TempDir("keyrain-store") {}
};

// A file that is empty or cannot be opened gives "" either way, so callers check that it exists,
// or its size, where that matters.
std::string ReadAll(const fs::path& file) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

// A set, because directory_iterator gives names in no fixed order and two listings are compared
// for equality.
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Despite its name it does not stop the test: it records the failure and returns null, so callers
// assert on the result before using it.
std::unique_ptr<SqliteSettingsStore> OpenOrDie(const fs::path& file) {
    auto s = SqliteSettingsStore::Open(file);
    if (!s) ADD_FAILURE() << s.error();
    return s ? std::move(s).value() : nullptr;
}

// Keys are outside text: quotes, SQL, non-ASCII and a NUL inside all stay themselves.
const std::string kOddKeys[] = {"it's \"quoted\"; DROP TABLE settings; --", "Für Elise ♪",
                                std::string("a\0b", 3), ""};

TEST(SettingsStore, RulesHoldInMemoryAndOnDisk) {
    TempDir dir;
    // Nothing here creates "sub", so Open has to make the missing folder itself.
    auto disk = OpenOrDie(dir.path() / "sub" / "store.db");
    ASSERT_TRUE(disk);
    MemorySettingsStore memory;
    for (SettingsStore* s :
         {static_cast<SettingsStore*>(disk.get()), static_cast<SettingsStore*>(&memory)}) {
        EXPECT_EQ(s->GetInt("KEY_MONEY_GOLD"), 0);
        EXPECT_FALSE(s->HasKey("KEY_MONEY_GOLD"));
        ASSERT_TRUE(s->SetInt("KEY_MONEY_GOLD", 50));
        ASSERT_TRUE(s->SetInt("KEY_MONEY_GOLD", -7));
        ASSERT_TRUE(s->SetInt("KEY_LEVEL12", 0));
        EXPECT_EQ(s->GetInt("KEY_MONEY_GOLD"), -7);
        EXPECT_TRUE(s->HasKey("KEY_LEVEL12")) << "a stored 0 is not an absent key";
        EXPECT_FALSE(s->HasKey("KEY_LEVEL1")) << "keys are exact, not prefixes";
        // Values run from 1 to 4, never 0, which is also the answer for an absent key. Reading
        // waits for a second loop, so a key that overwrote an earlier one would show.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(s->SetInt(kOddKeys[i], i + 1));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s->GetInt(kOddKeys[i]), i + 1) << i;
        // The key "a\0b" holds 3; had it been cut at the NUL, it would have been stored as "a" and
        // this would read 3.
        EXPECT_EQ(s->GetInt("a"), 0) << "a NUL inside a key does not end it";
        ASSERT_TRUE(s->DeleteAll());
        EXPECT_EQ(s->GetInt("KEY_MONEY_GOLD"), 0);
        EXPECT_FALSE(s->HasKey("KEY_LEVEL12"));
    }
}

TEST(SettingsStore, ValuesAndWipesSurviveReopening) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    {
        auto s = OpenOrDie(file);
        ASSERT_TRUE(s);
        // Written and then wiped, so a wipe that only reached memory would bring this key back on
        // reopening.
        ASSERT_TRUE(s->SetInt("gone", 5));
        ASSERT_TRUE(s->DeleteAll());
        ASSERT_TRUE(s->SetInt("KEY_OPENGAME", 102));
        ASSERT_TRUE(s->SetInt("min", INT32_MIN));
        ASSERT_TRUE(s->SetInt("max", INT32_MAX));
        ASSERT_TRUE(s->SetInts(std::array{SettingsWrite{"both", 1}, SettingsWrite{"and", 2},
                                          SettingsWrite{"both", 3}}));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(s->SetInt(kOddKeys[i], i + 1));
    }
    // The block above has closed the first store by now; with it still open, this Open would be
    // refused as in use.
    auto s = OpenOrDie(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("KEY_OPENGAME"), 102);
    EXPECT_EQ(s->GetInt("min"), INT32_MIN);
    EXPECT_EQ(s->GetInt("max"), INT32_MAX);
    EXPECT_FALSE(s->HasKey("gone"));
    EXPECT_EQ(s->GetInt("both"), 3) << "the later write of a key wins";
    EXPECT_EQ(s->GetInt("and"), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->GetInt(kOddKeys[i]), i + 1) << i;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The helpers that build files return void because gtest's ASSERT macros need it; a failed one
// leaves only the helper, not the test that called it.
void MakeOtherProgramsDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            db, "CREATE TABLE scores (player TEXT, score INT); INSERT INTO scores VALUES ('me', 9)",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

void MakeDamagedStore(const fs::path& file) {
    {
        auto s = OpenOrDie(file);
        ASSERT_TRUE(s);
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(s->SetInt("KEY_" + std::to_string(i), i));
    }  // closing folds the log into the file
    std::string bytes = ReadAll(file);
    ASSERT_GE(bytes.size(), 8192u);
    // 64 bytes go out and 64 come in, so the length stays the same and only the content is wrong.
    // Offset 4096 is where the second 4096-byte page starts, hence the size check above.
    bytes.replace(4096, 64, 64, '\xEE');  // the settings table's first page
    WriteFile(file, bytes);
}

// Damage that only the full integrity check sees: one key's bytes rewritten to a later key's,
// so the rows are out of key order (and a value reads as NULL).
void MakeOutOfOrderStore(const fs::path& file) {
    {
        auto s = OpenOrDie(file);
        ASSERT_TRUE(s);
        for (int i = 10; i < 20; ++i)
            ASSERT_TRUE(s->SetInt("KEY_" + std::to_string(i), i));
    }
    std::string bytes = ReadAll(file);
    const auto at = bytes.find("KEY_11");
    ASSERT_NE(at, std::string::npos);
    // Both names are six bytes long, so nothing else in the page moves. In key order the rows now
    // read KEY_10, KEY_18, KEY_12.
    bytes.replace(at, 6, "KEY_18");
    WriteFile(file, bytes);
}

// A value that is not an integer, stored by a program that ignored the table's rules.
void MakeStoreWithATextValue(const fs::path& file) {
    { ASSERT_TRUE(OpenOrDie(file)); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The rewritten declaration gives the value column no type and drops STRICT, so SQLite will
    // take text there. Ordinary SQL may not edit sqlite_schema, which is why writable_schema comes
    // first.
    const char* sql =
        "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_schema SET sql = 'CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, "
        "value) WITHOUT ROWID' WHERE name = 'settings';";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    // A connection goes on using the schema it has already parsed; only a new one reads the
    // rewritten declaration and accepts the text.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO settings VALUES ('KEY_MONEY_GOLD', 'lots')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A store of ours put back in rollback-journal mode, holding a value past 32 bits (which the
// table's own rules allow): every check must come before the switch to WAL writes the header.
void MakeJournalStoreWithAWideValue(const fs::path& file) {
    { ASSERT_TRUE(OpenOrDie(file)); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // 1099511627776 is 2^40: it fits SQLite's 64-bit integers, so the insert succeeds, but not an
    // int32_t.
    const char* sql =
        "PRAGMA journal_mode = DELETE;"
        "INSERT INTO settings VALUES ('KEY_MONEY_GOLD', 1099511627776);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Our stamp on a table without the key rule every write leans on.
void MakeStoreWithoutItsKey(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The stamp is set so that the table's shape is the only ground for refusal. With no PRIMARY
    // KEY, nothing stops two rows from holding the same key.
    const char* sql =
        "PRAGMA journal_mode = DELETE;"
        "CREATE TABLE settings (key TEXT NOT NULL, value INTEGER NOT NULL) STRICT;"
        "PRAGMA application_id = 1264144974; PRAGMA user_version = 1;";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(SettingsStore, FilesThatAreNotAGoodStoreAreRefusedAndLeftUntouched) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        // A part of the message Open must give, so that a file refused for the wrong reason fails
        // the test too.
        const char* why;
    };
    // The bare header passes its length, 16, because a string built from the literal alone would
    // stop at the NUL and hold 15 bytes.
    const Case cases[] = {
        {"garbage",
         [](const fs::path& f) { WriteFile(f, "this is somebody's progress, not a database\n"); },
         "not a database"},
        {"another program's database", MakeOtherProgramsDatabase, "another program"},
        {"damaged store", MakeDamagedStore, "damaged"},
        {"rows out of key order", MakeOutOfOrderStore, "damaged (row not in PRIMARY KEY order"},
        {"a table that takes any value", MakeStoreWithATextValue,
         "not a Keyrain store (its table is not the game's)"},
        {"a table without its key", MakeStoreWithoutItsKey,
         "not a Keyrain store (its table is not the game's)"},
        {"a value past 32 bits, in journal mode", MakeJournalStoreWithAWideValue,
         "damaged (the value of \"KEY_MONEY_GOLD\" is out of range)"},
        {"one byte", [](const fs::path& f) { WriteFile(f, "S"); }, "not a Keyrain store"},
        {"a header and no more",
         [](const fs::path& f) { WriteFile(f, std::string("SQLite format 3\0", 16)); },
         "not a Keyrain store (not a database)"},
        {"folder", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir.path() / "store.db";
        c.make(file);
        const std::string before = fs::is_regular_file(file) ? ReadAll(file) : "";
        // Taken after the file is made and before Open, so any journal, log or new file that Open
        // leaves behind shows up as an extra name.
        const auto listing = Listing(dir.path());

        auto s = SqliteSettingsStore::Open(file);
        ASSERT_FALSE(s) << c.name;
        EXPECT_NE(s.error().find(file.string()), std::string::npos) << s.error();
        EXPECT_NE(s.error().find(c.why), std::string::npos) << c.name << ": " << s.error();
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(ReadAll(file), before) << c.name;
        }
        EXPECT_EQ(Listing(dir.path()), listing)
            << c.name << ": no journal or fresh store beside it";
    }
}

TEST(SettingsStore, AStoreInUseIsRefusedAndTheOwnerKeepsWorking) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    auto first = OpenOrDie(file);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->SetInt("KEY_MONEY_GOLD", 10));

    auto second = SqliteSettingsStore::Open(file);
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find("in use"), std::string::npos) << second.error();

    // The refused second Open must not have cost the first store its hold on the file or its
    // ability to write.
    ASSERT_TRUE(first->SetInt("KEY_MONEY_GOLD", 11));
    first.reset();
    auto again = OpenOrDie(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("KEY_MONEY_GOLD"), 11);
}

// Forks a child that runs `body` and returns its exit code (or -signal).
int InChild(const std::function<int()>& body) {
    // The child works on a copy of the process, so limits, signal settings and log sinks it
    // changes do not reach the other tests. It leaves by _exit, which skips the exit handlers and
    // buffered output inherited from the parent.
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(SettingsStore, AFailedWriteIsReportedAndKeepsWhatWasStored) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    // The disk fills up in a child: files may not grow past their size once
    // the first value is in, so the next write cannot land.
    const int code = InChild([&] {
        struct Sink final : LogSink {
            std::string errors;
            void Write(LogLevel level, std::string_view line) override {
                if (level == LogLevel::Error) errors.append(line).append("\n");
            }
        };
        auto sink = std::make_shared<Sink>();
        Log::SetSink(sink);
        auto s = SqliteSettingsStore::Open(file);
        // A gtest failure recorded in the child would be lost with it, so steps return codes of
        // their own: 13, for example, means the write of 8 went through despite the limit.
        if (!s || !s.value()->SetInt("kept", 7)) return 10;
        // By default, writing past the file size limit kills the process with SIGXFSZ; ignored, it
        // makes the write fail with an error the store can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit full{};
        getrlimit(RLIMIT_FSIZE, &full);
        rlimit tight = full;
        // The limit holds for each file by itself, so it is the larger of the two sizes: a store
        // of 4096 bytes with a log of 12000 gives 12000. Only the soft limit changes, which lets
        // the child raise it again later.
        tight.rlim_cur = static_cast<rlim_t>(
            std::max(fs::file_size(file), fs::file_size(file.string() + "-wal")));
        if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return 11;
        const std::string big(5000, 'k');  // needs new pages
        if (s.value()->SetInt(big, 1)) return 12;
        // Even replacing a small value has to append to the log, so this must fail as well and
        // leave 7 in place.
        if (s.value()->SetInt("kept", 8)) return 13;
        // A change of several keys that cannot land whole lands not at all.
        if (s.value()->SetInts(std::array{SettingsWrite{"kept", 9}, SettingsWrite{big, 1}}))
            return 17;
        if (s.value()->HasKey(big) || s.value()->GetInt("kept") != 7) return 14;
        if (sink->errors.find("kept") == std::string::npos) return 15;
        setrlimit(RLIMIT_FSIZE, &full);
        // With room again, the same open store must take writes; the earlier failures may not
        // leave it stuck.
        if (!s.value()->SetInt("after", 3)) return 16;
        return 0;
    });
    ASSERT_EQ(code, 0) << "step that failed in the child";
    auto s = OpenOrDie(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("kept"), 7);
    EXPECT_EQ(s->GetInt("after"), 3);
    EXPECT_FALSE(s->HasKey(std::string(5000, 'k')));
}

TEST(SettingsStore, AKilledWriterLosesNoWriteThatReturned) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    constexpr int kKeys = 50;
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the parent's end as the only reader, a write after the parent is gone fails, so
        // this endless loop cannot outlive it.
        close(pipeFd[0]);
        auto s = SqliteSettingsStore::Open(file);
        if (!s) _exit(3);
        // Counting starts at 1, so no stored value can be mistaken for the 0 of an absent key.
        // Keys repeat every 50 writes: 1, 51 and 101 all go to KEY_1.
        for (std::int32_t i = 1;; ++i) {
            if (!s.value()->SetInt("KEY_" + std::to_string(i % kKeys), i)) _exit(4);
            if (write(pipeFd[1], &i, sizeof i) != sizeof i)
                _exit(5);  // reported only once it returned
        }
    }
    // The child must hold the only write end, or the draining loop below would never see the end
    // of the pipe and would block.
    close(pipeFd[1]);
    std::int32_t last = 0, i = 0;
    while (last < 300 && read(pipeFd[0], &i, sizeof i) == sizeof i)
        last = i;
    kill(child, SIGKILL);
    // Reports still in the pipe count too: if the parent stopped at 300 but the child had reported
    // 340, last becomes 340.
    while (read(pipeFd[0], &i, sizeof i) == sizeof i)
        last = i;
    close(pipeFd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;
    // The first loop also ends if the pipe closes early. By 300, each of the 50 keys has been
    // written six times, so the range checked below starts above 0.
    ASSERT_GE(last, 300);

    auto s = OpenOrDie(file);
    ASSERT_TRUE(s);
    // Each key holds its last reported write, or the one write after it that
    // returned without being reported before the kill.
    for (std::int32_t k = last - kKeys + 1; k <= last; ++k) {
        // With last = 312, k runs from 263 to 312, one write for each key. KEY_13 should hold 263,
        // or 313 if write 313 returned but the kill came before its report.
        const std::int32_t v = s->GetInt("KEY_" + std::to_string(k % kKeys));
        EXPECT_TRUE(v == k || v == k + kKeys) << "write " << k << " lost: " << v;
    }
}

}  // namespace
}  // namespace keyrain::platform
