/*
 * Drives the pull reader through whole documents and through single calls, and checks values,
 * messages and the kind of fault. A caller asks for the next value, enters objects and arrays,
 * steps through their members or elements and closes them; the reader holds the position and the
 * first error. Render walks a text in this way and is compared with what Skip makes of the same
 * text. The faults fall into two kinds: Syntax when the text is not acceptable JSON, Shape when a
 * good value is not what the call asked for.
 */
#include "platform/text/json_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace keyrain::platform {
namespace {

using namespace std::string_literals;

// Reads any document through the pull interface, the way a caller would, and writes back
// what the reader understood: compact, strings unescaped, numbers as doubles.
bool Render(JsonReader& r, std::string& out) {
    // Peek only tells the kind of the value that comes next; the call inside the matching case is
    // what takes it.
    switch (r.Peek()) {
        case JsonType::Object: {
            // The result can be dropped, because an error stays in the reader: after nesting that
            // is too deep, NextMember gives false and EndObject returns the failure.
            r.BeginObject();
            out += '{';
            std::string_view key;
            // NextMember is false both at the closing brace and on an error. The loop cannot tell
            // the two apart; EndObject after it does.
            for (bool first = true; r.NextMember(key); first = false) {
                // The key goes into the output before the value is read, so its view is not needed
                // once the reader has moved on.
                out += (first ? "\"" : ",\"") + std::string(key) + "\":";
                if (!Render(r, out)) return false;
            }
            out += '}';
            return r.EndObject();
        }
        case JsonType::Array: {
            r.BeginArray();
            out += '[';
            // Works as for objects: a false from NextElement may be the end or an error, and
            // EndArray decides which.
            for (bool first = true; r.NextElement(); first = false) {
                if (!first) out += ',';
                if (!Render(r, out)) return false;
            }
            out += ']';
            return r.EndArray();
        }
        case JsonType::String: {
            std::string s;
            if (!r.ReadString(s)) return false;
            out += '"' + s + '"';
            return true;
        }
        case JsonType::Number: {
            double d = 0;
            if (!r.ReadDouble(d)) return false;
            char buf[32];
            // to_chars writes no terminating NUL, so the text is taken up to the pointer it
            // returns. It gives the shortest form that reads back as the same double: 1E+2 becomes
            // 100 and 1e-2 becomes 0.01. Such a form fits well within 32 characters.
            out.append(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
            return true;
        }
        case JsonType::Bool: {
            bool b = false;
            if (!r.ReadBool(b)) return false;
            out += b ? "true" : "false";
            return true;
        }
        case JsonType::Null:
            out += "null";
            return r.ReadNull();
        case JsonType::None:
            break;
    }
    // After an earlier error Peek gives None too; Skip then fails and leaves the first message in
    // place.
    return r.Skip();  // no value starts here: Skip names what does
}

// Builds arrays inside each other, the innermost one empty: Nested(2) is [[]].
std::string Nested(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// The expected text is Render's output and not always JSON: strings are written without escapes,
// so a key read as a"b appears with a bare quote in it.
TEST(JsonReader, ReadsEveryKindOfValueAsWritten) {
    struct Good {
        std::string text;
        std::string read;
    };
    for (const Good& g : {
             Good{"{}", "{}"},
             Good{" \t\r\n[ ]\n", "[]"},
             Good{R"({"a":1,"b":[true,false,null],"c":{"d":"e"},"":[]})",
                  R"({"a":1,"b":[true,false,null],"c":{"d":"e"},"":[]})"},
             Good{"{ \"a\" :\n1 ,\t\"b\" : [ 2 , 3 ] }", R"({"a":1,"b":[2,3]})"},
             Good{R"(["\"\\\/\b\f\n\r\t"])", "[\"\"\\/\b\f\n\r\t\"]"},
             Good{R"(["\u0041\u00e9\u20AC\u0000"])", "[\"A\xc3\xa9\xe2\x82\xac\0\"]"s},
             Good{R"(["\ud83c\udfb9","\uD834\uDD1E"])",  // U+1F3B9, U+1D11E
                  "[\"\xf0\x9f\x8e\xb9\",\"\xf0\x9d\x84\x9e\"]"},
             Good{"[\"F\xc3\xbcr Elise \xe2\x99\xaa\"]", "[\"F\xc3\xbcr Elise \xe2\x99\xaa\"]"},
             Good{R"({"k\u0065y":1,"a\"b":2})", R"({"key":1,"a"b":2})"},
             Good{"[0,-0,1.5,-2.5e3,1E+2,1e-2,123456789012,0.000]",
                  "[0,-0,1.5,-2500,100,0.01,123456789012,0]"},
             Good{"42", "42"},
             Good{" \"s\" ", "\"s\""},
             Good{"null", "null"},
             Good{Nested(JsonReader::kMaxDepth), Nested(JsonReader::kMaxDepth)},
         }) {
        // The text must outlive the reader, which is why the reader takes the string held by the
        // case and not a temporary.
        JsonReader r(g.text);
        std::string read;
        EXPECT_TRUE(Render(r, read)) << g.text << ": " << r.error();
        // Render stops after one value. done() adds that the whole document has been taken, with
        // nothing but whitespace behind it.
        EXPECT_TRUE(r.done()) << g.text;
        EXPECT_EQ(read, g.read) << g.text;

        // Needs a reader of its own, since the first one is already at the end of the text.
        JsonReader skipped(g.text);
        EXPECT_TRUE(skipped.Skip() && skipped.done()) << g.text << ": " << skipped.error();
    }
}

TEST(JsonReader, RefusesWhatIsNotJsonSayingWhatAndWhere) {
    struct Bad {
        std::string text;
        std::string error;  // the whole message, or a part of it
    };
    // Offsets count bytes from 0, lines and columns from 1. With 64 levels allowed, the 65th
    // bracket fails at offset 64. In the last case the object uses one level and five bytes, so 63
    // arrays fit and the next bracket, at 5 + 63 = 68, is refused before the missing end can
    // matter.
    const Bad cases[] = {
        // Structure.
        {"", "expected a value, found the end of the text at offset 0 (line 1, column 1)"},
        {"   ", "expected a value, found the end of the text at offset 3"},
        {"{", "expected a member name, found the end of the text at offset 1"},
        {R"({"a" 1})", "expected ':' after the member name, found '1' at offset 5"},
        {R"({"a":1,})", "expected a member name, found '}' at offset 7"},
        {R"({"a":1 "b":2})", "expected ',' or '}', found '\"' at offset 7"},
        {"{'a':1}", "expected a member name, found 0x27 at offset 1"},
        {"{1:2}", "expected a member name, found '1'"},
        {"[1,]", "expected a value, found ']' at offset 3"},
        {"[,1]", "expected a value, found ','"},
        {"[1 2]", "expected ',' or ']', found '2' at offset 3"},
        {"[1}", "expected ',' or ']', found '}'"},
        {R"({"a":1])", "expected ',' or '}', found ']'"},
        {"{\"a\":[1,2", "expected ',' or ']', found the end of the text at offset 9"},
        {"{\n  \"a\": ,\n}", "expected a value, found ',' at offset 9 (line 2, column 8)"},
        // Only whitespace after the top-level value.
        {"[1] x", "expected nothing after the top-level value, found 'x' at offset 4"},
        {"1 2", "expected nothing after the top-level value, found '2'"},
        {"{}//", "found '/'"},
        {"{}\0"s, "found 0x00 at offset 2"},
        {"\xef\xbb\xbf{}", "expected a value, found 0xEF at offset 0"},
        // Strings.
        {"\"abc", "expected '\"' to end the string, found the end of the text at offset 4"},
        {R"("a\qb")", "expected an escape (one of \"\\/bfnrtu) after '\\', found 'q' at offset 3"},
        {"\"\\", "expected an escape after '\\', found the end of the text"},
        {R"("\u12")", "expected four hex digits after \\u, found '\"' at offset 5"},
        {R"("\u12G4")", "expected four hex digits after \\u, found 'G' at offset 5"},
        {R"("\ud83c")", "unpaired surrogate \\ud83c in a string (\\uDC00 to \\uDFFF must follow)"},
        {R"("\ud83cx")", "unpaired surrogate \\ud83c"},
        {R"("\udfb9\ud83c")", "unpaired surrogate \\udfb9 in a string at offset 1"},
        {R"("\ud83c\u0041")",
         "expected \\uDC00 to \\uDFFF after \\ud83c, found \\u0041 at offset 7"},
        {R"("\ud83c\ud83c")", "found \\ud83c"},
        {R"("\ud83c\u00")", "expected four hex digits after \\u, found '\"'"},
        {"\"a\tb\"", "control character 0x09 in a string (escape it) at offset 2"},
        {"\"\n\"", "control character 0x0A"},
        {"[\"ok\xff\"]",
         "ill-formed UTF-8 in a string (invalid UTF-8 lead byte at offset 2 within "
         "it) at offset 1"},
        {"\"\xed\xa0\x80\"", "UTF-8 encoded surrogate"},
        {"\"\xe2\x82\"", "truncated UTF-8 sequence"},
        {"{\"\xc0\xaf\":1}", "ill-formed UTF-8 in a string"},
        // Numbers.
        {"01", "a number with a leading zero at offset 0"},
        {"[-00]", "a number with a leading zero at offset 2"},
        {"-", "expected a digit, found the end of the text at offset 1"},
        {"-a", "expected a digit, found 'a'"},
        {"1.", "expected a digit after '.', found the end of the text"},
        {"1.e5", "expected a digit after '.', found 'e'"},
        {".5", "expected a value, found '.'"},
        {"1e", "expected a digit in the exponent"},
        {"1e+", "expected a digit in the exponent"},
        {"+1", "expected a value, found '+'"},
        {"NaN", "expected a value, found 'N'"},
        {"[-Infinity]", "expected a digit, found 'I'"},
        {"0x10", "expected nothing after the top-level value, found 'x'"},
        // Literals.
        {"tru", "expected 'true', found the end of the text at offset 3"},
        {"nulL", "expected 'null', found 'L' at offset 3"},
        {"[fals]", "expected 'false', found ']'"},
        {"True", "expected a value, found 'T'"},
        // Nesting.
        {Nested(JsonReader::kMaxDepth + 1), "nesting deeper than 64 levels at offset 64"},
        {std::string(100000, '['), "nesting deeper than 64 levels"},
        {std::string(40, '{'), "expected a member name"},
        {R"({"a":)" + Nested(JsonReader::kMaxDepth), "nesting deeper than 64 levels at offset 68"},
    };
    for (const Bad& b : cases) {
        // Keeps a failure message readable, as one of the texts is 100000 characters long.
        const std::string shown = b.text.substr(0, 40);
        JsonReader r(b.text);
        std::string read;
        EXPECT_FALSE(Render(r, read)) << shown;
        // Whatever the call that met it, text that is not JSON counts as Syntax; Render asks for
        // the kind that Peek named, so a mismatch of types does not arise here.
        EXPECT_EQ(r.fault(), JsonFault::Syntax) << shown << ": " << r.error();
        EXPECT_NE(r.error().find(b.error), std::string::npos) << shown << ": " << r.error();
        EXPECT_FALSE(r.done()) << shown;

        // Skipping checks the text exactly as strictly as reading it.
        JsonReader skipped(b.text);
        EXPECT_FALSE(skipped.Skip()) << shown;
        // Compares the full messages, position included, so both ways through the text must stop
        // at the same first fault.
        EXPECT_EQ(skipped.error(), r.error()) << shown;
    }
}

TEST(JsonReader, ReadInt32TakesOnlyJsonIntegersInRange) {
    struct Case {
        std::string text;
        std::int32_t value;  // when `error` is empty
        std::string error;
        // Most failing cases are good JSON of the wrong kind, hence the default; the cases that
        // are not JSON at all say Syntax themselves.
        JsonFault fault = JsonFault::Shape;
    };
    // The smallest value is written as -2147483647 - 1 because a minus applies to a literal
    // already formed, and 2147483648 does not fit an int. In a message a long number is cut after
    // 24 characters and ends in dots.
    const Case cases[] = {
        {"0", 0, ""},
        {"-0", 0, ""},
        {" 7 ", 7, ""},
        {"2147483647", 2147483647, ""},
        {"-2147483648", -2147483647 - 1, ""},
        {"2147483648", 0, "expected an integer from -2147483648 to 2147483647, found 2147483648"},
        {"-2147483649", 0, "found -2147483649 at offset 0"},
        {"10000000000", 0, "from -2147483648 to 2147483647, found 10000000000"},
        {"99999999999999999999999999999", 0, "found 999999999999999999999999... at offset 0"},
        {"1.0", 0, "expected an integer, found 1.0 at offset 0"},
        {"7e0", 0, "expected an integer, found 7e0"},
        {"-2E-3", 0, "expected an integer, found -2E-3"},
        {"\"7\"", 0, "expected an integer, found string at offset 0"},
        {" [7]", 0, "expected an integer, found array at offset 1"},
        {"{}", 0, "expected an integer, found object"},
        {"true", 0, "expected an integer, found boolean"},
        {"null", 0, "expected an integer, found null"},
        {"", 0, "expected an integer, found the end of the text", JsonFault::Syntax},
        {"012", 0, "a number with a leading zero", JsonFault::Syntax},
        {"7x", 0, "expected nothing after the top-level value, found 'x'", JsonFault::Syntax},
    };
    for (const Case& c : cases) {
        JsonReader r(c.text);
        // A value that no case expects, so an untouched variable can be told from one that was set
        // to 0.
        std::int32_t v = 12345;
        const bool read = r.ReadInt32(v);
        if (c.error.empty()) {
            EXPECT_TRUE(read && r.done()) << c.text << ": " << r.error();
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            EXPECT_FALSE(read) << c.text;
            EXPECT_EQ(v, 12345) << c.text << ": a failed read leaves the value alone";
            EXPECT_EQ(r.fault(), c.fault) << c.text << ": " << r.error();
            EXPECT_NE(r.error().find(c.error), std::string::npos) << c.text << ": " << r.error();
        }
    }
}

// This and the five helpers after it share one signature, so that a table can hold any of them as
// a plain function pointer. They drop the value and pass on only whether the read worked.
bool AsDouble(JsonReader& r) {
    double d = 0;
    return r.ReadDouble(d);
}
bool AsString(JsonReader& r) {
    std::string s;
    return r.ReadString(s);
}
bool AsBool(JsonReader& r) {
    bool b = false;
    return r.ReadBool(b);
}
bool AsNull(JsonReader& r) {
    return r.ReadNull();
}
bool AsObject(JsonReader& r) {
    return r.BeginObject();
}
bool AsArray(JsonReader& r) {
    return r.BeginArray();
}

TEST(JsonReader, OtherScalarReadersNameTheTypeTheyFound) {
    struct Case {
        const char* text;
        bool (*read)(JsonReader&);
        const char* error;
    };
    // 1e999 is a number by the grammar, so with the reader's default settings the fault is Shape:
    // the text is fine but a double cannot hold it.
    for (const Case& c : {
             Case{"1e999", AsDouble,
                  "expected a number a double can hold, found 1e999 at offset 0"},
             Case{"\"1\"", AsDouble, "expected a number, found string"},
             Case{"1", AsString, "expected a string, found number"},
             Case{"null", AsBool, "expected true or false, found null"},
             Case{"false", AsNull, "expected null, found boolean"},
             Case{"[]", AsObject, "expected an object, found array"},
             Case{"{}", AsArray, "expected an array, found object"},
         }) {
        JsonReader r(c.text);
        EXPECT_FALSE(c.read(r)) << c.text;
        EXPECT_EQ(r.fault(), JsonFault::Shape) << c.text;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.text << ": " << r.error();
    }
}

// The number's text as written, whatever a double makes of it; anything else as the other
// readers refuse it.
TEST(JsonReader, ReadNumberGivesTheTokenAsWritten) {
    // The texts would change or fail if they went through a number type: -0 and -1.50E+02 would
    // lose their spelling, 1e999 is past a double, and 18446744073709551616 is one more than a
    // 64-bit unsigned integer holds.
    for (const char* text : {"0", "-0", "1e999", "-1.50E+02", "18446744073709551616"}) {
        // The spaces on both sides show that the token is cut to the number itself. The string has
        // a name so that it outlives the reader and the token compared below.
        const std::string spaced = std::string(" ") + text + " ";
        JsonReader r(spaced);
        std::string_view token = "unread";
        EXPECT_TRUE(r.ReadNumber(token) && r.done()) << text << ": " << r.error();
        EXPECT_EQ(token, text);
    }
    JsonReader inArray("[12, 3.5]");
    std::string_view first, second;
    ASSERT_TRUE(inArray.BeginArray() && inArray.NextElement() && inArray.ReadNumber(first) &&
                inArray.NextElement() && inArray.ReadNumber(second) && inArray.EndArray())
        << inArray.error();
    // Both views are compared after the array is closed, so a token must stay valid while the
    // reader goes on to later values.
    EXPECT_EQ(first, "12");
    EXPECT_EQ(second, "3.5");
    struct Bad {
        const char* text;
        JsonFault fault;
        const char* error;
    };
    for (const Bad& b :
         {Bad{"\"7\"", JsonFault::Shape, "expected a number, found string"},
          Bad{"01", JsonFault::Syntax, "a number with a leading zero"},
          Bad{"1.", JsonFault::Syntax, "expected a digit after '.'"},
          Bad{"1 2", JsonFault::Syntax, "expected nothing after the top-level value"}}) {
        JsonReader r(b.text);
        std::string_view token = "unread";
        EXPECT_FALSE(r.ReadNumber(token)) << b.text;
        // A failed read leaves the caller's view as it was, also for "1 2", where the number
        // itself is good and only the text after it is not.
        EXPECT_EQ(token, "unread") << b.text;
        EXPECT_EQ(r.fault(), b.fault) << b.text << ": " << r.error();
        EXPECT_NE(r.error().find(b.error), std::string::npos) << b.text << ": " << r.error();
    }
}

// Taking numbers as doubles: one past a double's range is refused as text wherever it is, one
// too small for a double reads as a zero of its sign; by the grammar alone both are numbers.
TEST(JsonReader, NumbersAsDoublesRefuseWhatADoubleCannotHold) {
    // Neither the exponent nor the count of digits decides alone: 1797693134862315807e291 is about
    // 1.8e309 and 0.1e310 is 1e309, while the largest double is about 1.8e308.
    for (const char* huge : {"1e309", "-1e400", "1797693134862315807e291", "0.1e310"}) {
        for (const std::string& text : {std::string(huge), "[1, " + std::string(huge) + "]"}) {
            // With Doubles the range belongs to the check of the text, so even Skip, which hands
            // out no value, refuses the number, and the fault is Syntax.
            JsonReader doubles(text, JsonNumbers::Doubles);
            EXPECT_FALSE(doubles.Skip()) << text;
            EXPECT_EQ(doubles.fault(), JsonFault::Syntax) << text;
            EXPECT_NE(doubles.error().find("a number past a double's range"), std::string::npos)
                << doubles.error();
            JsonReader exact(text);
            EXPECT_TRUE(exact.Skip()) << text << ": " << exact.error();
        }
    }
    struct Small {
        const char* text;
        double value;
    };
    // 0e999999 is zero however large the exponent, and the largest finite double itself is still
    // accepted.
    for (const Small& s : {Small{"1e-400", 0.0}, Small{"-1e-400", -0.0}, Small{"0.00001e-330", 0.0},
                           Small{"1.7976931348623157e308", 1.7976931348623157e308},
                           Small{"0e999999", 0.0}, Small{"-2.5", -2.5}}) {
        JsonReader r(s.text, JsonNumbers::Doubles);
        // Starts at 1, so that a read that set nothing could not pass for one of the zeros.
        double v = 1;
        EXPECT_TRUE(r.ReadDouble(v) && r.done()) << s.text << ": " << r.error();
        EXPECT_EQ(v, s.value) << s.text;
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(v), std::signbit(s.value)) << s.text;
    }
    JsonReader exact("1e-400");
    double v = 0;
    EXPECT_FALSE(exact.ReadDouble(v)) << "by the grammar alone a double cannot hold it";
}

TEST(JsonReader, WalksMembersInAnyOrderSkippingTheUnknown) {
    JsonReader r(R"({"skip": {"x": [1, {"y": "\u00e9"}], "z": null}, "n": 3, "s": "a\nb",
                     "more": [true, false, 1.5e2, "\ud83c\udfb9"], "b": true})");
    std::int32_t n = 0;
    std::string s;
    bool b = false;
    std::string_view key;
    ASSERT_TRUE(r.BeginObject());
    // The results of the reads are not looked at. A failed one would stay in the reader, end this
    // loop through NextMember and show up in EndObject below. Each member must be read or skipped
    // before the next is asked for, hence the Skip for unknown names.
    while (r.NextMember(key)) {
        EXPECT_FALSE(r.done());
        if (key == "n")
            r.ReadInt32(n);
        else if (key == "s")
            r.ReadString(s);
        else if (key == "b")
            r.ReadBool(b);
        else
            r.Skip();
    }
    EXPECT_TRUE(r.EndObject()) << r.error();
    EXPECT_TRUE(r.done());
    EXPECT_EQ(n, 3);
    EXPECT_EQ(s, "a\nb");
    EXPECT_TRUE(b);
}

