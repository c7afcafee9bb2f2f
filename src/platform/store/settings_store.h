// The stored-settings store: 32-bit integers by string key. An absent key
// reads 0. Every set is durable when it returns, so there is nothing to flush
// and a crash loses no write that returned.
//
// Main thread only. The backend supplies the durable store (on the desktop,
// SqliteSettingsStore in sdl/); the in-memory one is for tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/result.h"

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
    const SettingsMap& values() const { return values_; }

private:
    SettingsMap values_;
};

}  // namespace keyrain::platform
