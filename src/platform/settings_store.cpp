/*
 * Keeps integer settings by string key, either in a map that lasts as long as its object or in one
 * SQLite table. Opening the database runs its set-up in a fixed order, and the store object is
 * built only once the table exists, because its statements are prepared against that table. Reads
 * and writes then reuse those statements, so each one has to be reset between uses. Writes end in
 * one helper that steps the statement, resets it and turns the outcome into a status.
 */
#include "platform/settings_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <system_error>

#include "platform/log.h"

namespace keyrain::platform {

// --- In memory -----------------------------------------------------------------

std::int32_t MemorySettingsStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}
bool MemorySettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
Status MemorySettingsStore::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    return {};
}
Status MemorySettingsStore::DeleteAll() {
    values_.clear();
    return {};
}

// --- SQLite ----------------------------------------------------------------------

namespace {
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// Copies the connection's latest error text, so it has to run before the connection is closed. The
// handle is null only when SQLite could not allocate one.
std::string Message(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }
}  // namespace

Result<std::unique_ptr<SqliteSettingsStore>> SqliteSettingsStore::Open(const std::filesystem::path& file) {
    using R = Result<std::unique_ptr<SqliteSettingsStore>>;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return R::Fail("cannot create " + file.parent_path().string() + ": " + ec.message());

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = Message(db);
        // A failed open can still hand back a handle, and it has to be closed. The message was
        // copied first because its text belongs to the connection.
        sqlite3_close(db);
        return R::Fail("cannot open the store " + file.string() + ": " + why);
    }
    // Waits up to two seconds for another connection's lock before a call gives up as busy.
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema fails on a file that is not a database; nothing is written before it.
    char* err = nullptr;
    auto exec = [&](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return std::string();
        std::string why = err ? err : Message(db);
        // SQLite allocated this text, so it is copied, freed and nulled before the next statement
        // can reuse the pointer.
        sqlite3_free(err);
        err = nullptr;
        return why;
    };
    std::string why = exec("SELECT count(*) FROM sqlite_master");
    if (why.empty()) why = exec("PRAGMA journal_mode=WAL");
    if (why.empty()) why = exec("PRAGMA synchronous=FULL");
    if (why.empty()) why = exec(kSchema);
    if (!why.empty()) {
        sqlite3_close(db);
        return R::Fail("the store " + file.string() + " cannot be used: " + why);
    }
    // From here the store owns `db`: an early return destroys the store, which finalizes whatever
    // was prepared and closes the connection. A second close below would be a double close.
    auto store = std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(db, file));
    const bool prepared =
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &store->get_, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &store->set_, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "DELETE FROM settings", -1, &store->clear_, nullptr) == SQLITE_OK;
    if (!prepared) return R::Fail("the store " + file.string() + " cannot be used: " + Message(db));
    return store;
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    // Statements go first, since sqlite3_close refuses a connection that still has some. After a
    // partial prepare the others are null, which sqlite3_finalize ignores.
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_finalize(clear_);
    sqlite3_close(db_);
}

std::int32_t SqliteSettingsStore::GetInt(std::string_view key) const {
    // HasKey shares this statement, and a new key can be bound only once it is reset.
    // SQLITE_TRANSIENT makes SQLite copy the key, which stays bound after this call, when the
    // caller's text may be gone.
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::int32_t value = 0;
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW)
        value = static_cast<std::int32_t>(sqlite3_column_int64(get_, 0));
    else if (rc != SQLITE_DONE)
        Log::Error("Reading \"" + std::string(key) + "\" from the store failed: " + Message(db_));
    // Ends the read; a statement left standing on its row would keep a read transaction open.
    sqlite3_reset(get_);
    return value;
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(get_) == SQLITE_ROW;
    sqlite3_reset(get_);
    return found;
}

Status SqliteSettingsStore::Run(sqlite3_stmt* statement, std::string_view what) {
    // Outside an explicit transaction each statement is its own, committed (and,
    // with synchronous=FULL, on disk) before sqlite3_step returns.
    const int rc = sqlite3_step(statement);
    // Resetting reports the failed step's error again, so the message built below still describes
    // it.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return {};
    std::string message = "Storing " + std::string(what) + " failed: " + Message(db_);
    Log::Error(message);
    return Status::Fail(std::move(message));
}

Status SqliteSettingsStore::SetInt(std::string_view key, std::int32_t value) {
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(set_, 2, value);
    return Run(set_, "\"" + std::string(key) + "\"");
}

Status SqliteSettingsStore::DeleteAll() { return Run(clear_, "the wipe"); }

std::filesystem::path DefaultDataDirectory() {
    // Only an absolute path counts: "/data" gives /data/keyrain, while "data" falls through to
    // HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "keyrain";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/keyrain";
    return std::filesystem::current_path() / "keyrain-data";
}

}  // namespace keyrain::platform
