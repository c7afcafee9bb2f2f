/*
 * Keeps whole-number settings in a map that mirrors one JSON entry of local storage. Open loads
 * and checks the entry, and reads are then answered from values_ alone. A setter changes a copy of
 * the map and passes it to Store, which writes the whole text and adopts the copy only once the
 * browser has accepted it. Calls that would change nothing write nothing.
 */
#include "platform/web/web_settings_store.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/device/log.h"

namespace keyrain::platform {

namespace {

// The entry's text in *text (null when absent); null back, or why storage cannot be read.
// Both strings are the caller's to free.
EM_JS(char*, keyrain_storage_read, (const char* entry, char** text), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(entry));
        // The pointer counts bytes and HEAPU32 counts 4-byte slots: address 4096 is slot 1024.
        // Only an absent entry gives null; an empty text is still allocated.
        HEAPU32[text >> 2] = value == null ? 0 : allocateUTF8(value);
        return 0;
    } catch (e) {
        // Merely touching localStorage can throw when the browser blocks it.
        return allocateUTF8(String(e && e.message || e));
    }
});

// Null when the browser has stored the text, else why not (the caller's to free).
EM_JS(char*, keyrain_storage_write, (const char* entry, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(entry), UTF8ToString(text));
        return 0;
    } catch (e) {
        // The error's name goes first, as it tells a full quota from blocked storage.
        return allocateUTF8(String(e && e.name || "") + ": " + String(e && e.message || e));
    }
});

// Copies the script's string and frees it, so each pointer may be passed only once. Null gives an
// empty string.
std::string Take(char* text) {
    std::string taken = text ? text : "";
    std::free(text);
    return taken;
}

}  // namespace

Result<std::unique_ptr<WebSettingsStore>> WebSettingsStore::Open(std::string entry) {
    using R = Result<std::unique_ptr<WebSettingsStore>>;
    char* text = nullptr;
    if (char* error = keyrain_storage_read(entry.c_str(), &text))
        return R::Fail("settings store " + entry +
                       ": the browser gives no storage: " + Take(error));
    std::unique_ptr<WebSettingsStore> store(new WebSettingsStore(entry));
    if (!text) return store;  // a first start
    const std::string stored = Take(text);
    // With exceptions off, broken text parses to a discarded value, which is not an object either,
    // so one check covers both.
    const nlohmann::json values = nlohmann::json::parse(stored, nullptr, false);
    if (!values.is_object())
        return R::Fail("settings store " + entry + ": not a store (left as it is)");
    for (const auto& [key, value] : values.items()) {
        // 1.5 and 2147483648 both fail here. One bad value refuses the whole store, since the next
        // write replaces the entire entry and would lose a skipped key.
        if (!value.is_number_integer() || value.get<std::int64_t>() < INT32_MIN ||
            value.get<std::int64_t>() > INT32_MAX)
            return R::Fail("settings store " + entry + ": \"" + key +
                           "\" holds no whole number (left as it is)");
        store->values_.emplace(key, value.get<std::int32_t>());
    }
    return store;
}

// 0 also stands for an absent key; HasKey tells them apart.
std::int32_t WebSettingsStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool WebSettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Bytes in a key that are not UTF-8 are replaced, where the encoder would otherwise throw. On a
// refusal values_ stays as it was, matching what is stored.
Status WebSettingsStore::Store(SettingsMap values, std::string_view what) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values)
        json[key] = value;
    // Keys are escaped by the encoder, so no key can break the entry open.
    const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (char* refused = keyrain_storage_write(entry_.c_str(), text.c_str())) {
        std::string message = "settings store " + entry_ + ": storing " + std::string(what) +
                              " failed: " + Take(refused);
        Log::Error(message);
        return Status::Fail(std::move(message));
    }
    values_ = std::move(values);
    return {};
}

Status WebSettingsStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return {};  // stored already
    SettingsMap next = values_;
    next.insert_or_assign(std::string(key), value);
    return Store(std::move(next), "\"" + std::string(key) + "\"");
}

// HasKey is asked too because GetInt gives 0 for an absent key: writing 0 to a new key is a
// change. If a key occurs twice, the last write wins.
Status WebSettingsStore::SetInts(std::span<const SettingsWrite> writes) {
    bool changes = false;
    for (const SettingsWrite& w : writes)
        changes = changes || GetInt(w.key) != w.value || !HasKey(w.key);
    if (!changes) return {};
    SettingsMap next = values_;
    for (const SettingsWrite& w : writes)
        next.insert_or_assign(w.key, w.value);
    return Store(std::move(next), "a change of several keys");
}

// Writes an empty object rather than removing the entry; Open reads it as a store without keys.
Status WebSettingsStore::DeleteAll() {
    if (values_.empty()) return {};
    return Store({}, "the wipe");
}

}  // namespace keyrain::platform
