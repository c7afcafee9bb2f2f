/*
 * Reads JSON text front to back in one pass, handing over each value as the caller asks for it and
 * building no tree. The caller opens a container, steps with NextMember or NextElement, reads or
 * skips the value that becomes due, and closes the container once stepping returns false. Peek
 * picks the type from the next byte, a Scan function checks the spelling and moves pos_, and
 * ValueDone ends the value. The first failure is kept and makes later reads fail too, so a caller
 * may check once at the end.
 */
#include "platform/text/json_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "platform/core/portable.h"
#include "platform/text/codec.h"
#include "platform/text/rich_text.h"

namespace keyrain::platform {

namespace {

// Bytes that stand for themselves inside a string: printable ASCII but the quote and the
// backslash. Anything else needs a closer look.
constexpr std::array<bool, 256> MakePlainTable() {
    std::array<bool, 256> t{};
    for (std::size_t c = 0x20; c < 0x80; ++c)
        t[c] = c != '"' && c != '\\';
    return t;
}
constexpr auto kPlain = MakePlainTable();

constexpr std::array<bool, 256> MakeSpaceTable() {
    std::array<bool, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c)
        t[c] = IsJsonSpace(static_cast<char>(c));
    return t;
}
constexpr auto kSpace = MakeSpaceTable();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hex digits of a \u escape; `bad` is the index of the first that is not one.
bool Hex4(std::string_view s, std::uint32_t& value, std::size_t& bad) {
    value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        // Running out of text counts as a bad digit, so bad may equal s.size(). "12G4" gives bad =
        // 2, while "00e9" builds up 0, 0, 0xE, 0xE9.
        const int d = k < s.size() ? HexDigit(s[k]) : -1;
        if (d < 0) {
            bad = k;
            return false;
        }
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return true;
}

bool IsHighSurrogate(std::uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The text between a string's quotes, already checked by ScanString, with its escapes
// decoded.
void Unescape(std::string_view raw, std::string& out) {
    out.clear();
    out.reserve(raw.size());
    std::size_t unused = 0;
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] != '\\') {
            const std::size_t next = std::min(raw.find('\\', i), raw.size());
            out.append(raw.substr(i, next - i));
            i = next;
            continue;
        }
        // ScanEscape has already made sure that a byte follows the backslash and that four hex
        // digits follow a 'u'.
        const char e = raw[i + 1];
        i += 2;
        switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t cp = 0;
                Hex4(raw.substr(i), cp, unused);
                i += 4;
                if (IsHighSurrogate(cp)) {
                    std::uint32_t low = 0;
                    // i stands on the second backslash, so the digits start at i + 2 and the whole
                    // escape takes 6 bytes.
                    Hex4(raw.substr(i + 2), low, unused);
                    i += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendCodePoint(out, static_cast<char32_t>(cp));
                break;
            }
            default:
                out += e;  // " \ /
        }
    }
}

// A number token as a message shows it (tokens are ASCII; long ones are cut).
std::string ShownNumber(std::string_view token) {
    constexpr std::size_t kLongest = 24;
    if (token.size() <= kLongest) return std::string(token);
    return std::string(token.substr(0, kLongest)) + "...";
}

// True when a double holds no finite value for a number token: one a double cannot hold whose
// first non-zero digit stands at 10^0 or above (one below is too small, not too large).
bool PastDouble(std::string_view token) {
    // Conversion reports too large and too small with the same error, so the place of the first
    // non-zero digit has to tell them apart.
    double v = 0;
    if (FromChars(token.data(), token.data() + token.size(), v).ec !=
        std::errc::result_out_of_range)
        return false;
    const std::size_t e = std::min(token.find_first_of("eE"), token.size());
    const std::string_view mantissa = token.substr(0, e);
    long long exponent = 0;
    if (e < token.size()) {
        std::string_view digits = token.substr(e + 1);
        const bool negative = digits.starts_with('-');
        if (negative || digits.starts_with('+')) digits.remove_prefix(1);
        constexpr long long kFar = 1'000'000'000;  // past any double either way; no overflow
        // Clamping after each digit keeps the sum from overflowing however long the exponent is.
        for (char d : digits)
            exponent = std::min(exponent * 10 + (d - '0'), kFar);
        if (negative) exponent = -exponent;
    }
    const std::size_t first = mantissa.find_first_of("123456789");
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    // The power of ten at which the first non-zero digit stands. "12e400" gives 2 - 0 - 1 = 1, and
    // 1 + 400 is past a double; "0.001e-400" gives -(4 - 1) = -3, and -403 is merely too small.
    const long long lead = first < point ? static_cast<long long>(point - first) - 1
                                         : -static_cast<long long>(first - point);
    return lead + exponent >= 0;
}

}  // namespace

