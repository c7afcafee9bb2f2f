#include "platform/text/codec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/json_members.h"

namespace keyrain::platform {
namespace {

using namespace std::string_literals;

TEST(Base64, EveryByteAndEveryTailLengthRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 256u}) {
        const std::string bytes = all.substr(256 - n);
        auto back = DecodeBase64(EncodeBase64(bytes));
        ASSERT_TRUE(back) << n << ": " << back.error();
        EXPECT_EQ(back.value(), bytes) << n;
    }
    EXPECT_EQ(EncodeBase64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(EncodeBase64("fo"), "Zm8=");
    EXPECT_EQ(DecodeBase64("+/+/").value(), "\xfb\xff\xbf");
}

// What the base64 tool writes: lines wrapped at 76 characters and a final newline; spaces and
// line breaks anywhere are not data.
TEST(Base64, LineBreaksAndSpacesAreNotData) {
    const std::string long76(57, 'x');  // one full line of the tool's output
    const std::string wrapped = EncodeBase64(long76) + "\n" + EncodeBase64("foo") + "\n";
    struct Good {
        std::string text, bytes;
    };
    for (const Good& g :
         {Good{"Zm9vYmFy\n", "foobar"}, Good{"Zm9v\r\nYmFy\r\n", "foobar"},
          Good{" Zm 9v\tYm Fy ", "foobar"}, Good{"\n", ""}, Good{wrapped, long76 + "foo"}}) {
        auto r = DecodeBase64(g.text);
        ASSERT_TRUE(r) << g.text << ": " << r.error();
        EXPECT_EQ(r.value(), g.bytes) << g.text;
    }
}

TEST(Base64, RefusesAnythingButCanonicalPaddedText) {
    struct Bad {
        const char* text;
        const char* why;
    };
    for (Bad b :
         {Bad{"Zg=", "not a multiple of 4 (the last group at offset 0"},
          Bad{"Zm9vYg", "last group at offset 4"}, Bad{"Zg==Zg==", "misplaced padding at offset 2"},
          Bad{"====", "misplaced padding at offset 0"},
          Bad{"Z===", "misplaced padding at offset 1"},
          Bad{"Zg=a", "data after padding at offset 3"},
          Bad{"Zh==", "non-zero trailing bits at offset 1"},
          Bad{"Zm9=", "non-zero trailing bits at offset 2"},
          Bad{"Zm9v\nZm9", "not a multiple of 4"}, Bad{"Zm9v\r\n==", "not a multiple of 4"},
          Bad{"Zm-_", "invalid character '-' at offset 2"},
          Bad{"Zm9\xc3", "invalid character 0xC3 at offset 3"},
          // The same faults before the last group.
          Bad{"Zm9vYm=yZm9v", "misplaced padding at offset 6"},
          Bad{"Zm9vYmFy=m9vZm9v", "misplaced padding at offset 8"},
          Bad{"Zm9vYmF-Zm9v", "invalid character '-' at offset 7"},
          Bad{"Zm9v\xff\xff\xff\xffZm9v", "invalid character 0xFF at offset 4"},
          Bad{"Zm9vZm9vZm9v Zm9", "not a multiple of 4"}}) {
        auto r = DecodeBase64(b.text);
        ASSERT_FALSE(r) << b.text;
        EXPECT_NE(r.error().find(b.why), std::string::npos) << b.text << ": " << r.error();
    }
    EXPECT_FALSE(DecodeBase64("Zm9v\0Zm9"s)) << "a NUL does not end the text";
}

TEST(Utf8, AcceptsEveryWellFormedBoundary) {
    for (std::string good :
         {""s, "plain"s, "Für Elise"s, "\0"s, "\xc2\x80"s, "\xdf\xbf"s,  // U+0080, U+07FF
          "\xe0\xa0\x80"s, "\xef\xbf\xbf"s,                              // U+0800, U+FFFF
          "\xed\x9f\xbf"s, "\xee\x80\x80"s,                              // around the surrogates
          "\xf0\x90\x80\x80"s, "\xf4\x8f\xbf\xbf"s})                     // U+10000, U+10FFFF
        EXPECT_TRUE(ValidateUtf8(good)) << good;
}

TEST(Utf8, RefusesMalformedSequencesNamingTheOffset) {
    struct Bad {
        const char* bytes;
        const char* why;
    };
    for (Bad b :
         {Bad{"a\x80", "lead byte at offset 1"},
          Bad{"\xc0\xaf", "lead byte at offset 0"},  // overlong '/'
          Bad{"\xc1\xbf", "lead byte at offset 0"},
          Bad{"ab\xe0\x80\xaf", "overlong UTF-8 sequence at offset 2"},
          Bad{"\xf0\x80\x80\xaf", "overlong"}, Bad{"\xed\xa0\x80", "surrogate at offset 0"},
          Bad{"\xed\xbf\xbf", "surrogate"}, Bad{"\xf4\x90\x80\x80", "beyond U+10FFFF"},
          Bad{"\xf5\x80\x80\x80", "lead byte"}, Bad{"\xff", "lead byte"},
          Bad{"ok\xe2\x82", "truncated UTF-8 sequence at offset 2"},
          Bad{"\xf0\x9f\x8e", "truncated"}, Bad{"\xe2\x28\xa1", "continuation byte at offset 1"}}) {
        auto s = ValidateUtf8(b.bytes);
        ASSERT_FALSE(s) << b.why;
        EXPECT_NE(s.error().find(b.why), std::string::npos) << s.error();
    }
}

TEST(Json, ParseErrorsSayWhereInPlainText) {
    struct Bad {
        std::string text;
        const char* why;
    };
    for (const Bad& b :
         {Bad{"", "line 1, column 1"}, Bad{"{\"a\": }", "line 1, column 7"},
          Bad{"{\n\"a\": 1,\n}", "line 3"}, Bad{"[1] x", "expected end of input"},
          Bad{"{'a': 1}", "line 1, column 2"}, Bad{"{\"a\": \"\xff\"}", "ill-formed UTF-8"},
          Bad{std::string(100000, '['), "unexpected end of input"}}) {
        auto r = ParseJson(b.text);
        ASSERT_FALSE(r) << b.text.substr(0, 20);
        EXPECT_NE(r.error().find(b.why), std::string::npos) << r.error();
        EXPECT_EQ(r.error().find("json.exception"), std::string::npos) << r.error();
        for (char c : r.error())
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "unprintable byte in: " << r.error();
    }
    EXPECT_TRUE(ParseJson(std::string(100000, '[') + std::string(100000, ']')))
        << "deep nesting is data too";
}

TEST(Json, AccessorsTakeOnlyTheirOwnTypeAndNameTheMember) {
    auto doc =
        ParseJson(R"({"a": 7, "n": -2147483648, "f": 1.5, "whole": 7.0, "s": "7", "big": 2147483648,
                             "neg": -2147483649, "huge": 18446744073709551615, "list": [1, "x"]})");
    ASSERT_TRUE(doc) << doc.error();
    const auto& o = doc.value();
    EXPECT_EQ(json::Int(o, "a").value(), 7);
    EXPECT_EQ(json::Int(o, "n").value(), INT32_MIN);
    EXPECT_EQ(json::String(o, "s").value(), "7");
    struct Bad {
        Result<std::int32_t> got;
        const char* error;
    };
    for (const Bad& b : {
             Bad{json::Int(o, "f"), "member \"f\": expected an integer, found number"},
             Bad{json::Int(o, "whole"), "member \"whole\": expected an integer, found number"},
             Bad{json::Int(o, "s"), "member \"s\": expected an integer, found string"},
             Bad{json::Int(o, "big"), "member \"big\": 2147483648 is out of range"},
             Bad{json::Int(o, "neg"), "member \"neg\": -2147483649 is out of range"},
             Bad{json::Int(o, "huge"), "member \"huge\": 18446744073709551615 is out of range"},
             Bad{json::Int(o, "missing"), "member \"missing\" is missing"},
             Bad{json::Int(o["list"], "a"), "expected an object with member \"a\", found array"},
             Bad{json::AsInt(o["list"][1], "element 1"),
                 "element 1: expected an integer, found string"},
         }) {
        ASSERT_FALSE(b.got) << b.error;
        EXPECT_EQ(b.got.error(), b.error);
    }
    EXPECT_EQ(json::String(o, "a").error(), "member \"a\": expected a string, found number");
    EXPECT_EQ(json::Array(o, "s").error(), "member \"s\": expected an array, found string");
    EXPECT_EQ(json::Array(o, "list").value()->size(), 2u);
    EXPECT_EQ(json::Find(o, "missing"), nullptr);
}

}  // namespace
}  // namespace keyrain::platform
