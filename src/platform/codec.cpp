/*
 * Converts between Base64 and raw bytes, checks UTF-8 and reads JSON, handing back bad input as a
 * failed Result or Status with a message. Nothing is remembered between calls; the Base64 encoder
 * and decoder share one alphabet, from which the reverse table is built at compile time. JSON text
 * goes through ParseJson first, and the accessors in the json namespace then pick members out of
 * the document through Member and check their types. Int leaves its type and range check to AsInt,
 * so both word their errors alike.
 */
#include "platform/codec.h"

#include <array>
#include <limits>

namespace keyrain::platform {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> t{};
    // Zero cannot mark an unused entry because it is the value of 'A', so each byte outside the
    // alphabet gets -1.
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr auto kDecode = MakeDecodeTable();

std::string At(std::size_t offset) { return " at offset " + std::to_string(offset); }
}  // namespace

Result<std::string> DecodeBase64(std::string_view text) {
    using R = Result<std::string>;
    // Empty text passes this test, skips the loop and decodes to an empty string.
    if (text.size() % 4 != 0)
        return R::Fail("length " + std::to_string(text.size()) + " is not a multiple of 4");
    std::string out;
    // Exact without padding, and one or two bytes too many with it.
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t v[4];
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(j)]);
            // Tested before the table lookup, since '=' is not in the alphabet and would be
            // reported as an invalid character.
            if (c == '=') {
                // Padding only in the last quantum, only in its last two places, and only trailing.
                if (!last || j < 2) return R::Fail("misplaced padding" + At(i + static_cast<std::size_t>(j)));
                ++pad;
                // Padding counts as zero bits, so the triple below can be built the same way for
                // each quantum.
                v[j] = 0;
                continue;
            }
            if (pad > 0) return R::Fail("data after padding" + At(i + static_cast<std::size_t>(j)));
            if (kDecode[c] < 0) return R::Fail("invalid character" + At(i + static_cast<std::size_t>(j)));
            v[j] = static_cast<std::uint32_t>(kDecode[c]);
        }
        const std::uint32_t triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        // Two letters carry 12 bits but only 8 make a byte, so the low 4 bits of the second must
        // be zero. "TQ==" (19, 16) gives "M"; "TR==" (19, 17) would give the same byte and is
        // refused, so a byte string has just one accepted spelling.
        if (pad == 2 && (v[1] & 0x0F) != 0) return R::Fail("non-zero trailing bits" + At(i + 1));
        // Three letters carry 18 bits for two bytes, which leaves the low 2 bits of the third
        // unused.
        if (pad == 1 && (v[2] & 0x03) != 0) return R::Fail("non-zero trailing bits" + At(i + 2));
        out.push_back(static_cast<char>((triple >> 16) & 0xFF));
        if (pad < 2) out.push_back(static_cast<char>((triple >> 8) & 0xFF));
        if (pad < 1) out.push_back(static_cast<char>(triple & 0xFF));
    }
    return out;
}

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    // Each started group of three bytes becomes four letters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended and spilling
        // ones over the higher bits.
        const std::uint32_t t = (static_cast<unsigned char>(bytes[i]) << 16) |
                                (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(t >> 18) & 63];
        out += kAlphabet[(t >> 12) & 63];
        out += kAlphabet[(t >> 6) & 63];
        out += kAlphabet[t & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes are left, placed at the top of the 24 bits with zeros below, which is
        // what the decoder's trailing-bit checks expect. "Hi" is 0x486900, giving 18, 6, 36 and so
        // "SGk=".
        std::uint32_t t = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) t |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(t >> 18) & 63];
        out += kAlphabet[(t >> 12) & 63];
        out += rest == 2 ? kAlphabet[(t >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Status ValidateUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        std::uint32_t cp;
        // Starts at 0xC2 because 0xC0 and 0xC1 could only encode values below 0x80. That is why
        // the overlong check further down needs no two-byte case.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            // Stray continuation bytes (0x80 to 0xBF) end up here, as do 0xC0, 0xC1 and 0xF5
            // upwards.
            return Status::Fail("invalid UTF-8 lead byte" + At(i));
        }
        // Must come before the loop, which reads len - 1 bytes past the lead without checking the
        // end again.
        if (i + static_cast<std::size_t>(len) > n) return Status::Fail("truncated UTF-8 sequence" + At(i));
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = p[i + static_cast<std::size_t>(k)];
            if ((cc & 0xC0) != 0x80) return Status::Fail("invalid UTF-8 continuation byte" + At(i + static_cast<std::size_t>(k)));
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Needs the finished value, since the lead byte alone does not settle it: E0 80 80 has a
        // valid shape but decodes to 0.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000))
            return Status::Fail("overlong UTF-8 sequence" + At(i));
        if (cp >= 0xD800 && cp <= 0xDFFF) return Status::Fail("UTF-8 encoded surrogate" + At(i));
        // The lead byte 0xF4 still allows values that are too high: F4 90 80 80 is 0x110000.
        if (cp > 0x10FFFF) return Status::Fail("code point beyond U+10FFFF" + At(i));
        i += static_cast<std::size_t>(len);
    }
    return {};
}

