// The player's store in the browser: every key in one entry of the page's local storage, a JSON
// object written whole. Local storage answers at once, so a write that returns success is the
// browser's own (not a copy waiting for a later sync), a change of several keys is one write
// (all of it or none), and a refusal (storage switched off, private mode, the quota) is
// reported at the write that met it, with what was stored before intact.
#pragma once

#include <memory>
#include <string>

#include "platform/core/result.h"
#include "platform/store/settings_store.h"

namespace keyrain::platform {

class WebSettingsStore final : public SettingsStore {
public:
    // The store kept under `entry`; fails, saying why, when the browser gives no storage or the
    // entry holds something else than a store (it is then left as it is).
    static Result<std::unique_ptr<WebSettingsStore>> Open(std::string entry);

    std::int32_t GetInt(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    Status SetInt(std::string_view key, std::int32_t value) override;
    Status SetInts(std::span<const SettingsWrite> writes) override;
    Status DeleteAll() override;

private:
    explicit WebSettingsStore(std::string entry) : entry_(std::move(entry)) {}
    // Writes `values` as the whole entry; on success they become the ones read.
    Status Store(SettingsMap values, std::string_view what);

    std::string entry_;
    SettingsMap values_;
};

}  // namespace keyrain::platform