TEST(JsonReader, TheFirstErrorStaysAndEveryLaterCallFails) {
    JsonReader r(R"({"a": "text", "b": 2, "c": [1]})");
    std::string_view key;
    std::int32_t v = 0;
    ASSERT_TRUE(r.BeginObject());
    ASSERT_TRUE(r.NextMember(key));
    EXPECT_FALSE(r.ReadInt32(v));
    const std::string first = r.error();
    // The quote that opens "text" is the seventh byte, so the offset is 6 and the column 7.
    EXPECT_EQ(first, "expected an integer, found string at offset 6 (line 1, column 7)");
    std::string s;
    // The value is a string and this call would suit it, yet it fails as well: a caller cannot try
    // one type after another and should use Peek to choose.
    EXPECT_FALSE(r.ReadString(s)) << "the value is not retried";
    EXPECT_FALSE(r.NextMember(key));
    EXPECT_FALSE(r.Skip());
    EXPECT_FALSE(r.BeginArray());
    EXPECT_FALSE(r.EndObject());
    EXPECT_EQ(r.Peek(), JsonType::None);
    // The five failed calls in between must not replace the message, nor the fault checked next;
    // both still describe the first error.
    EXPECT_EQ(r.error(), first);
    EXPECT_EQ(r.fault(), JsonFault::Shape);
    EXPECT_FALSE(r.done());
    EXPECT_EQ(s, "");
}