const char* JsonTypeName(JsonType t) {
    switch (t) {
        case JsonType::Object:
            return "object";
        case JsonType::Array:
            return "array";
        case JsonType::String:
            return "string";
        case JsonType::Number:
            return "number";
        case JsonType::Bool:
            return "boolean";
        case JsonType::Null:
            return "null";
        case JsonType::None:
            break;
    }
    return "nothing";
}

bool JsonReader::Fail(JsonFault fault, std::size_t at, std::string_view what) {
    if (!ok()) return false;  // the first error is the one that explains the rest
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t k = 0; k < at && k < text_.size(); ++k)
        if (text_[k] == '\n') {
            ++line;
            lineStart = k + 1;
        }
    fault_ = fault;
    error_ = std::string(what) + " at offset " + std::to_string(at) + " (line " +
             std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) + ")";
    return false;
}

// Names the byte at pos_ as the one found, so callers move pos_ to the offending byte first.
bool JsonReader::Expected(std::string_view what) {
    const std::string found = pos_ < text_.size()
                                  ? ShownByte(static_cast<unsigned char>(text_[pos_]))
                                  : std::string("the end of the text");
    return Fail(JsonFault::Syntax, pos_, "expected " + std::string(what) + ", found " + found);
}

// Sorts out why the wanted value could not be read: no value is due, the next byte starts no value
// (a syntax fault), or a value of another type stands there (a shape fault).
bool JsonReader::Mismatch(std::string_view want) {
    if (!ok()) return false;
    if (!valueNext_)
        return Fail(JsonFault::Shape, pos_,
                    "no value is due here (NextMember or NextElement comes first)");
    const JsonType found = Peek();
    if (found == JsonType::None) return Expected(want);
    return Fail(JsonFault::Shape, pos_,
                "expected " + std::string(want) + ", found " + JsonTypeName(found));
}

void JsonReader::SkipSpace() {
    while (pos_ < text_.size() && kSpace[static_cast<unsigned char>(text_[pos_])])
        ++pos_;
}

bool JsonReader::Consume(char c, std::string_view what) {
    if (pos_ < text_.size() && text_[pos_] == c) {
        ++pos_;
        return true;
    }
    return Expected(what);
}

// Skips space and looks at one byte, so calling it again gives the same answer. A result other
// than None promises that pos_ is on the value's first byte, which the Scan functions rely on.
// "tru" still counts as Bool here; ScanLiteral refuses it.
JsonType JsonReader::Peek() {
    if (!ok() || !valueNext_) return JsonType::None;
    SkipSpace();
    if (pos_ == text_.size()) return JsonType::None;
    switch (text_[pos_]) {
        case '{':
            return JsonType::Object;
        case '[':
            return JsonType::Array;
        case '"':
            return JsonType::String;
        case 't':
        case 'f':
            return JsonType::Bool;
        case 'n':
            return JsonType::Null;
        default:
            return text_[pos_] == '-' || IsDigit(text_[pos_]) ? JsonType::Number : JsonType::None;
    }
}

// Bit depth_ - 1 of objectLevels_ tells whether the innermost open container is an object (1) or
// an array (0).
bool JsonReader::InContainer(bool object) const {
    return depth_ > 0 && ((objectLevels_ >> (depth_ - 1) & 1) != 0) == object;
}

