// Reads all the JSON the game reads (charts, the catalogue, picture sidecars), naming each fault;
// build/bench/json_readers: the shipped charts 616 µs with it, 3.5 ms with nlohmann's tree.
// A strict pull reader for JSON (RFC 8259) from outside: the caller walks the
// document in order and asks for what it expects, and the reader checks the
// text as it goes. There is no tree and nothing is allocated, except a string
// value the caller asks for (and a member name that holds escapes).
//
//   JsonReader r(text);
//   std::string_view key;
//   r.BeginObject();
//   while (r.NextMember(key)) {
//       if (key == "bpm") r.ReadInt32(bpm);
//       else r.Skip();
//   }
//   r.EndObject();
//   if (!r.ok()) return Fail(r.error());
//
// Every call returns false once anything is wrong, and the first error is the
// one kept, so a caller may check after each call or only at the end. Errors
// say what was expected and where: "expected ':' after the member name, found
// '}' at offset 17 (line 2, column 5)". Offsets count bytes from 0; lines and
// columns count from 1, columns in bytes. Calls out of order (a value read
// where none is due, a member left unread) are errors too, never looser
// parsing.
//
// Strict means: one top-level value with nothing but whitespace after it;
// no comments, trailing commas, single quotes, leading zeros, NaN or raw
// control characters in strings; strings are well-formed UTF-8 and their
// \u escapes pair surrogates; nesting goes at most kMaxDepth levels deep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace keyrain::platform {

// The whitespace JSON allows between tokens: space, tab, line feed and carriage return.
constexpr bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

enum class JsonType { Object, Array, String, Number, Bool, Null, None };

// "object", "array", "string", "number", "boolean", "null"; "nothing" for None.
const char* JsonTypeName(JsonType type);

// What kind of error the reader stopped at.
enum class JsonFault {
    None,
    Syntax,  // the text is not JSON (or nests deeper than the reader goes)
    Shape,   // the text is JSON so far, but not what the caller asked for here
};

// How numbers are taken. Exact: by the grammar alone, ReadDouble refusing what a double cannot
// hold. Doubles: as a parser that reads every number into a double takes them, for text that
// such parsers read before: a number past a double's range is an error in the text wherever it
// is, one too small for a double reads as a zero.
enum class JsonNumbers { Exact, Doubles };

class JsonReader {
public:
    static constexpr int kMaxDepth = 64;

    // `text` must outlive the reader.
    explicit JsonReader(std::string_view text, JsonNumbers numbers = JsonNumbers::Exact)
        : text_(text), numbers_(numbers) {}

    // The type of the value that comes next; None when no value starts here
    // (a bracket, the end of the text, garbage) or after an error.
    JsonType Peek();

    bool BeginObject();
    // Moves to the next member and gives its name; false at the object's end
    // (or on error). The name stays valid until the next call on the reader.
    // Read or Skip the member's value before the next NextMember.
    bool NextMember(std::string_view& key);
    bool EndObject();

    bool BeginArray();
    // Moves to the next element; false at the array's end (or on error).
    bool NextElement();
    bool EndArray();

    // A JSON integer from -2^31 to 2^31-1: "7" and "-3", not "7.0", "7e0" or
    // "3000000000". On failure `out` is left as it was.
    bool ReadInt32(std::int32_t& out);
    // Any JSON number that fits a double.
    bool ReadDouble(double& out);
    // A number's text as written (checked against the grammar), for a caller that weighs it
    // its own way; valid as long as the text is.
    bool ReadNumber(std::string_view& token);
    bool ReadString(std::string& out);
    bool ReadBool(bool& out);
    bool ReadNull();
    // Passes over the next value, whatever it is, checking it all the same.
    bool Skip();

    bool ok() const { return fault_ == JsonFault::None; }
    JsonFault fault() const { return fault_; }
    const std::string& error() const { return error_; }
    // True once the top-level value has been read in full and nothing follows it.
    bool done() const { return done_ && ok(); }

private:
    bool Fail(JsonFault fault, std::size_t at, std::string_view what);
    // "expected <what>, found <what is there>" as a syntax error at the current byte.
    bool Expected(std::string_view what);
    // The next value is not of type `want`: a shape error, or a syntax error when no value
    // starts here at all.
    bool Mismatch(std::string_view want);
    void SkipSpace();
    bool Consume(char c, std::string_view what);
    bool Open(bool object);
    bool Close(bool object);
    bool Next(bool object, std::string_view* key);
    bool InContainer(bool object) const;
    // After a value: at the top level, only whitespace may follow.
    bool ValueDone();

    // The string opening at the current byte: checked, and its raw text (between the quotes)
    // given; `escaped` says whether it holds escapes.
    bool ScanString(std::string_view& raw, bool& escaped);
    bool ScanEscape(std::size_t& i);
    // The number starting at the current byte, checked against the grammar.
    bool ScanNumber(std::string_view& token, bool& integer);
    bool ScanLiteral(std::string_view word);

    std::string_view text_;
    JsonNumbers numbers_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::uint64_t objectLevels_ = 0;  // bit d: level d + 1 is an object (else an array)
    bool first_ = false;              // nothing read yet in the innermost container
    bool valueNext_ = true;           // a value is due: at the start, after a name or a comma
    bool done_ = false;
    JsonFault fault_ = JsonFault::None;
    std::string error_;
    std::string key_;  // a member name with escapes, decoded
};

}  // namespace keyrain::platform
