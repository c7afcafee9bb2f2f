#include "platform/text/codec.h"

#include <algorithm>
#include <array>
#include <limits>

namespace keyrain::platform {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> t{};
    // Zero cannot mark a character as invalid, because it is the value of 'A'. '/' maps to 63,
    // while '=' stays at -1.
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr auto kDecode = MakeDecodeTable();

std::string At(std::size_t offset) {
    return " at offset " + std::to_string(offset);
}
}  // namespace

std::string ShownByte(unsigned char c) {
    // The quote itself is shown as 0x27, since it would be confusing between quotes.
    if (c >= 0x20 && c < 0x7F && c != '\'') return std::string("'") + static_cast<char>(c) + "'";
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[c >> 4] + kHex[c & 15];
}

namespace {
// kDecode shifted into place for each of a group's four characters. A character outside the
// alphabet (padding included) sets kBad, so one test per group finds any fault.
constexpr std::uint32_t kBad = 1u << 24;
using GroupTables = std::array<std::array<std::uint32_t, 256>, 4>;
// The shifts are 18, 12, 6 and 0, so OR-ing one entry from each table gives the group's 24 bits.
// "TWFu" has the values 19, 22, 5 and 46, which combine to 0x4D616E, the bytes of "Man". kBad is
// bit 24, just above the data, so valid characters cannot set it.
constexpr GroupTables MakeGroupTables() {
    GroupTables t{};
    for (int j = 0; j < 4; ++j)
        for (std::size_t c = 0; c < 256; ++c)
            t[static_cast<std::size_t>(j)][c] =
                kDecode[c] < 0 ? kBad : static_cast<std::uint32_t>(kDecode[c]) << (18 - 6 * j);
    return t;
}
constexpr GroupTables kGroup = MakeGroupTables();

// The careful reading of the group at `i`: the last one, which may end in padding, and any
// group the fast loop refused. Fills `bits` and `pad`, or says why the group is bad.
std::string ReadGroup(std::string_view text, std::size_t i, std::uint32_t& bits, int& pad) {
    // Needs `i` to be a multiple of 4 within text whose length is one too; the reads below then
    // stay in range.
    const bool last = i + 4 == text.size();
    std::uint32_t v[4];
    pad = 0;
    for (int j = 0; j < 4; ++j) {
        const std::size_t at = i + static_cast<std::size_t>(j);
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '=') {
            // Padding only in the last group, only in its last two places, and only trailing.
            if (!last || j < 2) return "misplaced padding" + At(at);
            ++pad;
            v[j] = 0;
            continue;
        }
        // Catches a group such as "TQ=A", where a character follows the padding.
        if (pad > 0) return "data after padding" + At(at);
        if (kDecode[c] < 0) return "invalid character " + ShownByte(c) + At(at);
        v[j] = static_cast<std::uint32_t>(
            kDecode[c]);  // NOLINT(bugprone-signed-char-misuse): >= 0 here
    }
    // With two pads only 8 of the 12 bits read are data, and with one pad 16 of 18; the spare low
    // bits must be zero so that each byte string has one accepted spelling. "TQ==" passes because
    // Q is 16, but "TR==" fails because R is 17 and would decode to the same byte.
    if (pad == 2 && (v[1] & 0x0F) != 0) return "non-zero trailing bits" + At(i + 1);
    if (pad == 1 && (v[2] & 0x03) != 0) return "non-zero trailing bits" + At(i + 2);
    bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    return {};
}
}  // namespace

namespace {
// Base64 without whitespace.
Status DecodeBase64Compact(std::string_view text, std::string& out) {
    using R = Status;
    // For 10 characters the message names offset 8, where the incomplete group starts.
    if (text.size() % 4 != 0)
        return R::Fail("length " + std::to_string(text.size()) +
                       " is not a multiple of 4 (the last group" + At(text.size() / 4 * 4) +
                       " is cut short)");
    // Sized without emptying first: only room it never had is filled before it is written.
    out.resize(text.size() / 4 * 3);
    // Comes after the resize so that empty text also empties `out`, and before the subtraction
    // below, which would wrap around at size zero.
    if (text.empty()) return {};
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    char* o = out.data();
    const auto put = [&o](std::uint32_t bits) {
        o[0] = static_cast<char>((bits >> 16) & 0xFF);
        o[1] = static_cast<char>((bits >> 8) & 0xFF);
        o[2] = static_cast<char>(bits & 0xFF);
        o += 3;
    };
    // Every group but the last holds four alphabet characters; anything else is a fault that
    // ReadGroup names.
    const std::size_t lastGroup = text.size() - 4;
    std::uint32_t bits = 0;
    int pad = 0;
    for (std::size_t i = 0; i < lastGroup; i += 4) {
        bits =
            kGroup[0][in[i]] | kGroup[1][in[i + 1]] | kGroup[2][in[i + 2]] | kGroup[3][in[i + 3]];
        // ReadGroup goes over the same four characters and is certain to find a fault: whatever
        // set kBad is either an invalid character or padding before the last group.
        if (bits & kBad) return R::Fail(ReadGroup(text, i, bits, pad));
        put(bits);
    }
    if (std::string why = ReadGroup(text, lastGroup, bits, pad); !why.empty())
        return R::Fail(std::move(why));
    put(bits);
    // The last group was written as three full bytes, with zeros for padding. "TQ==" writes 4D 00
    // 00 and loses two bytes here.
    out.resize(out.size() - static_cast<std::size_t>(pad));
    return {};
}
}  // namespace