Result<nlohmann::json> ParseJson(std::string_view text) {
    // With exceptions off, a syntax error comes back as a discarded value that carries no reason,
    // hence the second pass on failure.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        // Parse again with a handler that records where it failed.
        struct Where : nlohmann::json_sax<nlohmann::json> {
            std::string message;
            bool null() override { return true; }
            bool boolean(bool) override { return true; }
            bool number_integer(number_integer_t) override { return true; }
            bool number_unsigned(number_unsigned_t) override { return true; }
            bool number_float(number_float_t, const string_t&) override { return true; }
            bool string(string_t&) override { return true; }
            bool binary(binary_t&) override { return true; }
            bool start_object(std::size_t) override { return true; }
            bool key(string_t&) override { return true; }
            bool end_object() override { return true; }
            bool start_array(std::size_t) override { return true; }
            bool end_array() override { return true; }
            bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
                // Copied into the handler because the exception is only lent for the duration of
                // this callback.
                message = e.what();
                (void)position;
                return false;
            }
        } where;
        // The last argument turns off the check for leftover text. Input such as "{} x" therefore
        // ends this pass without an error, the message stays empty and the plain "invalid JSON" is
        // returned.
        nlohmann::json::sax_parse(text, &where, nlohmann::json::input_format_t::json, false);
        return Result<nlohmann::json>::Fail(where.message.empty() ? "invalid JSON" : where.message);
    }
    return doc;
}

namespace json {

namespace {
// Returns a pointer into `object`, or null both when the key is absent and when `object` is not a
// JSON object, so callers report either case as missing.
const nlohmann::json* Member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
std::string Quoted(std::string_view key) { return "member \"" + std::string(key) + "\""; }
}  // namespace

Result<std::int32_t> AsInt(const nlohmann::json& node, std::string_view what) {
    using R = Result<std::int32_t>;
    if (node.is_number_integer()) {
        // Unsigned values are read as such first: a number above the int64 range would change its
        // value if fetched as signed. 2147483647 passes and 2147483648 is out of range.
        if (node.is_number_unsigned()) {
            const auto u = node.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return R::Fail(std::string(what) + ": " + std::to_string(u) + " is out of range");
            return static_cast<std::int32_t>(u);
        }
        const auto v = node.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return R::Fail(std::string(what) + ": " + std::to_string(v) + " is out of range");
        return static_cast<std::int32_t>(v);
    }
    // Floating-point nodes land here even when whole, so 1.0 is refused.
    return R::Fail(std::string(what) + ": expected an integer, found " + node.type_name());
}

Result<std::int32_t> Int(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* m = Member(object, key);
    if (!m) return Result<std::int32_t>::Fail(Quoted(key) + " is missing");
    return AsInt(*m, Quoted(key));
}

Result<std::string> String(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* m = Member(object, key);
    if (!m) return Result<std::string>::Fail(Quoted(key) + " is missing");
    // A member that is present but null counts as the wrong type, not as missing.
    if (!m->is_string())
        return Result<std::string>::Fail(Quoted(key) + ": expected a string, found " + m->type_name());
    return m->get<std::string>();
}

Result<const nlohmann::json*> Array(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* m = Member(object, key);
    if (!m) return Result<const nlohmann::json*>::Fail(Quoted(key) + " is missing");
    if (!m->is_array())
        return Result<const nlohmann::json*>::Fail(Quoted(key) + ": expected an array, found " + m->type_name());
    // Nothing is copied, so the caller must keep `object` alive and unchanged while using the
    // pointer.
    return m;
}

}  // namespace json
}  // namespace keyrain::platform
