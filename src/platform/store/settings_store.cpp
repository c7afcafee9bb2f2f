#include "platform/store/settings_store.h"

#include <string>

namespace keyrain::platform {

// --- In memory -----------------------------------------------------------------

std::int32_t MemorySettingsStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}
bool MemorySettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}
Status MemorySettingsStore::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    return {};
}
Status MemorySettingsStore::DeleteAll() {
    values_.clear();
    return {};
}

}  // namespace keyrain::platform
