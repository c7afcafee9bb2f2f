/*
 * Parses JSON into the library's tree and reads typed values out of it, returning failures as
 * Result messages. Find does the member lookup; the typed readers check the node it finds, and
 * turn a null from it into an error through Missing. Pointers returned here point into the
 * caller's tree and are good only while that tree stays alive and unchanged.
 */
#include "platform/text/json_members.h"

#include <string>

#include "platform/text/codec.h"

namespace keyrain::platform {

Result<nlohmann::json> ParseJson(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 7: ..."
        // without the library's tag; the message quotes the outside text it stopped at.
        std::string_view what = e.what();
        if (auto tag = what.find("] "); what.starts_with("[json.") && tag != std::string_view::npos)
            what.remove_prefix(tag + 2);
        return Result<nlohmann::json>::Fail(Printable(what));
    } catch (const std::bad_alloc&) {
        // Running out of memory is not one of the library's own exceptions, so it needs its own
        // handler.
        return Result<nlohmann::json>::Fail("too large to parse");
    }
}

namespace json {

namespace {
std::string Quoted(std::string_view key) {
    return "member \"" + std::string(key) + "\"";
}

// Called after Find gave null, which has two causes: the node is no object, or the object lacks
// the key.
template <class T>
Result<T> Missing(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object())
        return Result<T>::Fail("expected an object with " + Quoted(key) + ", found " +
                               object.type_name());
    return Result<T>::Fail(Quoted(key) + " is missing");
}
}  // namespace

const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    // A member whose value is JSON null is still found, so the typed readers report a wrong type
    // for it, not a missing member.
    return it == object.end() ? nullptr : &*it;
}

Result<const nlohmann::json*> Member(const nlohmann::json& object, std::string_view key) {
    if (const nlohmann::json* m = Find(object, key)) return m;
    return Missing<const nlohmann::json*>(object, key);
}

Result<std::int32_t> AsInt(const nlohmann::json& node, std::string_view what) {
    using R = Result<std::int32_t>;
    if (node.is_number_integer()) {
        // The parser stores non-negative integers as unsigned. Reading 18446744073709551615 as
        // signed would give -1, which passes the range check further down, so this case is
        // compared as unsigned.
        if (node.is_number_unsigned()) {
            const auto u = node.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return R::Fail(std::string(what) + ": " + std::to_string(u) + " is out of range");
            return static_cast<std::int32_t>(u);
        }
        const auto v = node.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return R::Fail(std::string(what) + ": " + std::to_string(v) + " is out of range");
        return static_cast<std::int32_t>(v);
    }
    // 7.0 lands here because the library stores it as floating point.
    return R::Fail(std::string(what) + ": expected an integer, found " + node.type_name());
}

Result<std::string> AsString(const nlohmann::json& node, std::string_view what) {
    if (!node.is_string())
        return Result<std::string>::Fail(std::string(what) + ": expected a string, found " +
                                         node.type_name());
    return node.get<std::string>();
}

Result<std::int32_t> Int(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* m = Find(object, key);
    return m ? AsInt(*m, Quoted(key)) : Missing<std::int32_t>(object, key);
}

Result<std::string> String(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* m = Find(object, key);
    return m ? AsString(*m, Quoted(key)) : Missing<std::string>(object, key);
}

Result<const nlohmann::json*> Array(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* m = Find(object, key);
    if (!m) return Missing<const nlohmann::json*>(object, key);
    if (!m->is_array())
        return Result<const nlohmann::json*>::Fail(Quoted(key) + ": expected an array, found " +
                                                   m->type_name());
    return m;
}

}  // namespace json

}  // namespace keyrain::platform
