#include "platform/sdl/sqlite_settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/device/log.h"

namespace keyrain::platform {

namespace {

// Stamped into the file header, so a database of another program is never
// taken for ours (and never written to).
constexpr std::int64_t kApplicationId = 0x4B59524E;  // "KYRN"
constexpr std::int64_t kSchemaVersion = 1;

constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
    " STRICT, WITHOUT ROWID;"
    "PRAGMA application_id = 1264144974;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1264144974 && kSchemaVersion == 1, "keep kCreateSchema in step");

std::string ErrorText(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Why a file cannot be the player's store, and what the player can do about it.
struct Refusal {
    enum class Advice { Retry, InUse, ReadOnly, LeaveIt, Newer };
    std::string why;  // empty: no refusal
    Advice advice = Advice::LeaveIt;
    explicit operator bool() const { return !why.empty(); }
};

std::string AdviceText(Refusal::Advice advice) {
    switch (advice) {
        case Refusal::Advice::InUse:
            return "Keyrain is running already: use that window, or close it and start again.";
        case Refusal::Advice::ReadOnly:
            return "Make the file and its folder writable, then start Keyrain again.";
        case Refusal::Advice::Newer:
            return "It has been left untouched: play on with the newer Keyrain, or move the "
                   "file elsewhere to start afresh.";
        case Refusal::Advice::Retry:
            return "Check the disk, then start Keyrain again.";
        case Refusal::Advice::LeaveIt:
            break;
    }
    return "It has been left untouched: move it elsewhere (or put back a copy) and start Keyrain "
           "again to begin afresh.";
}

constexpr const char* kNotOurs = "not a Keyrain store";

// What an SQLite failure while opening means for the player's file.
Refusal Explain(sqlite3* db, int rc) {
    using A = Refusal::Advice;
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
            return {std::string(kNotOurs) + " (not a database)", A::LeaveIt};
        case SQLITE_CORRUPT:
            return {"damaged (" + ErrorText(db, rc) + ")", A::LeaveIt};
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return {"read-only, or in a read-only folder (" + ErrorText(db, rc) + ")", A::ReadOnly};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {"in use by another program", A::InUse};
        default:
            return {ErrorText(db, rc), A::Retry};
    }
}

// Runs one statement to its end, keeping the first column of each row as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (!rows) continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        rows->emplace_back(text ? text : "");
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The first row as a number (the pragmas read here always give one); -1 if not.
std::int64_t FirstNumber(const std::vector<std::string>& rows) {
    std::int64_t n = -1;
    if (!rows.empty()) std::from_chars(rows[0].data(), rows[0].data() + rows[0].size(), n);
    return n;
}

// The steps of opening. Each returns why the file cannot be used, or nothing.

// Before SQLite sees the file: it is held by this process alone, and it is empty (a new store)
// or begins as a database does. SQLite takes a file shorter than its header for an empty
// database and would write a new store over it.
Refusal LockAndCheckHeader(const std::filesystem::path& file, int& lock) {
    using A = Refusal::Advice;
    lock = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (lock < 0) {
        const int e = errno;
        if (e == EACCES || e == EROFS || e == EPERM)
            return {"read-only, or in a read-only folder (" + std::string(std::strerror(e)) + ")",
                    A::ReadOnly};
        return {"cannot open: " + std::string(std::strerror(e)), A::Retry};
    }
    struct stat st {};
    if (::fstat(lock, &st) != 0 || !S_ISREG(st.st_mode)) return {"not a regular file", A::LeaveIt};
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK
                   ? Refusal{"in use", A::InUse}
                   : Refusal{"cannot be locked: " + std::string(std::strerror(errno)), A::Retry};
    if (st.st_size == 0) return {};
    static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
    char header[sizeof kHeader] = {};
    if (st.st_size < 512 || ::pread(lock, header, sizeof header, 0) != sizeof header ||
        std::memcmp(header, kHeader, sizeof header) != 0)
        return {std::string(kNotOurs) + " (not a database)", A::LeaveIt};
    return {};
}

// The one table a store of ours holds, as SQLite keeps its text.
constexpr const char* kTableSql =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, "
    "WITHOUT ROWID";

// Reads only, so nothing is written until the file is known to be ours: a
// file that is not a database fails on the first read. `fresh` is an empty file (or a new one).
Refusal CheckOurs(sqlite3* db, bool& fresh) {
    // Exclusive before the first read: the file stays locked while the store is
    // open, and in WAL mode the WAL index lives in memory (no -shm file).
    std::vector<std::string> tables, appId, version, check;
    int rc = SQLITE_OK;
    auto query = [&](const char* sql, std::vector<std::string>* rows = nullptr) {
        return (rc = Query(db, sql, rows)) == SQLITE_OK;
    };
    if (!query("PRAGMA locking_mode = EXCLUSIVE") ||
        !query("SELECT sql FROM sqlite_schema", &tables) ||
        !query("PRAGMA application_id", &appId) || !query("PRAGMA user_version", &version))
        return Explain(db, rc);
    fresh = tables.empty() && FirstNumber(appId) == 0;
    if (fresh) return {};
    if (FirstNumber(appId) != kApplicationId)
        return {std::string(kNotOurs) + " (a database of another program)",
                Refusal::Advice::LeaveIt};
    if (FirstNumber(version) > kSchemaVersion)
        return {"written by a newer version of the game", Refusal::Advice::Newer};
    // The full check, not quick_check: it also finds rows out of key order and values that break
    // the table's NOT NULL and type rules, and on a store this small it costs nothing.
    if (!query("PRAGMA integrity_check", &check)) return Explain(db, rc);
    if (check.empty() || check.front() != "ok")
        return {
            "damaged (" + (check.empty() ? std::string("no check result") : check.front()) + ")",
            Refusal::Advice::LeaveIt};
    // Our stamp on a table of another shape: the key rule that every write leans on is not there.
    if (tables.size() != 1 || tables.front() != kTableSql)
        return {std::string(kNotOurs) + " (its table is not the game's)", Refusal::Advice::LeaveIt};
    return {};
}

// The first write: only once the file is known to be a sound store of ours (or a new one).
Refusal MakeDurable(sqlite3* db, bool fresh) {
    std::vector<std::string> mode;
    int rc = Query(db, "PRAGMA journal_mode = WAL", &mode);
    if (rc != SQLITE_OK) return Explain(db, rc);
    if (mode.empty() || mode.front() != "wal")
        return {"cannot keep a write-ahead log beside it", Refusal::Advice::ReadOnly};
    if ((rc = Query(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return Explain(db, rc);
    if (fresh && (rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        Refusal r = Explain(db, rc);
        r.why = "cannot create: " + r.why;
        return r;
    }
    return {};
}

// The whole store is a few hundred small rows: it is read once, here.
Refusal LoadAll(sqlite3* db, SettingsMap& values) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &all, nullptr);
    std::string outOfRange, notNumber;
    while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
        const sqlite3_int64 value = sqlite3_column_int64(all, 1);
        // A NULL or text would read as 0: that is damage, not a value.
        if (sqlite3_column_type(all, 1) != SQLITE_INTEGER) notNumber = key;
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            outOfRange = key;
        values.emplace(std::move(key), static_cast<std::int32_t>(value));
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
        Refusal r = Explain(db, rc);
        r.why = "cannot be read: " + r.why;
        return r;
    }
    if (!notNumber.empty())
        return {"damaged (the value of \"" + notNumber + "\" is not a number)",
                Refusal::Advice::LeaveIt};
    if (!outOfRange.empty())
        return {"damaged (the value of \"" + outOfRange + "\" is out of range)",
                Refusal::Advice::LeaveIt};
    return {};
}

Refusal PrepareKept(sqlite3* db, const char* sql, sqlite3_stmt** statement) {
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    return rc == SQLITE_OK ? Refusal{} : Explain(db, rc);
}

}  // namespace

Result<std::unique_ptr<SqliteSettingsStore>> SqliteSettingsStore::Open(
    const std::filesystem::path& file) {
    using R = Result<std::unique_ptr<SqliteSettingsStore>>;
    auto fail = [&file](const Refusal& r) {
        return R::Fail("settings store " + file.string() + ": " + r.why + ". " +
                       AdviceText(r.advice));
    };

    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec)
            return fail({"cannot create its folder: " + ec.message(), Refusal::Advice::ReadOnly});
    }
    const auto kind = std::filesystem::status(file, ec).type();
    if (kind != std::filesystem::file_type::not_found &&
        kind != std::filesystem::file_type::regular)
        return fail({"not a regular file", Refusal::Advice::LeaveIt});

