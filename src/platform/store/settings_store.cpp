/*
 * Keeps settings in a sorted map in memory; each write first asks Refused(), so a simulated
 * failure returns before the map is touched.
 */
#include "platform/store/settings_store.h"

#include <string>

namespace keyrain::platform {

// --- In memory -----------------------------------------------------------------

std::int32_t MemorySettingsStore::GetInt(std::string_view key) const {
    // The map's transparent comparator lets find take the string_view without building a
    // std::string.
    auto it = values_.find(key);
    // A stored 0 and an absent key look alike here; HasKey tells them apart.
    return it == values_.end() ? 0 : it->second;
}
bool MemorySettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}
Status MemorySettingsStore::Refused() const {
    return failWrites.empty() ? Status{} : Status::Fail(failWrites);
}
Status MemorySettingsStore::SetInt(std::string_view key, std::int32_t value) {
    if (auto refused = Refused(); !refused) return refused;
    values_.insert_or_assign(std::string(key), value);
    return {};
}
Status MemorySettingsStore::SetInts(std::span<const SettingsWrite> writes) {
    // Checked once, before the loop, so a refused batch stores none of its writes.
    if (auto refused = Refused(); !refused) return refused;
    for (const SettingsWrite& w : writes)
        values_.insert_or_assign(w.key, w.value);
    return {};
}
std::vector<std::string> MemorySettingsStore::Keys() const {
    std::vector<std::string> keys;
    // Map order makes the list sorted and free of duplicates.
    for (const auto& [key, value] : values_)
        keys.push_back(key);
    return keys;
}

Status MemorySettingsStore::DeleteAll() {
    if (auto refused = Refused(); !refused) return refused;
    values_.clear();
    return {};
}

}  // namespace keyrain::platform