// Calls out of order never make the reader accept text that is not JSON.
TEST(JsonReader, CallsOutOfOrderAreErrorsNotLooseParsing) {
    struct Case {
        const char* text;
        // The walks capture nothing, so each lambda converts to a plain function pointer.
        bool (*walk)(JsonReader&);
        const char* error;
    };
    // Each chain stops at its first false, and the call that breaks the order is the last one
    // made. In the case with {} the false from NextMember is the normal end of an empty object, so
    // it is negated to let the chain go on to a second value that the text does not have.
    const Case cases[] = {
        {"[1 2]",
         [](JsonReader& r) {
             std::int32_t x = 0;
             return r.BeginArray() && r.NextElement() && r.ReadInt32(x) && r.ReadInt32(x);
         },
         "no value is due here"},
        {R"({"a":1,"b":2})",
         [](JsonReader& r) {
             std::string_view k;
             return r.BeginObject() && r.NextMember(k) && r.NextMember(k);
         },
         "the value before was neither read nor skipped"},
        {"[1]", [](JsonReader& r) { return r.BeginArray() && r.EndObject(); },
         "EndObject outside an object"},
        {"{}",
         [](JsonReader& r) {
             std::string_view k;
             return r.BeginObject() && !r.NextMember(k) && r.EndObject() && r.BeginObject();
         },
         "no value is due here"},
        {"[]", [](JsonReader& r) { return r.NextElement(); }, "NextElement outside an array"},
    };
    for (const Case& c : cases) {
        JsonReader r(c.text);
        EXPECT_FALSE(c.walk(r)) << c.text;
        // The message is about the call and not about the text, which in several cases is good
        // JSON.
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.text << ": " << r.error();
    }
}

}  // namespace
}  // namespace keyrain::platform