    int lock = -1;
    const Refusal held = LockAndCheckHeader(file, lock);
    // From here the store owns the lock and the connection and closes both on every way out.
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(lock, file));
    if (held) return fail(held);
    const int rc = sqlite3_open_v2(file.c_str(), &store->db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3* db = store->db_;
    if (rc != SQLITE_OK) {
        Refusal r = Explain(db, rc);
        r.why = "cannot open: " + r.why;
        return fail(r);
    }
    // SQLite falls back to reading when it may not write; a store that cannot
    // keep what the player earns is refused instead.
    if (sqlite3_db_readonly(db, "main") == 1) return fail({"read-only", Refusal::Advice::ReadOnly});

    // Every check reads; the first write (the journal's switch to WAL) comes after all of them.
    bool fresh = false;
    Refusal why = CheckOurs(db, fresh);
    if (!why && !fresh) why = LoadAll(db, store->values_);
    if (!why) why = MakeDurable(db, fresh);
    if (!why)
        why = PrepareKept(db,
                          "INSERT INTO settings (key, value) VALUES (?1, ?2)"
                          " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                          &store->set_);
    if (!why) why = PrepareKept(db, "DELETE FROM settings", &store->clear_);
    if (!why) why = PrepareKept(db, "BEGIN IMMEDIATE", &store->begin_);
    if (!why) why = PrepareKept(db, "COMMIT", &store->commit_);
    if (!why) why = PrepareKept(db, "ROLLBACK", &store->rollback_);
    if (why) return fail(why);
    return store;
}

SqliteSettingsStore::SqliteSettingsStore(int lock, std::filesystem::path file)
    : lock_(lock), file_(std::move(file)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    sqlite3_finalize(set_);
    sqlite3_finalize(clear_);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_finalize(rollback_);
    sqlite3_close(db_);
    if (lock_ >= 0) ::close(lock_);
}

std::vector<std::string> SqliteSettingsStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_)
        keys.push_back(key);
    return keys;
}