Status DecodeBase64(std::string_view text, std::string& out) {
    // Line breaks and spaces are not data: the base64 tool wraps its lines and ends with a
    // newline. Faults are then placed in the text without them. They are outside the alphabet,
    // so text that decodes as it is holds none: only text that fails is read again without them.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (auto decoded = DecodeBase64Compact(text, out);
        decoded || std::none_of(text.begin(), text.end(), space))
        return decoded;
    // Offsets in errors from this second pass count only the kept characters: in "TW", a newline,
    // then "F*", the '*' is reported at offset 3.
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!space(c)) compact += c;
    return DecodeBase64Compact(compact, out);
}

Result<std::string> DecodeBase64(std::string_view text) {
    std::string out;
    if (auto decoded = DecodeBase64(text, out); !decoded)
        return Result<std::string>::Fail(decoded.error());
    return out;
}

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups, which is the exact output length: 4 bytes give (4 + 2) / 3 * 4 =
    // 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts through unsigned char stop a byte of 0x80 or more from being sign-extended
        // over its neighbours' bits.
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
        // One or two bytes remain, placed at the top of the 24 bits with zeros below, as the
        // decoder's trailing-bit check demands. "M" becomes "TQ==" and "Ma" becomes "TWE=".
        std::uint32_t t = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            t |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(t >> 18) & 63];
        out += kAlphabet[(t >> 12) & 63];
        out += rest == 2 ? kAlphabet[(t >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

// `why` points at a string literal, so a fault can be copied and kept freely. `at` is the
// offending byte for a bad continuation and the start of the sequence for other faults.
struct Utf8Fault {
    const char* why = nullptr;
    std::size_t at = 0;
};

// The length of the well-formed multi-byte sequence starting at bytes[i], or 0
// with the fault filled in.
std::size_t SequenceAt(std::string_view bytes, std::size_t i, Utf8Fault& fault) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char c = byte(i);
    std::size_t len;
    std::uint32_t cp;
    // C0 and C1 are left out because they could only begin overlong forms, and F5 upwards because
    // they would pass U+10FFFF. ASCII is refused here as well, so callers have to handle it first.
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
        fault = {"invalid UTF-8 lead byte", i};
        return 0;
    }
    // Must precede the loop, which reads all `len` bytes without a bounds check.
    if (i + len > bytes.size()) {
        fault = {"truncated UTF-8 sequence", i};
        return 0;
    }
    for (std::size_t k = i + 1; k < i + len; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            fault = {"invalid UTF-8 continuation byte", k};
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    // Two-byte forms need no overlong test, since a lead of C2 already gives at least 0x80. E0 80
    // 80 is overlong, ED A0 80 is the surrogate D800, and F4 90 80 80 gives 0x110000, past the
    // limit.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000))
        fault = {"overlong UTF-8 sequence", i};
    else if (cp >= 0xD800 && cp <= 0xDFFF)
        fault = {"UTF-8 encoded surrogate", i};
    else if (cp > 0x10FFFF)
        fault = {"code point beyond U+10FFFF", i};
    else
        return len;
    return 0;
}

}  // namespace

Status ValidateUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        Utf8Fault fault;
        const std::size_t len = SequenceAt(bytes, i, fault);
        if (len == 0) return Status::Fail(fault.why + At(fault.at));
        i += len;
    }
    return {};
}

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        Utf8Fault fault;
        const std::size_t len = c < 0x80 ? 1 : SequenceAt(text, i, fault);
        if (len == 0 || c < 0x20 || c == 0x7F) {
            out += '?';
            ++i;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

}  // namespace keyrain::platform
