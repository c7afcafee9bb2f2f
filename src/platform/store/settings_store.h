// The stored-settings store: 32-bit integers by string key. An absent key
// reads 0. Every set is durable when it returns, so there is nothing to flush
// and a crash loses no write that returned.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace keyrain::platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::int32_t GetInt(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // A failed write is logged and reported; what was stored before stays intact
    // and is what GetInt keeps reading.
    virtual Status SetInt(std::string_view key, std::int32_t value) = 0;
    virtual Status DeleteAll() = 0;
};

using SettingsMap = std::map<std::string, std::int32_t, std::less<>>;

// For tests and runs that must not touch the player's file.
class MemorySettingsStore final : public SettingsStore {
public:
    std::int32_t GetInt(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    Status SetInt(std::string_view key, std::int32_t value) override;
    Status DeleteAll() override;
    std::size_t size() const { return values_.size(); }

private:
    SettingsMap values_;
};

// One SQLite file: WAL journal, synchronous=FULL, each set its own transaction.
// The file is held exclusively while open, so a second copy of the game cannot
// write behind this one's back; reads are served from memory (the whole store
// is loaded on open), so GetInt never touches the disk and cannot fail.
class SqliteSettingsStore final : public SettingsStore {
public:
    // Creates the file (and its folders) when absent. A file that is not a
    // store of ours, is read-only, damaged, in use or from a newer version of
    // the game is an error; it is never replaced or written to.
    static Result<std::unique_ptr<SqliteSettingsStore>> Open(const std::filesystem::path& file);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::int32_t GetInt(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    Status SetInt(std::string_view key, std::int32_t value) override;
    Status DeleteAll() override;
    const std::filesystem::path& file() const { return file_; }

private:
    SqliteSettingsStore(sqlite3* db, std::filesystem::path file);
    Status Step(sqlite3_stmt* statement, std::string_view what);

    sqlite3* db_;
    std::filesystem::path file_;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    SettingsMap values_;  // exactly what the file holds
};

// The folder the player's data lives in: $XDG_DATA_HOME/keyrain, else
// ~/.local/share/keyrain. Chosen over SDL_GetPrefPath, which gives the same
// place on Linux: this needs no SDL, creates nothing (opening the store
// creates the folder) and follows the environment, so tests can redirect it.
std::filesystem::path DefaultDataDirectory();

}  // namespace keyrain::platform