std::int32_t SqliteSettingsStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

Status SqliteSettingsStore::Step(sqlite3_stmt* statement, std::string_view what) {
    // Outside an explicit transaction each statement is its own: committed, and
    // with synchronous=FULL on disk, before sqlite3_step returns. A statement
    // that fails is rolled back whole, leaving the file as it was.
    const int rc = sqlite3_step(statement);
    std::string message;
    if (rc != SQLITE_DONE)
        message = "settings store " + file_.string() + ": storing " + std::string(what) +
                  " failed: " + ErrorText(db_, rc);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return {};
    Log::Error(message);
    return Status::Fail(std::move(message));
}

Status SqliteSettingsStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return {};  // already on disk
    // Bound, never spliced into SQL: keys are outside text. SQLITE_STATIC is safe
    // because Step clears the bindings before `key` can go away.
    sqlite3_bind_text64(set_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(set_, 2, value);
    Status stored = Step(set_, "\"" + std::string(key) + "\"");
    if (stored) {
        if (it != values_.end())
            it->second = value;
        else
            values_.emplace(std::string(key), value);
    }
    return stored;
}

Status SqliteSettingsStore::SetInts(std::span<const SettingsWrite> writes) {
    bool changes = false;
    for (const SettingsWrite& w : writes)
        changes = changes || GetInt(w.key) != w.value || !HasKey(w.key);
    if (!changes) return {};  // already on disk
    // One transaction: with synchronous=FULL the commit is the one sync point at which all of
    // it lands; a crash before it leaves none of it.
    Status stored = Step(begin_, "a change of several keys");
    for (std::size_t i = 0; stored && i < writes.size(); ++i) {
        const std::string& key = writes[i].key;
        sqlite3_bind_text64(set_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int64(set_, 2, writes[i].value);
        stored = Step(set_, "\"" + key + "\"");
    }
    if (stored) stored = Step(commit_, "a change of several keys");
    if (!stored) {
        // Whatever failed, nothing of it stays: the file and the values read stay as they were.
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
        }
        return stored;
    }
    for (const SettingsWrite& w : writes)
        values_.insert_or_assign(w.key, w.value);
    return stored;
}

Status SqliteSettingsStore::DeleteAll() {
    if (values_.empty()) return {};
    Status wiped = Step(clear_, "the wipe");
    if (wiped) values_.clear();
    return wiped;
}

}  // namespace keyrain::platform
