/*
 * Checks base64 encoding and decoding and the UTF-8 validator. Decoding and validating return a
 * result that is either good or carries a message, so the tests look at the result first and at
 * the value or the message after that. Base64 is tested by round trips, by fixed texts and by a
 * table of refusals; UTF-8 by the first and last sequences of the allowed ranges and by malformed
 * ones. The refusal tables look for a part of the message, mostly the kind of fault and its byte
 * offset.
 */
#include "platform/text/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace keyrain::platform {
namespace {

using namespace std::string_literals;

TEST(Base64, EveryByteAndEveryTailLengthRoundTrips) {
    std::string all;
    // The counter is an int because an unsigned char could not reach 256, and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // The lengths leave 0, 1 and 2 bytes after the last full group of three; 256 is 85 groups and
    // one byte over.
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 256u}) {
        // Takes the last n bytes, so the short cases hold the highest values: 3 gives FD FE FF.
        // For 0 the start equals the length, which substr allows, and the result is empty.
        const std::string bytes = all.substr(256 - n);
        auto back = DecodeBase64(EncodeBase64(bytes));
        ASSERT_TRUE(back) << n << ": " << back.error();
        EXPECT_EQ(back.value(), bytes) << n;
    }
    // A round trip alone would also pass with a wrong alphabet used on both sides, so fixed texts
    // pin it down. The text +/+/ is the values 62, 63, 62, 63, whose 24 bits are FB FF BF.
    EXPECT_EQ(EncodeBase64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(EncodeBase64("fo"), "Zm8=");
    EXPECT_EQ(DecodeBase64("+/+/").value(), "\xfb\xff\xbf");
}

// What the base64 tool writes: lines wrapped at 76 characters and a final newline; spaces and
// line breaks anywhere are not data.
TEST(Base64, LineBreaksAndSpacesAreNotData) {
    // 57 bytes are 19 groups of three, and 19 times 4 is 76 characters without padding.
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

// Only one text is accepted for given bytes, spacing aside. In "Zh==" the h is 33, binary 100001;
// two of its bits complete the byte and the other four, 0001, must be zero.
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
    // The s suffix keeps the NUL and what follows it. As a plain literal the text would end after
    // "Zm9v", which is good base64.
    EXPECT_FALSE(DecodeBase64("Zm9v\0Zm9"s)) << "a NUL does not end the text";
}

TEST(Utf8, AcceptsEveryWellFormedBoundary) {
    // The strings carry the s suffix so that "\0" counts as one byte and not as an empty text.
    for (std::string good :
         {""s, "plain"s, "Für Elise"s, "\0"s, "\xc2\x80"s, "\xdf\xbf"s,  // U+0080, U+07FF
          "\xe0\xa0\x80"s, "\xef\xbf\xbf"s,                              // U+0800, U+FFFF
          "\xed\x9f\xbf"s, "\xee\x80\x80"s,                              // around the surrogates
          "\xf0\x90\x80\x80"s, "\xf4\x8f\xbf\xbf"s})                     // U+10000, U+10FFFF
        EXPECT_TRUE(ValidateUtf8(good)) << good;
}

TEST(Utf8, RefusesMalformedSequencesNamingTheOffset) {
    struct Bad {
        // A plain pointer ends at the first NUL, so a case in this table cannot contain one.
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

}  // namespace
}  // namespace keyrain::platform
