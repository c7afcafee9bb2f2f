#include "platform/store/settings_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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

std::filesystem::path DefaultDataDirectory() {
    // Relative values are to be ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "keyrain";
    const char* home = std::getenv("HOME");
    std::string fromPasswd;
    if (!home || *home != '/') {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir)
            fromPasswd = found->pw_dir;
        home = fromPasswd.c_str();
    }
    if (*home == '/') return std::filesystem::path(home) / ".local/share/keyrain";
    return "keyrain-data";  // no home at all: the working folder is all there is
}

}  // namespace keyrain::platform
