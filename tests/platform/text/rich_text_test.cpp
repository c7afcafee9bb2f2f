/*
 * Checks how text with tags is split into runs, and how UTF-8 is decoded one code point at a time.
 * ParseRichText turns sprite and size tags into runs of their own and leaves what it does not
 * accept as literal text, joined with its neighbours. NextCodePoint reads at an index and moves it
 * on, giving a replacement character for malformed bytes. Neither reports an error: bad input
 * shows up in the output.
 */
#include "platform/text/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keyrain::platform {
namespace {

using K = RichRunKind;

// The run only views the characters. The tables pass literals, which live as long as the program.
RichRun T(std::string_view s) {
    return {K::Text, s, 0};
}
// Whole runs are compared, so the members a kind does not use must match too: the text is empty
// here, and the number is 0 for text and for the end of a size.
RichRun Sprite(int n) {
    return {K::Sprite, {}, n};
}
RichRun Size(int n) {
    return {K::Size, {}, n};
}
RichRun SizeEnd() {
    return {K::SizeEnd, {}, 0};
}

struct ParseCase {
    std::string text;
    std::vector<RichRun> runs;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, SplitsIntoRuns) {
    std::vector<RichRun> runs;
    ParseRichText(GetParam().text, runs);
    EXPECT_EQ(runs, GetParam().runs) << "text: " << GetParam().text;
}

// Sprite numbers run from 0 to 9999 and sizes from 1 to 999, judged by value: 0009999 is accepted,
// 10000 is not. A closing tag counts only while a size is open, so the second one after <size=5>
// is text. A size left open gets no end run.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextParse,
    ::testing::Values(
        // plain
        ParseCase{"", {}}, ParseCase{"Score 120", {T("Score 120")}},
        ParseCase{"h\xC3\xA9llo \xE6\x97\xA5", {T("h\xC3\xA9llo \xE6\x97\xA5")}},
        // sprite tags
        ParseCase{"<sprite=0>", {Sprite(0)}},
        ParseCase{"x<sprite=3><sprite=12>y", {T("x"), Sprite(3), Sprite(12), T("y")}},
        ParseCase{"<sprite=0009999>", {Sprite(9999)}},
        ParseCase{"<<sprite=1>>", {T("<"), Sprite(1), T(">")}},
        // size tags, nested, restoring
        ParseCase{"<size=60>big</size>small", {Size(60), T("big"), SizeEnd(), T("small")}},
        ParseCase{"<size=10>a<size=20>b</size>c</size>d",
                  {Size(10), T("a"), Size(20), T("b"), SizeEnd(), T("c"), SizeEnd(), T("d")}},
        ParseCase{"<size=999>", {Size(999)}},
        // malformed or unknown: literal, merged with the text around it
        ParseCase{"a<sprite>b", {T("a<sprite>b")}}, ParseCase{"<sprite=>", {T("<sprite=>")}},
        ParseCase{"<sprite=-1>", {T("<sprite=-1>")}}, ParseCase{"<sprite= 1>", {T("<sprite= 1>")}},
        ParseCase{"<sprite=1 >", {T("<sprite=1 >")}}, ParseCase{"<sprite=1", {T("<sprite=1")}},
        ParseCase{"<Sprite=1>", {T("<Sprite=1>")}}, ParseCase{"<sprite=1.5>", {T("<sprite=1.5>")}},
        ParseCase{"<b>bold</b>", {T("<b>bold</b>")}}, ParseCase{"<", {T("<")}},
        ParseCase{"</size>", {T("</size>")}},  // nothing to close
        ParseCase{"<size=5></size></size>", {Size(5), SizeEnd(), T("</size>")}},
        // numbers out of range
        ParseCase{"<sprite=10000>", {T("<sprite=10000>")}},
        ParseCase{"<sprite=99999999999999999999999>", {T("<sprite=99999999999999999999999>")}},
        ParseCase{"<size=0>", {T("<size=0>")}}, ParseCase{"<size=1000>x", {T("<size=1000>x")}}));

TEST(RichText, RunsViewTheParsedString) {
    const std::string text = "ab<sprite=1>cd";
    std::vector<RichRun> runs;
    ParseRichText(text, runs);
    ASSERT_EQ(runs.size(), 3u);
    // Compares addresses, so a run holding a copy would fail. The two letters and the ten
    // characters of the tag put "cd" at offset 12.
    EXPECT_EQ(runs[2].text.data(), text.data() + 12);
}

// The loop has no step of its own: it relies on each call to move the index on by at least one
// byte and not past the end, which the two checks confirm.
std::u32string DecodeAll(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t before = i;
        out.push_back(NextCodePoint(s, i));
        EXPECT_GT(i, before);
        EXPECT_LE(i, s.size());
    }
    return out;
}

TEST(RichText, DecodesUtf8AndReplacesMalformedSequences) {
    constexpr char32_t R = kReplacementCharacter;
    // The literal "\xE6\x97" is kept apart from "A" because a hex escape takes as many hex digits
    // as follow, and A is one. A cut-off but valid prefix gives one replacement, while in a
    // sequence that could not become valid each byte gives its own.
    const struct {
        std::string_view bytes;
        std::u32string expected;
    } cases[] = {
        {"A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB9", {U'A', 0xE9, 0x65E5, 0x1F3B9}},
        {"\xC0\xAF", {R, R}},                // overlong lead, stray continuation
        {"\xE0\x80\xAF", {R, R, R}},         // overlong three-byte form
        {"\xED\xA0\x80", {R, R, R}},         // surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},  // above U+10FFFF
        {"\xE6\x97", {R}},                   // truncated: one replacement for the prefix
        {"\xE6\x97"
         "A",
         {R, U'A'}},  // cut short by an ASCII byte
        {"\xF0\x9F\x8E", {R}},
        {"\xFF\xFE", {R, R}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeAll(c.bytes), c.expected);
}

}  // namespace
}  // namespace keyrain::platform