bool JsonReader::Open(bool object) {
    if (Peek() != (object ? JsonType::Object : JsonType::Array))
        return Mismatch(object ? "an object" : "an array");
    // Has to come before the shift: the mask has 64 bits, so kMaxDepth may not exceed 64.
    if (depth_ == kMaxDepth)
        return Fail(JsonFault::Syntax, pos_,
                    "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    const std::uint64_t bit = std::uint64_t{1} << depth_;
    // An array clears its bit because an object closed earlier at this level may have left it set.
    objectLevels_ = object ? objectLevels_ | bit : objectLevels_ & ~bit;
    ++depth_;
    ++pos_;
    first_ = true;
    valueNext_ = false;
    return true;
}

// False means either that the closing bracket is next, left for Close to consume, or that reading
// failed. The matching Close tells them apart, as it returns false at once after an error.
bool JsonReader::Next(bool object, std::string_view* key) {
    if (!ok()) return false;
    if (!InContainer(object))
        return Fail(JsonFault::Shape, pos_,
                    object ? "NextMember outside an object" : "NextElement outside an array");
    if (valueNext_)
        return Fail(JsonFault::Shape, pos_, "the value before was neither read nor skipped");
    SkipSpace();
    const char close = object ? '}' : ']';
    if (pos_ < text_.size() && text_[pos_] == close) return false;
    if (!first_) {
        // After a comma an item must follow: {"a":1,} fails at the member name, and [1,] fails
        // when the element is read.
        if (!Consume(',', object ? "',' or '}'" : "',' or ']'")) return false;
        SkipSpace();
    }
    first_ = false;
    if (object) {
        if (pos_ == text_.size() || text_[pos_] != '"') return Expected("a member name");
        std::string_view raw;
        bool escaped = false;
        if (!ScanString(raw, escaped)) return false;
        if (key) {
            // A plain name is a view of the text. An escaped one is decoded into key_, so that
            // view lasts only until the next escaped name. Repeated names are not compared, and
            // each is handed out in turn.
            if (escaped) Unescape(raw, key_);
            *key = escaped ? std::string_view(key_) : raw;
        }
        SkipSpace();
        if (!Consume(':', "':' after the member name")) return false;
    }
    valueNext_ = true;
    return true;
}

// The items must have been consumed: called too early, this finds a ',' where the bracket has to
// be and fails. An empty container may be closed without stepping.
bool JsonReader::Close(bool object) {
    if (!ok()) return false;
    if (!InContainer(object))
        return Fail(JsonFault::Shape, pos_,
                    object ? "EndObject outside an object" : "EndArray outside an array");
    if (valueNext_)
        return Fail(JsonFault::Shape, pos_, "the value before was neither read nor skipped");
    SkipSpace();
    if (!Consume(object ? '}' : ']', object ? "'}'" : "']'")) return false;
    --depth_;
    // In [[],1] the inner array leaves first_ true; without this reset the outer step would not
    // consume the comma.
    first_ = false;
    return ValueDone();
}

// Inside a container this just marks that no value is due; at the top level it also demands that
// only space remains. Readers store their result after it succeeds, so trailing text leaves the
// caller's variable alone.
bool JsonReader::ValueDone() {
    valueNext_ = false;
    if (depth_ > 0) return true;
    SkipSpace();
    if (pos_ != text_.size()) return Expected("nothing after the top-level value");
    done_ = true;
    return true;
}

bool JsonReader::BeginObject() {
    return Open(true);
}
bool JsonReader::NextMember(std::string_view& key) {
    return Next(true, &key);
}
bool JsonReader::EndObject() {
    return Close(true);
}
bool JsonReader::BeginArray() {
    return Open(false);
}
bool JsonReader::NextElement() {
    return Next(false, nullptr);
}
bool JsonReader::EndArray() {
    return Close(false);
}

// Starts with pos_ on the opening quote and, on success, leaves it past the closing one. raw is
// the text between them with escapes still encoded; escaped says whether Unescape is needed.
bool JsonReader::ScanString(std::string_view& raw, bool& escaped) {
    const std::size_t open = pos_;
    std::size_t i = open + 1;
    bool wide = false;  // holds bytes past ASCII, to be checked as UTF-8
    escaped = false;
    for (;;) {
        if (i == text_.size()) {
            pos_ = i;
            return Expected("'\"' to end the string");
        }
        const auto c = static_cast<unsigned char>(text_[i]);
        if (kPlain[c]) {
            ++i;
        } else if (c == '"') {
            break;
        } else if (c == '\\') {
            escaped = true;
            if (!ScanEscape(i)) return false;
        } else if (c < 0x20) {
            return Fail(JsonFault::Syntax, i,
                        "control character " + ShownByte(c) + " in a string (escape it)");
        } else {
            // Bytes of a multi-byte UTF-8 character are 0x80 or more and cannot be mistaken for a
            // quote or backslash, so they are passed one by one and validated together once the
            // string's end is known.
            wide = true;
            ++i;
        }
    }
    raw = text_.substr(open + 1, i - open - 1);
    if (wide)
        if (Status utf8 = ValidateUtf8(raw); !utf8)
            return Fail(JsonFault::Syntax, open,
                        "ill-formed UTF-8 in a string (" + utf8.error() + " within it)");
    pos_ = i + 1;
    return true;
}

// Takes i on the backslash and leaves it past the escape, counting a surrogate pair as one escape
// of 12 bytes.
bool JsonReader::ScanEscape(std::size_t& i) {
    const std::size_t slash = i;
    if (slash + 1 < text_.size()) {
        switch (text_[slash + 1]) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                i += 2;
                return true;
            case 'u':
                break;
            default:
                pos_ = slash + 1;
                return Expected("an escape (one of \"\\/bfnrtu) after '\\'");
        }
    } else {
        pos_ = slash + 1;
        return Expected("an escape after '\\'");
    }
    std::uint32_t cp = 0;
    std::size_t bad = 0;
    if (!Hex4(text_.substr(slash + 2), cp, bad)) {
        pos_ = slash + 2 + bad;
        return Expected("four hex digits after \\u");
    }
    i = slash + 6;
    const std::string written(text_.substr(slash, 6));
    if (IsLowSurrogate(cp))
        return Fail(JsonFault::Syntax, slash, "unpaired surrogate " + written + " in a string");
    if (!IsHighSurrogate(cp)) return true;
    // The four digits were found, so i is at most text_.size() and substr cannot throw; near the
    // end it just gives a shorter text that does not match.
    if (text_.substr(i, 2) != "\\u")
        return Fail(
            JsonFault::Syntax, slash,
            "unpaired surrogate " + written + " in a string (\\uDC00 to \\uDFFF must follow)");
    std::uint32_t low = 0;
    if (!Hex4(text_.substr(i + 2), low, bad)) {
        pos_ = i + 2 + bad;
        return Expected("four hex digits after \\u");
    }
    if (!IsLowSurrogate(low))
        return Fail(JsonFault::Syntax, i,
                    "expected \\uDC00 to \\uDFFF after " + written + ", found " +
                        std::string(text_.substr(i, 6)));
    i += 6;
    return true;
}

