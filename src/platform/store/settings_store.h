// The stored-settings store: 32-bit integers by string key. An absent key
// reads 0. Every write is durable when it returns, so there is nothing to flush
// and a crash loses no write that returned.
//
// Main thread only. The backend supplies the durable store (on the desktop,
// SqliteSettingsStore in sdl/); the in-memory one is for tests.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace keyrain::platform {

// One key's new value within a change of several keys.
struct SettingsWrite {
    std::string key;
    std::int32_t value = 0;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::int32_t GetInt(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // A failed write is logged and reported; what was stored before stays intact
    // and is what GetInt keeps reading.
    virtual Status SetInt(std::string_view key, std::int32_t value) = 0;
    // One transaction: every write is stored, or (on failure, or a crash at any
    // point) none is. Later writes of the same key win. Use it for every change
    // that spans keys (a run's results, a purchase), so that no crash or full
    // disk can leave half of it behind.
    virtual Status SetInts(std::span<const SettingsWrite> writes) = 0;
    virtual Status DeleteAll() = 0;
    // Every key stored, in order; a store that cannot list its keys gives none.
    virtual std::vector<std::string> Keys() const { return {}; }
};

using SettingsMap = std::map<std::string, std::int32_t, std::less<>>;

// For tests and runs that must not touch the player's file.
class MemorySettingsStore final : public SettingsStore {
public:
    std::int32_t GetInt(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    Status SetInt(std::string_view key, std::int32_t value) override;
    Status SetInts(std::span<const SettingsWrite> writes) override;
    Status DeleteAll() override;
    std::vector<std::string> Keys() const override;
    std::size_t size() const { return values_.size(); }
    const SettingsMap& values() const { return values_; }

    // For tests of a store that refuses writes (a full disk): while set, every
    // write fails with this message and changes nothing.
    std::string failWrites;

private:
    Status Refused() const;
    SettingsMap values_;
};

}  // namespace keyrain::platform
