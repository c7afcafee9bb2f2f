// The player's store on disk, on SQLite 3.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/store/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace keyrain::platform {

// One SQLite file: WAL journal, synchronous=FULL, each set (and each SetInts) its own
// transaction.
// The file is held exclusively while open, so a second copy of the game cannot
// write behind this one's back (and is told the game is running already); reads are served from
// memory (the whole store is loaded on open), so GetInt never touches the disk and cannot fail.
class SqliteSettingsStore final : public SettingsStore {
public:
    // Creates the file (and its folders) when absent; an empty file is a new store too. A file
    // that is not a store of ours, is read-only, damaged, in use or from a newer version of
    // the game is an error; it is checked whole before anything is written, and never
    // replaced or written to. The message names the file and says what the player can do.
    static Result<std::unique_ptr<SqliteSettingsStore>> Open(const std::filesystem::path& file);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::int32_t GetInt(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    Status SetInt(std::string_view key, std::int32_t value) override;
    Status SetInts(std::span<const SettingsWrite> writes) override;
    Status DeleteAll() override;
    std::vector<std::string> Keys() const override;
    const std::filesystem::path& file() const { return file_; }

private:
    SqliteSettingsStore(int lock, std::filesystem::path file);
    Status Step(sqlite3_stmt* statement, std::string_view what);

    // The file held with an exclusive flock for as long as the store is open, taken before
    // SQLite reads it: of two games started at once, the second is refused at once and the
    // first runs. Closed after the database, since closing any descriptor of the file drops
    // the process's SQLite locks on it.
    int lock_ = -1;
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    SettingsMap values_;  // exactly what the file holds
};

}  // namespace keyrain::platform
