// The stored-settings store: 32-bit integers by string key. An absent key
// reads 0. Every set is durable when it returns, so there is nothing to flush
// and a crash loses no write that returned.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace keyrain::platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::int32_t GetInt(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // A failed write is logged and reported; what was stored before stays intact.
    virtual Status SetInt(std::string_view key, std::int32_t value) = 0;
    virtual Status DeleteAll() = 0;
};

// For tests and runs that must not touch the player's file.
class MemorySettingsStore final : public SettingsStore {
public:
    std::int32_t GetInt(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    Status SetInt(std::string_view key, std::int32_t value) override;
    Status DeleteAll() override;
    std::size_t size() const { return values_.size(); }

private:
    std::map<std::string, std::int32_t, std::less<>> values_;
};

// One SQLite file: WAL journal, synchronous=FULL, each set its own transaction.
class SqliteSettingsStore final : public SettingsStore {
public:
    // Creates the file (and its folders) when absent. A file that is not a
    // store of ours, or cannot be opened, is an error; it is never replaced.
    static Result<std::unique_ptr<SqliteSettingsStore>> Open(const std::filesystem::path& file);
    ~SqliteSettingsStore() override;

    std::int32_t GetInt(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    Status SetInt(std::string_view key, std::int32_t value) override;
    Status DeleteAll() override;
    const std::filesystem::path& file() const { return file_; }

private:
    SqliteSettingsStore(sqlite3* db, std::filesystem::path file);
    Status Run(sqlite3_stmt* statement, std::string_view what);

    sqlite3* db_;
    std::filesystem::path file_;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
};

// The folder the player's data lives in: $XDG_DATA_HOME/keyrain, else
// ~/.local/share/keyrain (the platform's usual place for application data).
std::filesystem::path DefaultDataDirectory();

}  // namespace keyrain::platform