bool JsonReader::ScanNumber(std::string_view& token, bool& integer) {
    const std::size_t start = pos_;
    const auto digitAt = [this](std::size_t k) { return k < text_.size() && IsDigit(text_[k]); };
    const auto digitsFrom = [&](std::size_t k, std::string_view what) {
        if (!digitAt(k)) {
            pos_ = k;
            return Expected(what);
        }
        while (digitAt(k))
            ++k;
        pos_ = k;
        return true;
    };
    std::size_t i = start;
    if (text_[i] == '-') ++i;
    // "0", "-0" and "0.5" pass; "01" and "-01" do not.
    if (digitAt(i) && text_[i] == '0' && digitAt(i + 1))
        return Fail(JsonFault::Syntax, i, "a number with a leading zero");
    if (!digitsFrom(i, "a digit")) return false;
    // Judged by spelling, not value: "1.0" and "1e2" are not integers.
    integer = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
        integer = false;
        if (!digitsFrom(pos_ + 1, "a digit after '.'")) return false;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        integer = false;
        i = pos_ + 1;
        if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
        if (!digitsFrom(i, "a digit in the exponent")) return false;
    }
    token = text_.substr(start, pos_ - start);
    // Checked here and not in ReadDouble, so it also holds for numbers that are skipped or
    // returned as text.
    if (numbers_ == JsonNumbers::Doubles && PastDouble(token))
        return Fail(JsonFault::Syntax, start, "a number past a double's range");
    return true;
}

bool JsonReader::ScanLiteral(std::string_view word) {
    // pos_ moves to the first byte that differs, so "trux" is reported at the 'x'.
    for (std::size_t k = 0; k < word.size(); ++k)
        if (pos_ + k == text_.size() || text_[pos_ + k] != word[k]) {
            pos_ += k;
            return Expected("'" + std::string(word) + "'");
        }
    pos_ += word.size();
    return true;
}

