/*
 * Table-driven checks of the text codecs and of the path check in front of resource loading. Each
 * table pairs an input with its result or with a fragment of the expected error, so a refusal has
 * to come for the right reason and not merely happen. Results convert to bool for success, and the
 * error text is read after a failed check.
 */
#include <gtest/gtest.h>

#include "platform/codec.h"
#include "platform/resources.h"

namespace keyrain::platform {
namespace {

TEST(Base64, DecodesCanonicalTextAndRefusesEverythingElse) {
    struct Good {
        const char* text;
        const char* bytes;
    };
    // The last entry covers both symbols outside letters and digits: + is 62 and / is 63, so the
    // four sextets 62, 63, 62, 63 pack into the bytes fb ff bf. Encoding back must give the same
    // text, so the padding has to be written too.
    for (Good g : {Good{"", ""}, Good{"Zg==", "f"}, Good{"Zm8=", "fo"}, Good{"Zm9v", "foo"},
                   Good{"Zm9vYmFy", "foobar"}, Good{"+/+/", "\xfb\xff\xbf"}}) {
        auto r = DecodeBase64(g.text);
        ASSERT_TRUE(r) << g.text << ": " << r.error();
        EXPECT_EQ(r.value(), g.bytes);
        EXPECT_EQ(EncodeBase64(g.bytes), g.text);
    }
    struct Bad {
        const char* text;
        const char* why;
    };
    // "Zh==" fails because h is 33, binary 100001, and its low four bits belong to no byte;
    // accepting it would give "f" a second spelling beside "Zg==". "Zm9v\n" has five characters,
    // so the length is reported before the newline is.
    for (Bad b : {Bad{"Zg=", "multiple of 4"}, Bad{"Zg==Zg==", "misplaced padding"},
                  Bad{"Z===", "misplaced padding"}, Bad{"Zh==", "trailing bits"},
                  Bad{"Zm9=", "trailing bits"}, Bad{"Zm 9", "invalid character at offset 2"},
                  Bad{"Zm9v\n", "multiple of 4"}, Bad{"Zm-_", "invalid character"},
                  Bad{"Zg=a", "data after padding"}}) {
        auto r = DecodeBase64(b.text);
        ASSERT_FALSE(r) << b.text;
        EXPECT_NE(r.error().find(b.why), std::string::npos) << b.text << ": " << r.error();
    }
}

TEST(Utf8, AcceptsWellFormedTextOnly) {
    for (const char* good : {"", "plain", "Für Elise", "\xe2\x82\xac", "\xf0\x9f\x8e\xb9", "\xf4\x8f\xbf\xbf"})
        EXPECT_TRUE(ValidateUtf8(good)) << good;
    struct Bad {
        const char* bytes;
        const char* why;
    };
    // Near misses of valid text: e0 80 af spells U+002F in three bytes, ed a0 80 is U+D800, and f4
    // 90 80 80 is U+110000, one past the last accepted case above.
    for (Bad b : {Bad{"a\x80", "lead byte at offset 1"}, Bad{"\xc0\xaf", "lead byte"},
                  Bad{"\xe0\x80\xaf", "overlong"}, Bad{"\xed\xa0\x80", "surrogate"},
                  Bad{"\xf4\x90\x80\x80", "beyond U+10FFFF"}, Bad{"\xe2\x82", "truncated"},
                  Bad{"\xe2\x28\xa1", "continuation"}}) {
        auto s = ValidateUtf8(b.bytes);
        ASSERT_FALSE(s) << b.why;
        EXPECT_NE(s.error().find(b.why), std::string::npos) << s.error();
    }
}

TEST(Json, IntAccessorAcceptsOnlyInt32Integers) {
    // 3000000000 and its negative are whole numbers but lie outside -2147483648 to 2147483647, so
    // they must be refused and not wrapped.
    auto doc = ParseJson(R"({"a": 7, "n": -3, "f": 1.5, "s": "7", "big": 3000000000, "neg": -3000000000})");
    ASSERT_TRUE(doc);
    const auto& o = doc.value();
    EXPECT_EQ(json::Int(o, "a").value(), 7);
    EXPECT_EQ(json::Int(o, "n").value(), -3);
    for (const char* key : {"f", "s", "big", "neg", "missing"}) EXPECT_FALSE(json::Int(o, key)) << key;
    EXPECT_EQ(json::Int(o, "missing").error(), "member \"missing\" is missing");
    EXPECT_EQ(json::Int(o, "f").error(), "member \"f\": expected an integer, found number");
    EXPECT_FALSE(ParseJson("{\"a\": }"));
    EXPECT_FALSE(ParseJson(""));
}

TEST(Resources, PathsCannotLeaveTheRoots) {
    // Empty, absolute, dot, doubled, trailing-slash, backslash and control-character forms are
    // refused; dots inside a longer segment, as in "c..d", stay legal. CheckPath returns the
    // complaint, so an empty string means accepted.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "a\\b", "a/./b", "a/", "x\ny"})
        EXPECT_FALSE(Resources::CheckPath(bad).empty()) << bad;
    for (const char* good : {"SoundNotes/60", "metadata/Beethoven-Ode to Joy", "a.b/c..d"})
        EXPECT_TRUE(Resources::CheckPath(good).empty()) << good;
    Resources none;
    auto r = none.LoadText("Data/Catalogue");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "resource \"Data/Catalogue\" not found");
}

}  // namespace
}  // namespace keyrain::platform