bool JsonReader::ReadInt32(std::int32_t& out) {
    constexpr std::string_view kWant = "an integer";
    if (Peek() != JsonType::Number) return Mismatch(kWant);
    // Kept because ScanNumber moves pos_, while the errors below point at the number's start.
    const std::size_t start = pos_;
    std::string_view token;
    bool integer = false;
    if (!ScanNumber(token, integer)) return false;
    if (!integer)
        return Fail(JsonFault::Shape, start, "expected an integer, found " + ShownNumber(token));
    const bool negative = token.front() == '-';
    const std::string_view digits = token.substr(negative ? 1 : 0);
    // Ten digits hold every int32; more is out of range without the risk of overflow here.
    std::int64_t v = 0;
    if (digits.size() <= 10)
        for (char d : digits)
            v = v * 10 + (d - '0');
    // Negating in 64 bits lets "-2147483648" through, while "2147483648" exceeds the maximum and
    // fails.
    if (negative) v = -v;
    if (digits.size() > 10 || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return Fail(
            JsonFault::Shape, start,
            "expected an integer from -2147483648 to 2147483647, found " + ShownNumber(token));
    if (!ValueDone()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool JsonReader::ReadDouble(double& out) {
    if (Peek() != JsonType::Number) return Mismatch("a number");
    const std::size_t start = pos_;
    std::string_view token;
    bool integer = false;
    if (!ScanNumber(token, integer)) return false;
    double v = 0;
    auto [end, ec] = FromChars(token.data(), token.data() + token.size(), v);
    // In Doubles mode a number too small to hold becomes a zero that keeps its sign: "-1e-400"
    // gives -0.0. Otherwise it falls through to the error below.
    if (ec == std::errc::result_out_of_range && numbers_ == JsonNumbers::Doubles) {
        v = token.front() == '-' ? -0.0 : 0.0;  // too small: ScanNumber refused too large
        ec = std::errc();
    }
    if (ec != std::errc() || end != token.data() + token.size())
        return Fail(JsonFault::Shape, start,
                    "expected a number a double can hold, found " + ShownNumber(token));
    if (!ValueDone()) return false;
    out = v;
    return true;
}

// token keeps the number as written, such as "1.50". It points into the text, so it is valid only
// while the text is.
bool JsonReader::ReadNumber(std::string_view& token) {
    if (Peek() != JsonType::Number) return Mismatch("a number");
    std::string_view scanned;
    bool integer = false;
    if (!ScanNumber(scanned, integer) || !ValueDone()) return false;
    token = scanned;
    return true;
}

bool JsonReader::ReadString(std::string& out) {
    if (Peek() != JsonType::String) return Mismatch("a string");
    std::string_view raw;
    bool escaped = false;
    if (!ScanString(raw, escaped) || !ValueDone()) return false;
    if (escaped)
        Unescape(raw, out);
    else
        out.assign(raw);
    return true;
}

bool JsonReader::ReadBool(bool& out) {
    if (Peek() != JsonType::Bool) return Mismatch("true or false");
    const bool v = text_[pos_] == 't';
    if (!ScanLiteral(v ? "true" : "false") || !ValueDone()) return false;
    out = v;
    return true;
}

bool JsonReader::ReadNull() {
    if (Peek() != JsonType::Null) return Mismatch("null");
    return ScanLiteral("null") && ValueDone();
}

// Applies the same syntax checks as reading does, so a malformed value cannot be skipped. It
// recurses once per nested container, which kMaxDepth bounds.
bool JsonReader::Skip() {
    std::string_view raw;
    bool flag = false;
    switch (Peek()) {
        case JsonType::Object:
            // The result can be ignored: if Open fails, Next and Close both see the error and
            // return false.
            Open(true);
            while (Next(true, nullptr))
                if (!Skip()) return false;
            return Close(true);
        case JsonType::Array:
            Open(false);
            while (Next(false, nullptr))
                if (!Skip()) return false;
            return Close(false);
        case JsonType::String:
            return ScanString(raw, flag) && ValueDone();
        case JsonType::Number:
            return ScanNumber(raw, flag) && ValueDone();
        case JsonType::Bool:
            return ScanLiteral(text_[pos_] == 't' ? "true" : "false") && ValueDone();
        case JsonType::Null:
            return ScanLiteral("null") && ValueDone();
        case JsonType::None:
            break;
    }
    return Mismatch("a value");
}

}  // namespace keyrain::platform
